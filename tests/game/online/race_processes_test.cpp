// Races between real programs on loopback: a matchmaker, a headless host and autoplaying bots.
// Each test bounds its waits by the clock and the room's process group is killed when it ends.
#include <gtest/gtest.h>

#include <set>

#include "race_room.h"

namespace {

using racetest::Peer;
using racetest::RaceRoom;

// Bots race with egg 23 and its skills: it goes far before it breaks, so a race of 60 is finished.
constexpr const char* kBotEgg = "23";
constexpr int kLength = 60;

std::vector<std::string> bot(std::vector<std::string> more = {}) {
  std::vector<std::string> a = {"--online", "join", "--autoplay", "--egg", kBotEgg};
  a.insert(a.end(), more.begin(), more.end());
  return a;
}

std::vector<std::string> raceHost(std::vector<std::string> more = {}) {
  std::vector<std::string> a = {"--online", "host",     "--room-title",  "Loopback Cup",
                                "--mode",   "RaceMode", "--race-length", std::to_string(kLength)};
  a.insert(a.end(), more.begin(), more.end());
  return a;
}

/// The peers that logged a win of their own (onWin), by name.
std::vector<std::string> ownWins(std::map<std::string, Peer>& peers) {
  std::vector<std::string> out;
  for (auto& [who, p] : peers)
    if (racetest::count(p.log(), "PLAYER NO = ") > 0) out.push_back(who);
  return out;
}

class RaceProcesses : public RaceRoom {};

TEST_F(RaceProcesses, AClientWinsTheRaceIsRewardedOnceAndTheHostLeavesTwoSecondsLater) {
  // The host does not race, nor do two of the bots (they are in the room without steering): Ann
  // wins.
  start("Host", raceHost());
  start("Ann", bot());
  for (const char* b : {"Bob", "Cid"}) start(b, {"--online", "join"});

  // Every program ends by itself: the bots when the host has left, the host after leaving.
  ASSERT_TRUE(waitUntil(
      [&] {
        for (auto& [who, p] : peers)
          if (group.running(p.pid)) return false;
        return true;
      },
      90))
      << logs();

  const auto winners = ownWins(peers);
  ASSERT_EQ(winners.size(), 1u) << ::testing::PrintToString(winners) << logs();
  const std::string winner = winners[0];
  ASSERT_EQ(winner, "Ann");

  // The host relayed the win and left two seconds (of its real-time clock) later.
  const auto hostReports = peers["Host"].reports();
  double wonAt = -1, leftAt = -1;
  for (const auto& r : hostReports) {
    if (wonAt < 0 && r.value("won", false)) wonAt = r["t"];
    if (wonAt >= 0 && leftAt < 0 && !r.value("inRoom", true)) leftAt = r["t"];
  }
  ASSERT_GE(wonAt, 0) << logs();
  ASSERT_GE(leftAt, 0) << logs();
  EXPECT_NEAR(leftAt - wonAt, 2.0, 0.2) << logs();
  EXPECT_NE(peers["Host"].log().find("SERVER disconnect"), std::string::npos);

  // Everyone stopped at the win: time scale 0 on every peer, the winner decided everywhere.
  for (auto& [who, p] : peers) {
    bool stopped = false;
    for (const auto& r : p.reports())
      if (r.value("won", false) && r["scale"] == 0) stopped = true;
    EXPECT_TRUE(stopped) << who << " never showed time scale 0 after the win\n" << logs();
  }

  // Rewards: 2 x players x length coins and players x length experience, to the winner only,
  // on top of whatever its runs that broke on the way earned.
  const int players = 4;
  for (auto& [who, p] : peers) {
    if (who == "Host") continue;
    const auto last = p.lastReport();
    const auto f = racetest::readProfile(p.dir, who == winner ? std::stoi(kBotEgg) : 0);
    const int runCoins = last.value("deathGain", 0), runXp = last.value("deathXp", 0);
    if (who == winner) {
      EXPECT_EQ(f.coins, 2 * players * kLength + runCoins) << who;
      EXPECT_EQ(f.xp, players * kLength + runXp) << who;
    } else {
      EXPECT_EQ(f.coins, runCoins) << who;
      EXPECT_EQ(f.xp, runXp) << who;
    }
  }
}

TEST_F(RaceProcesses, TheHostWinsAndStaysInTheRoom) {
  start("Host", raceHost({"--autoplay", "--egg", kBotEgg}));
  start("Bob", {"--online", "join"});

  double wonAt = -1;
  ASSERT_TRUE(waitUntil(
      [&] {
        for (const auto& r : peers["Host"].reports())
          if (r.value("won", false)) {
            wonAt = r["t"];
            return true;
          }
        return false;
      },
      60))
      << logs();
  // Well past the two seconds after which a relayed win would have closed the room, both are in it.
  ASSERT_TRUE(waitUntil([&] { return peers["Host"].lastReport().value("t", 0.0) > wonAt + 4; }, 20))
      << logs();
  for (const char* who : {"Host", "Bob"}) {
    const auto last = peers[who].lastReport();
    EXPECT_TRUE(last.value("inRoom", false)) << who << logs();
    EXPECT_TRUE(last.value("won", false)) << who << logs();
    EXPECT_EQ(last.value("scale", 1.0), 0.0) << who << logs();
  }
  EXPECT_EQ(peers["Host"].log().find("SERVER disconnect"), std::string::npos) << logs();
  EXPECT_EQ(ownWins(peers), std::vector<std::string>{"Host"});

  for (auto& [who, p] : peers) group.signal(p.pid);
  for (auto& [who, p] : peers) ASSERT_TRUE(group.waitEnded(p.pid, std::chrono::seconds(10))) << who;
  const int players = 2;
  const auto last = peers["Host"].lastReport();
  const auto f = racetest::readProfile(peers["Host"].dir, std::stoi(kBotEgg));
  EXPECT_EQ(f.coins, 2 * players * kLength + last.value("deathGain", 0));
  EXPECT_EQ(f.xp, players * kLength + last.value("deathXp", 0));
}

}  // namespace
