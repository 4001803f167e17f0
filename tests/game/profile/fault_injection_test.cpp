// The profile under failing disks, kills, locks and a second instance: the next launch never reports
// tampering, loses nothing that was committed, moves the file aside only when it is really damaged,
// and finds each run's rewards either all there or all absent.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "game/profile/check_script.h"
#include "game/profile/constants.h"
#include "game/profile/pref_keys.h"
#include "game/run/mission_log.h"
#include "game/run/run_result.h"
#include "game/scenes/shop_controller.h"
#include "support/faulty_vfs.h"
#include "support/headless.h"
#include "support/temp_dir.h"

namespace {

using game::Constants;
using game::RunResult;
namespace keys = game::keys;
namespace fs = std::filesystem;
using testsupport::FaultyVfs;
using testsupport::HeadlessGame;
using testsupport::inFreshProcess;
using testsupport::TempDir;

// The run's end every case plays: egg 0, score 120 and 5 yolk coins. It levels egg 0 up once,
// completes missions 0 and 4 (unlocking eggs 4 and 18), sets both bests and credits 125 coins.
constexpr int kScore = 120, kExtra = 5, kGain = kScore + kExtra;

RunResult runEnd() {
  RunResult r;
  r.score = kScore;
  r.egg = 0;
  r.extraCoins = kExtra;
  r.maxSpeed = 12;
  r.maxDamage = 6;
  game::recordRun(r);
  return r;
}

// A launch that reaches the main menu: the profile is loaded and the missions are read.
struct Launch {
  HeadlessGame g;
  explicit Launch(const std::string& dir) : g(dir) {
    eng::setConsoleLog(false);
    g.load("MainMenu");
  }
};

// The profile as the file holds it.
struct Stored {
  int coins, level, progress, best, bestAll, total, missions, unlocks;
  int xp() const { return 50 * level * (level + 1) + progress; }
};
Stored stored(const std::string& dir) {
  eng::Prefs p(dir + "/profile.db");
  return {p.getInt(keys::COINS),
          p.getInt(keys::eggLevel(0)),
          p.getInt(keys::eggProgress(0)),
          p.getInt(keys::eggScore(0)),
          p.getInt(keys::BEST_SCORE),
          p.getInt(keys::eggTotalScore(0)),
          p.getInt(keys::mission(0)) + p.getInt(keys::mission(4)),
          p.getInt(keys::egg(4)) + p.getInt(keys::egg(18))};
}

// How many of the run ends above the file holds; fails the test when any run is there in part.
int runsIn(const Stored& s, const std::string& what) {
  const int runs = s.total / kGain;
  EXPECT_EQ(s.total % kGain, 0) << what;
  EXPECT_EQ(s.coins, runs * kGain) << what << ": coins without the rest of the run, or the reverse";
  EXPECT_EQ(s.xp(), runs * kScore) << what << ": experience without the rest of the run, or the reverse";
  EXPECT_EQ(s.missions, runs > 0 ? 2 : 0) << what;
  EXPECT_EQ(s.unlocks, runs > 0 ? 2 : 0) << what << ": a mission's egg must come with the mission";
  EXPECT_EQ(s.best, runs > 0 ? kScore : 0) << what;
  EXPECT_EQ(s.bestAll, runs > 0 ? kScore : 0) << what;
  return runs;
}

bool movedAside(const std::string& dir) {
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().find(".broken") != std::string::npos) return true;
  return false;
}

// The next launch: no tampering reported, nothing moved aside, every hash good.
void expectCleanLaunch(const std::string& dir, const std::string& what) {
  EXPECT_TRUE(inFreshProcess([&] {
    Launch l(dir);
    EXPECT_EQ(l.g.log().countContaining("CHEAT"), 0) << what;
    EXPECT_EQ(l.g.log().countContaining("scroog"), 0) << what;
    EXPECT_EQ(l.g.log().countContaining("moved it to"), 0) << what;
    EXPECT_TRUE(l.g.prefs().notSavedReason().empty()) << what << ": " << l.g.prefs().notSavedReason();
    EXPECT_FALSE(game::CheckScript::CHECK()) << what;
  })) << what;
  EXPECT_FALSE(movedAside(dir)) << what;
}

void copyProfile(const std::string& from, const std::string& to) {
  for (const auto& e : fs::directory_iterator(from))
    fs::copy_file(e.path(), fs::path(to) / e.path().filename(), fs::copy_options::overwrite_existing);
}

