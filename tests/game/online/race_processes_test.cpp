// Races between real programs on loopback: a matchmaker, a headless host and autoplaying bots.
// Each test bounds its waits by the clock and the room's process group is killed when it ends.
#include <gtest/gtest.h>

#include <algorithm>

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
  // It left itself: it is not told that the host has left.
  EXPECT_EQ(racetest::count(peers["Host"].log(), "Server left us ;("), 0) << logs();
  EXPECT_FALSE(peers["Host"].lastReport().value("hostLeft", true));

  // Every peer shows the winner's name; only the winner's own panel carries the rewards.
  for (auto& [who, p] : peers) {
    const std::string log = p.log();
    EXPECT_NE(log.find("WINNER : Ann\n"), std::string::npos) << who;
    const int rewarded = racetest::count(log, "winnings : ") - racetest::count(log, "winnings : -1\n");
    EXPECT_EQ(rewarded, who == "Ann" ? 1 : 0) << who << logs();
    bool panel = false;
    for (const auto& r : p.reports())
      if (r["winTitle"] == "WINNER\nAnn") {
        panel = true;
        if (who == "Ann")
          EXPECT_EQ(r["winCoins"], "480") << who;
        else
          EXPECT_TRUE(r["winCoins"].is_null()) << who;
      }
    EXPECT_TRUE(panel) << who << " never showed the win panel\n" << logs();
  }
  EXPECT_NE(peers["Ann"].log().find("winnings : 480\nxp reward : 240"), std::string::npos);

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

TEST_F(RaceProcesses, TheDailyRaceHostIsInvisibleUncountedAndRewardsItsWinnerByTheHeadcount) {
  // The unattended host, made to race 60 instead of 800 (the rewards do not depend on it).
  start("Host", {"--race-starter", "--race-length", std::to_string(kLength)});
  // Ann races; Bob is in the room without steering (he never presses Begin).
  start("Ann", bot({"--room-name", "Daily Race"}));
  start("Bob", {"--online", "join", "--room-name", "Daily Race"});

  // The host closes the room two seconds after the win, and quits; so do the bots.
  ASSERT_TRUE(waitAllEnded(120)) << logs();
  EXPECT_NE(peers["Host"].log().find("Daily race: the room has closed; quitting"), std::string::npos)
      << logs();
  const auto winners = ownWins(peers);
  ASSERT_EQ(winners.size(), 1u) << ::testing::PrintToString(winners) << logs();
  ASSERT_EQ(winners[0], "Ann");

  for (const char* who : {"Ann", "Bob"}) {
    SCOPED_TRACE(who);
    const auto reports = peers[who].reports();
    // The waiting screen, once the three connections are known, counts the two racers only.
    std::vector<std::string> counts;
    for (const auto& r : reports)
      if (r["playerNo"] == 3 && !r.value("begun", true) && r["count"].is_string())
        counts.push_back(r["count"]);
    ASSERT_FALSE(counts.empty()) << logs();
    EXPECT_EQ(counts.back(), "Players : 2");
    EXPECT_EQ(std::count(counts.begin(), counts.end(), "Players : 3"), 0);
    // The host's networked player is never drawn, named or ranked (from the moment its name is
    // known here, give or take the frame it arrives in).
    double namedAt = -1;
    int seen = 0;
    for (const auto& r : reports) {
      for (const auto& racer : r["racers"]) {
        if (racer["name"] != "_host") continue;
        if (namedAt < 0) namedAt = r["t"];
        if (r.value("t", 0.0) < namedAt + 0.5) continue;
        ++seen;
        EXPECT_FALSE(racer["sprite"].get<bool>()) << r.dump();
        EXPECT_FALSE(racer["label"].get<bool>()) << r.dump();
      }
      const std::string ranking = r["ranking"].is_string() ? r["ranking"].get<std::string>() : "";
      EXPECT_EQ(ranking.find("_host"), std::string::npos);
    }
    EXPECT_GT(seen, 0) << "the host's player never showed up under its reserved name";
  }
  const int players = 3;
  for (const char* who : {"Ann", "Bob"}) {
    const auto last = peers[who].lastReport();
    const bool won = winners[0] == who;
    const auto f = racetest::readProfile(peers[who].dir, who == std::string("Ann") ? std::stoi(kBotEgg) : 0);
    EXPECT_EQ(f.coins, (won ? 4000 * players : 0) + last.value("deathGain", 0)) << who;
    EXPECT_EQ(f.xp, (won ? 3200 * players : 0) + last.value("deathXp", 0)) << who;
  }
}

