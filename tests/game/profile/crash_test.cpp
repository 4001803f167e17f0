// A profile killed in the middle of writing never wakes up as "tampered": every value lands with its
// hash or not at all, and a run's rewards all together or not at all.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "game/profile/check_script.h"
#include "game/profile/constants.h"
#include "game/profile/pref_keys.h"
#include "game/run/run_result.h"
#include "support/headless.h"

using game::Constants;
using testsupport::HeadlessGame;
using testsupport::inFreshProcess;

namespace {

constexpr int kCoinStep = 7;
// Each loop also ends a run with egg 0: score 60 and 3 yolk coins.
constexpr int kRunScore = 60, kRunGain = 63;

// The child: coin changes, unlocks, experience gains and run ends in a loop. After each coin
// change and each run's end has returned, the committed balance is reported on `out`.
[[noreturn]] void churn(const std::string& dir, int out) {
  eng::setConsoleLog(false);
  HeadlessGame g(dir);
  g.load("MainMenu");
  auto report = [&] {
    const int balance = Constants::GetCoins();
    if (write(out, &balance, sizeof balance) != sizeof balance) _exit(3);
  };
  for (int i = 0;; ++i) {
    Constants::ChangeCoins(kCoinStep);
    report();
    Constants::UnlockEgg(1 + i % 25);
    Constants::AddXP(37, 1 + i % (Constants::eggNo - 1));  // egg 0's experience comes from runs only
    game::RunResult r;
    r.score = kRunScore;
    r.extraCoins = kRunGain - kRunScore;
    game::recordRun(r);
    report();
  }
}

}  // namespace

TEST(ProfileCrash, KilledAtRandomMomentsTheProfileAlwaysLoadsClean) {
  testsupport::TempDir dir;
  std::mt19937 rng(20261223);
  std::set<int> committed{0};
  int last = 0;
  constexpr int kKills = 200;
  for (int kill = 0; kill < kKills; ++kill) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      churn(dir.path(), fds[1]);
    }
    close(fds[1]);
    // Every tenth child first gets as far as a committed run's end, however slow the machine, so
    // kills also land after run ends and not only during a slow start.
    std::vector<int> early;
    if (kill % 10 == 0) {
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      pollfd p{fds[0], POLLIN, 0};
      int b;
      while (early.size() < 2 && std::chrono::steady_clock::now() < until && poll(&p, 1, 100) >= 0)
        if ((p.revents & POLLIN) && read(fds[0], &b, sizeof b) == sizeof b) early.push_back(b);
    }
    std::this_thread::sleep_for(
        std::chrono::microseconds(std::uniform_int_distribution<int>(2000, 40000)(rng)));
    ::kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    for (int b : early) {
      committed.insert(b);
      last = b;
    }
    int balance;
    while (read(fds[0], &balance, sizeof balance) == sizeof balance) {
      committed.insert(balance);
      last = balance;
    }
    close(fds[0]);
    // The change in flight when the kill came may have committed before it could be reported.
    committed.insert(last + kCoinStep);
    committed.insert(last + kRunGain);

    EXPECT_TRUE(inFreshProcess([&] {
      eng::setConsoleLog(false);
      HeadlessGame g(dir.path());
      g.load("MainMenu");
      EXPECT_EQ(g.log().countContaining("CHEAT"), 0) << "after kill " << kill;
      EXPECT_EQ(g.log().countContaining("scroog"), 0) << "after kill " << kill;
      EXPECT_FALSE(game::CheckScript::CHECK());
      EXPECT_TRUE(committed.count(Constants::GetCoins()))
          << "balance " << Constants::GetCoins() << " after kill " << kill;
      // Every run's end is there whole or not at all: its coin total, experience and mission.
      auto& p = g.prefs();
      const int total = p.getInt(game::keys::eggTotalScore(0));
      const int runs = total / kRunGain;
      EXPECT_EQ(total % kRunGain, 0) << "after kill " << kill;
      EXPECT_EQ(
          50 * Constants::egg_levels[0] * (Constants::egg_levels[0] + 1) + Constants::experience_points[0],
          runs * kRunScore)
          << "after kill " << kill;
      EXPECT_EQ(p.getInt(game::keys::mission(0)), runs > 0 ? 1 : 0) << "after kill " << kill;
    })) << "kill "
        << kill;
    if (::testing::Test::HasFailure()) break;
    // The next child starts from what is stored now, which may be the change that was in flight.
    last = eng::Prefs(dir.file("profile.db")).getInt("COINS");
    committed.insert(last);
  }
  EXPECT_GT(last, 0) << "the child never got to commit anything";
  EXPECT_GT(eng::Prefs(dir.file("profile.db")).getInt(game::keys::eggTotalScore(0)), 0)
      << "no run's end was ever committed";
}