// Runs `body` in a forked child and returns what it wrote to the pipe, and how it ended.
struct ChildEnd {
  std::string out;
  bool killed = false, passed = false;
};
ChildEnd inChild(const std::function<void(int fd)>& body) {
  int fds[2];
  EXPECT_EQ(pipe(fds), 0);
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    body(fds[1]);
    std::fflush(nullptr);
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  close(fds[1]);
  ChildEnd end;
  char buf[256];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) end.out.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  end.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  end.passed = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return end;
}
void say(int fd, const std::string& s) {
  EXPECT_EQ(write(fd, s.data(), s.size()), static_cast<ssize_t>(s.size()));
}

// A profile after one clean launch.
struct Prepared {
  TempDir dir;
  Prepared() {
    EXPECT_TRUE(inFreshProcess([&] { Launch l(dir.path()); }));
  }
};

// Marks the writes under test, for atEveryWrite: counted in its dry run, one failed in each case.
struct Writes {
  int failing = 0;  // 0: the dry run
  long first = 0, last = 0;
  void begin() {
    first = FaultyVfs::writes;
    if (failing > 0) FaultyVfs::failWriteAt = FaultyVfs::writes + failing;
  }
  void end() { last = FaultyVfs::writes; }
};

// Runs `act` in a child on a copy of the profile in `base`: once to count the writes it makes
// between its `begin()` and `end()`, then once for every one of them with that write failing.
// `act(dir, writes, what)` launches on the copy and returns a word for the parent; its EXPECTs fail
// the case. `after(dir, word, what)` then checks the copy from the parent.
void atEveryWrite(const std::string& base, int atLeast,
                  const std::function<std::string(const std::string&, Writes&, const std::string&)>& act,
                  const std::function<void(const TempDir&, const std::string&, const std::string&)>& after) {
  const ChildEnd dry = inChild([&](int fd) {
    FaultyVfs::install();
    TempDir scratch;
    copyProfile(base, scratch.path());
    Writes w;
    act(scratch.path(), w, "the dry run");
    say(fd, std::to_string(w.last - w.first));
  });
  ASSERT_TRUE(dry.passed);
  const int writes = std::stoi(dry.out);
  ASSERT_GE(writes, atLeast);
  for (int k = 1; k <= writes; ++k) {
    const std::string what = "write " + std::to_string(k) + " of " + std::to_string(writes) + " fails";
    TempDir dir;
    copyProfile(base, dir.path());
    const ChildEnd c = inChild([&](int fd) {
      FaultyVfs::install();
      Writes w;
      w.failing = k;
      say(fd, act(dir.path(), w, what));
    });
    EXPECT_TRUE(c.passed) << what;
    after(dir, c.out, what);
  }
}

}  // namespace

TEST(ProfileFaults, WriteErrorAtEveryWriteOfARunsEnd) {
  Prepared base;
  atEveryWrite(
      base.dir.path(), 1,
      [](const std::string& dir, Writes& w, const std::string& what) {
        Launch l(dir);
        l.g.log().clear();
        w.begin();
        const RunResult r = runEnd();
        w.end();
        if (!r.saved) {
          // Memory is what the disk holds: nothing of the run, and one line saying so.
          EXPECT_EQ(Constants::GetCoins(), 0) << what;
          EXPECT_EQ(Constants::egg_levels[0], 0) << what;
          EXPECT_FALSE(game::MissionLog::missionDone[0]) << what;
          EXPECT_EQ(r.gain, 0) << what;
          EXPECT_EQ(l.g.log().countContaining("could not save a change"), 1) << what;
          EXPECT_FALSE(l.g.prefs().lastFailure().empty()) << what;
        }
        EXPECT_EQ(l.g.log().countContaining("CHEAT"), 0) << what;
        // The disk is fine again: the next run's end is saved, with hashes that match.
        FaultyVfs::reset();
        EXPECT_TRUE(runEnd().saved) << what;
        EXPECT_FALSE(game::CheckScript::CHECK()) << what;
        return std::string(r.saved ? "saved" : "refused");
      },
      [](const TempDir& dir, const std::string& word, const std::string& what) {
        expectCleanLaunch(dir.path(), what);
        EXPECT_EQ(runsIn(stored(dir.path()), what), word == "saved" ? 2 : 1) << what;
      });
}