TEST_F(RaceProcesses, TwoRacersWhoCrossTogetherLeaveOneWinner) {
  // The daily race lets both bots begin in the same frame, when its countdown ends: on the first
  // stretch of the course they roll side by side and cross within a frame or two of each other,
  // before either hears of the other's claim.
  start("Host", {"--race-starter", "--race-length", std::to_string(kLength)});
  for (const char* b : {"Ann", "Bob"}) start(b, bot({"--room-name", "Daily Race"}));
  ASSERT_TRUE(waitAllEnded(120)) << logs();
  const auto winners = ownWins(peers);
  EXPECT_EQ(winners.size(), 1u) << ::testing::PrintToString(winners);
  int rewarded = 0;
  for (const char* b : {"Ann", "Bob"})
    if (racetest::readProfile(peers[b].dir, std::stoi(kBotEgg)).coins >=
        4000 * 3 + peers[b].lastReport().value("deathGain", 0))
      ++rewarded;
  EXPECT_EQ(rewarded, 1) << "both claimants credited themselves the winner's coins";
}

struct NoWinnerCase {
  const char* mode;
  bool cloud;
};

void PrintTo(const NoWinnerCase& c, std::ostream* os) { *os << c.mode; }

class NoWinnerModes : public RaceRoom, public ::testing::WithParamInterface<NoWinnerCase> {};