TEST(ProfileFaults, KillAtEverySyncOfAFirstLaunchAndTwoRunEnds) {
  auto play = [](const std::string& dir, int fd) {
    Launch l(dir);
    say(fd, "L");
    for (int i = 0; i < 2; ++i)
      if (runEnd().saved) say(fd, "R");
  };
  const ChildEnd dry = inChild([&](int fd) {
    FaultyVfs::install();
    TempDir scratch;
    play(scratch.path(), fd);
    say(fd, " " + std::to_string(FaultyVfs::syncs));
  });
  ASSERT_TRUE(dry.passed);
  const int syncs = std::stoi(dry.out.substr(dry.out.find(' ')));
  ASSERT_GT(syncs, 2);

  for (int k = 1; k <= syncs; ++k) {
    const std::string what = "killed at sync " + std::to_string(k) + " of " + std::to_string(syncs);
    TempDir dir;
    const ChildEnd c = inChild([&](int fd) {
      FaultyVfs::install();
      FaultyVfs::killAtSync = k;
      play(dir.path(), fd);
    });
    EXPECT_TRUE(c.killed) << what;
    expectCleanLaunch(dir.path(), what);
    const int committed = static_cast<int>(std::count(c.out.begin(), c.out.end(), 'R'));
    const int runs = runsIn(stored(dir.path()), what);
    // The run in flight may have reached the disk just before the kill; a finished one always has.
    EXPECT_GE(runs, committed) << what;
    EXPECT_LE(runs, committed + 1) << what;
  }
}