TEST_P(NoWinnerModes, RacersPassTheLengthWithoutAWinner) {
  const auto c = GetParam();
  start("Host", {"--online", "host", "--room-title", "Loopback Run", "--mode", c.mode, "--race-length",
                 std::to_string(kLength)});
  for (const char* b : {"Ann", "Bob"}) start(b, bot());

  // Someone gets well past the length a race would end at.
  auto far = [](const nlohmann::json& r) {
    if (!r["ranking"].is_string()) return false;
    const std::string t = r["ranking"];
    const auto colon = t.find(" : ");
    return colon != std::string::npos && std::stoi(t.substr(colon + 3)) > kLength + 10;
  };
  ASSERT_TRUE(waitForReport("Host", far, 60)) << logs();
  for (const char* who : {"Host", "Ann", "Bob"}) {
    SCOPED_TRACE(who);
    const std::string log = peers[who].log();
    EXPECT_EQ(log.find("WINNER : "), std::string::npos) << logs();
    EXPECT_EQ(log.find("PLAYER NO = "), std::string::npos);
    const auto last = peers[who].lastReport();
    EXPECT_FALSE(last.value("won", true));
    EXPECT_EQ(last.value("scale", 0.0), 1.0);
    // The cloud chases in open mode and is gone on every peer in zen mode, from the moment the
    // peer knows the mode (removal takes effect at the end of that frame).
    double knownAt = -1;
    int seen = 0;
    for (const auto& r : peers[who].reports()) {
      if (knownAt < 0 && r["mode"] == c.mode) knownAt = r["t"];
      if (knownAt < 0 || r.value("t", 0.0) < knownAt + 0.5) continue;
      ++seen;
      EXPECT_EQ(r["cloud"].get<bool>(), c.cloud) << r.dump();
    }
    EXPECT_GT(seen, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(RaceProcesses, NoWinnerModes,
                         ::testing::Values(NoWinnerCase{"OpenMode", true}, NoWinnerCase{"ZenMode", false}),
                         [](const auto& info) { return std::string(info.param.mode); });

TEST_F(RaceProcesses, AJoinerOfAnotherVersionIsToldSoAndItsTimeStops) {
  start("Host", raceHost());
  start("Old", {"--online", "join", "--autoplay", "--pretend-version", "1.2"});
  const auto panel = waitForReport(
      "Old", [](const nlohmann::json& r) { return r["wrongVersion"].is_string(); }, 40);
  ASSERT_TRUE(panel) << logs();
  EXPECT_NE(peers["Old"].log().find("WRONG VERSION"), std::string::npos);
  EXPECT_EQ((*panel)["wrongVersion"], "Please update the game\n\nYour version : 1.2\nHost's version : 1.15");
  // It stays stopped: the panel comes again with every room-settings message.
  const double at = (*panel)["t"];
  ASSERT_TRUE(waitForReport(
      "Old", [&](const nlohmann::json& r) { return r.value("t", 0.0) > at + 3; }, 20));
  const auto last = peers["Old"].lastReport();
  EXPECT_EQ(last.value("scale", 1.0), 0.0);
  EXPECT_TRUE(last["wrongVersion"].is_string());
  EXPECT_FALSE(last.value("begun", true)) << "a joiner of another version began a race";
}

TEST_F(RaceProcesses, ALateJoinerForgedClaimsAndAKilledHostInARaceNobodyFinishes) {
  // Nobody reaches 1000 in this test: the race goes on until the host is killed.
  start("Host",
        {"--online", "host", "--room-title", "Long Cup", "--mode", "RaceMode", "--race-length", "1000"});
  start("Ann", bot());

  // Ann races far enough for the course to have changed colour at least twice (each point is
  // twice in the host's own list).
  const auto before = waitForReport(
      "Host", [](const nlohmann::json& r) { return r["bchanges"] >= 4; }, 60);
  ASSERT_TRUE(before) << logs();
  const int annIndex = peers["Ann"].lastReport().value("bindex", 0);

  // A late joiner gets the host's list as it is, duplicates included; so does everyone else, and
  // their changers keep their places.
  start("Zed", {"--online", "join", "--forge-win-claims"});
  const auto synced = waitForReport(
      "Zed", [](const nlohmann::json& r) { return r["bchanges"] > 0; }, 40);
  ASSERT_TRUE(synced) << logs();
  // The list each peer held just before the message that brought Zed's copy (the third such
  // message on the host, which hears one for itself, Ann and Zed; the second on Ann), and the
  // list each had right after it.
  auto aroundSync = [&](const std::string& who, int nth) {
    nlohmann::json before, after;
    int syncs = 0;
    for (const auto& line : racetest::linesAfter(peers[who].log(), "")) {
      if (line.rfind("Signal from server - updating bchange_s", 0) == 0) ++syncs;
      if (line.rfind("race report: ", 0) != 0) continue;
      (syncs < nth ? before : after) = nlohmann::json::parse(line.substr(13));
      if (syncs >= nth) break;
    }
    return std::pair{before, after};
  };
  auto list = [](const nlohmann::json& r) {
    return r.is_object() ? r["bdigest"].get<std::string>() + "/" + std::to_string(r["bchanges"].get<int>())
                         : std::string("none");
  };
  ASSERT_TRUE(waitUntil([&] { return !aroundSync("Ann", 2).second.is_null(); }, 10)) << logs();
  const auto [hostBefore, hostAfter] = aroundSync("Host", 3);
  EXPECT_GE(hostBefore.value("bchanges", 0), 4);
  EXPECT_EQ(hostBefore.value("bchanges", 1) % 2, 0) << "the host's own duplicates are missing";
  EXPECT_EQ(list(*synced), list(hostBefore)) << "the late joiner's list is not the host's\n" << logs();
  EXPECT_EQ(list(aroundSync("Ann", 2).second), list(hostBefore)) << "Ann's list is not the host's";
  EXPECT_EQ(list(hostAfter), list(hostBefore));
  EXPECT_GE(peers["Ann"].lastReport().value("bindex", 0), annIndex);

  // Zed's forged claims (one on its own player, short of the length; one on Ann's player) are
  // dropped by the host, each with one line, and change nothing anywhere.
  ASSERT_TRUE(waitForLine("Zed", "Autoplay sends two forged win claims", 30)) << logs();
  ASSERT_TRUE(waitForLine("Host", "Win claim for \"Forger\"", 10)) << logs();
  ASSERT_TRUE(waitForLine("Host", "CmdSomeoneWon", 10)) << logs();
  const double claimedAt = peers["Host"].lastReport().value("t", 0.0);
  ASSERT_TRUE(waitForReport(
      "Host", [&](const nlohmann::json& r) { return r.value("t", 0.0) > claimedAt + 2; }, 10));
  for (const char* who : {"Host", "Ann", "Zed"}) {
    const auto last = peers[who].lastReport();
    EXPECT_FALSE(last.value("won", true)) << who << logs();
    EXPECT_EQ(last.value("scale", 0.0), 1.0) << who;
    EXPECT_EQ(peers[who].log().find("WINNER : "), std::string::npos) << who;
  }
  EXPECT_EQ(racetest::count(peers["Host"].log(), "Win claim for \"Forger\""), 1);
  EXPECT_EQ(racetest::count(peers["Host"].log(), "Command CmdSomeoneWon on object"), 1);

  // The host dies mid-race. Its players see the host-left panel; a run that was going ends as a
  // death, recorded once; time stops.
  group.signal(peers["Host"].pid, /*hard=*/true);
  ASSERT_TRUE(waitAllEnded(60)) << logs();
  for (const char* who : {"Ann", "Zed"}) {
    SCOPED_TRACE(who);
    const std::string log = peers[who].log();
    EXPECT_EQ(racetest::count(log, "Server left us ;("), 1) << logs();
    const auto last = peers[who].lastReport();
    EXPECT_TRUE(last.value("hostLeft", false)) << logs();
    EXPECT_EQ(last.value("scale", 1.0), 0.0);
  }
  // Ann's run ends with the host, unless its egg had just broken and not yet restarted.
  nlohmann::json atLeave;
  int endedAfter = -1;
  for (const auto& line : racetest::linesAfter(peers["Ann"].log(), "")) {
    if (endedAfter < 0 && line.rfind("race report: ", 0) == 0)
      atLeave = nlohmann::json::parse(line.substr(13));
    if (line == "Server left us ;(") endedAfter = 0;
    if (endedAfter >= 0 && line.rfind("Run ended: ", 0) == 0) ++endedAfter;
  }
  ASSERT_TRUE(atLeave.value("begun", false)) << logs();
  EXPECT_EQ(endedAfter, atLeave.value("dead", true) ? 0 : 1) << logs();
  const auto annLast = peers["Ann"].lastReport();
  // Zed never began: nothing to end.
  EXPECT_EQ(peers["Zed"].lastReport().value("deaths", -1), 0);
  // Every death is in the profile exactly once.
  const auto f = racetest::readProfile(peers["Ann"].dir, std::stoi(kBotEgg));
  EXPECT_EQ(f.coins, annLast.value("deathGain", -1));
  EXPECT_EQ(f.xp, annLast.value("deathXp", -1));
}

TEST_F(RaceProcesses, BotsTheHostAddsRaceAndEndWithIt) {
  // The host does not race; it adds two bots as its "Add bot" button does (programs of its own).
  start("Host", raceHost({"--add-bots", "2", "--egg", kBotEgg}));
  ASSERT_TRUE(waitForLine("Host", "A player joined the room (3 in the room)", 40)) << logs();
  // Each bot is this host's child: its pid is in the host's log.
  std::vector<pid_t> bots;
  for (const auto& line : racetest::linesAfter(peers["Host"].log(), "Bot "))
    if (line.find(" started for the room") != std::string::npos) bots.push_back(std::stoi(line));
  ASSERT_EQ(bots.size(), 2u) << logs();

  // One of them wins, the host leaves and quits; its bots are gone with it.
  ASSERT_TRUE(waitAllEnded(90)) << logs();
  const std::string log = peers["Host"].log();
  EXPECT_TRUE(log.find("WINNER : Bot 1\n") != std::string::npos ||
              log.find("WINNER : Bot 2\n") != std::string::npos)
      << logs();
  for (pid_t b : bots)
    EXPECT_TRUE(waitUntil(
        [&] {
          const std::string stat = testsupport::fileText("/proc/" + std::to_string(b) + "/stat");
          return stat.empty() || stat.find(") Z ") != std::string::npos;
        },
        5))
        << "bot " << b << " outlived its host";
}

}  // namespace