// Conditions that pass: the file must come out of them untouched, the launch plays on a copy in
// memory and says why, and the launch after it finds everything as it was.
TEST(ProfileFaults, PassingConditionsAtOpenLeaveTheFileAlone) {
  struct Case {
    const char* what;
    bool withProfile;                                               // a profile with one run exists
    std::function<std::shared_ptr<void>(const std::string&)> hold;  // in this process, while the child runs
    std::function<void()> fault;                                    // in the child, before it launches
    const char* reason;                                             // part of what it says
  };
  auto none = [](const std::string&) { return std::shared_ptr<void>(); };
  const Case cases[] = {
      {"second instance", true,
       [](const std::string& dir) { return std::make_shared<eng::Prefs>(dir + "/profile.db"); }, [] {},
       "in use by another instance"},
      {"lock held by another program", true,
       [](const std::string& dir) {
         sqlite3* db = nullptr;
         sqlite3_open((dir + "/profile.db").c_str(), &db);
         EXPECT_EQ(sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
         return std::shared_ptr<void>(db, [](void* d) { sqlite3_close_v2(static_cast<sqlite3*>(d)); });
       },
       [] {}, "locked"},
      {"read-only file", true, none, [] { FaultyVfs::readOnly = true; }, "read-only"},
      {"full disk", true, none,
       [] {
         FaultyVfs::fullFromWrite = 1;
         FaultyVfs::shmFails = true;
       },
       "I/O"},
      {"full disk, first launch", false, none, [] { FaultyVfs::fullFromWrite = 1; }, "full"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    if (c.withProfile) {
      EXPECT_TRUE(inFreshProcess([&] {
        Launch l(dir.path());
        EXPECT_TRUE(runEnd().saved);
      }));
    }
    const std::string before = testsupport::fileText(dir.file("profile.db"));
    {
      auto held = c.hold(dir.path());
      EXPECT_TRUE(inFreshProcess([&] {
        FaultyVfs::install();
        c.fault();
        Launch l(dir.path());
        const std::string& why = l.g.prefs().notSavedReason();
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
        EXPECT_EQ(l.g.log().countContaining("CHEAT"), 0) << c.what;
        // It plays on with what the file holds, and what it earns stays in memory.
        EXPECT_EQ(Constants::GetCoins(), c.withProfile ? kGain : 0) << c.what;
        EXPECT_TRUE(runEnd().saved) << c.what;
        EXPECT_EQ(Constants::GetCoins(), (c.withProfile ? 2 : 1) * kGain) << c.what;
      })) << c.what;
    }
    EXPECT_EQ(testsupport::fileText(dir.file("profile.db")), before) << c.what << ": the file was written";
    expectCleanLaunch(dir.path(), c.what);
    if (c.withProfile) {
      EXPECT_EQ(runsIn(stored(dir.path()), c.what), 1) << c.what;
    }
  }
}

TEST(ProfileFaults, FullDiskMidRunRefusesTheRunAndTheNextOneIsSaved) {
  Prepared base;
  EXPECT_TRUE(inFreshProcess([&] {
    FaultyVfs::install();
    Launch l(base.dir.path());
    FaultyVfs::fullFromWrite = FaultyVfs::writes + 1;
    EXPECT_FALSE(runEnd().saved);
    EXPECT_EQ(Constants::GetCoins(), 0);
    EXPECT_NE(l.g.prefs().lastFailure().find("full"), std::string::npos) << l.g.prefs().lastFailure();
    EXPECT_FALSE(runEnd().saved) << "still full";
    FaultyVfs::reset();  // space again
    EXPECT_TRUE(runEnd().saved);
    EXPECT_TRUE(l.g.prefs().lastFailure().empty());
    EXPECT_EQ(Constants::GetCoins(), kGain);
  }));
  expectCleanLaunch(base.dir.path(), "full disk mid-run");
  EXPECT_EQ(runsIn(stored(base.dir.path()), "full disk mid-run"), 1);
}

// Buying an egg pays and unlocks together: a write that fails anywhere in it leaves the player
// either with the egg and the lower balance or with neither, in memory and on disk.
TEST(ProfileFaults, WriteErrorAtEveryWriteOfAPurchase) {
  Prepared base;
  constexpr int kCoins = 500;
  EXPECT_TRUE(inFreshProcess([&] {
    Launch l(base.dir.path());
    Constants::ChangeCoins(kCoins);
  }));
  atEveryWrite(
      base.dir.path(), 1,
      [](const std::string& dir, Writes& w, const std::string& what) {
        Launch l(dir);
        // The shop, on the first egg for sale that the balance covers.
        int egg = -1;
        for (int e : Constants::shopOrder) {
          const int cost = Constants::Eggs[static_cast<size_t>(e)].cost;
          if (cost > 0 && cost <= kCoins) {
            egg = e;
            break;
          }
        }
        l.g.engine().loadScene("Shop");
        l.g.step(3);
        auto* shop = l.g.engine().findComponent<game::ShopController>();
        EXPECT_NE(shop, nullptr);
        EXPECT_GE(egg, 0);
        if (!shop || egg < 0) return std::string();
        shop->buttonPressed(egg);
        const int cost = Constants::Eggs[static_cast<size_t>(egg)].cost;
        w.begin();
        shop->tryBuy();
        w.end();
        const bool owned = l.g.prefs().getInt(keys::egg(egg)) == 1;
        if (w.failing == 0) {
          EXPECT_TRUE(owned) << "the purchase itself";
        }
        EXPECT_EQ(Constants::GetCoins(), owned ? kCoins - cost : kCoins)
            << what << (owned ? ": owned" : ": not owned");
        EXPECT_EQ(l.g.prefs().getInt(keys::COINS), Constants::GetCoins()) << what;
        EXPECT_EQ(Constants::currentEgg == egg, owned) << what;
        return std::to_string(egg);
      },
      [](const TempDir& dir, const std::string& egg, const std::string& what) {
        expectCleanLaunch(dir.path(), what);
        ASSERT_FALSE(egg.empty()) << what;
        eng::Prefs p(dir.file("profile.db"));
        EXPECT_EQ(p.getInt(keys::COINS) < kCoins, p.getInt(keys::egg(std::stoi(egg))) == 1)
            << what << ": paid without the egg, or the reverse";
      });
}

// A race win's coins and experience are saved together: a write that fails anywhere in them leaves
// both or neither, in memory and on disk.
TEST(ProfileFaults, WriteErrorAtEveryWriteOfARaceWinsRewards) {
  Prepared base;
  constexpr int kCoins = 480, kXp = 240;
  atEveryWrite(
      base.dir.path(), 2,
      [](const std::string& dir, Writes& w, const std::string& what) {
        Launch l(dir);
        w.begin();
        const bool saved = Constants::AddWinnings(kCoins, kXp, 0);
        w.end();
        if (w.failing == 0) {
          EXPECT_TRUE(saved) << "the win itself";
        }
        EXPECT_EQ(Constants::GetCoins(), saved ? kCoins : 0) << what;
        const int level = Constants::egg_levels[0];  // experience counts up within the level
        EXPECT_EQ(50 * level * (level + 1) + Constants::experience_points[0], saved ? kXp : 0) << what;
        return std::string(saved ? "saved" : "refused");
      },
      [](const TempDir& dir, const std::string& word, const std::string& what) {
        const Stored s = stored(dir.path());
        const bool saved = word == "saved";
        EXPECT_EQ(s.coins, saved ? kCoins : 0) << what << ": coins without the experience, or the reverse";
        EXPECT_EQ(s.xp(), saved ? kXp : 0) << what << ": experience without the coins, or the reverse";
        expectCleanLaunch(dir.path(), what);
      });
}
