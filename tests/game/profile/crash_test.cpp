// A profile killed in the middle of writing never wakes up as "tampered": every value lands with its
// hash or not at all.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <set>
#include <thread>

#include "game/profile/check_script.h"
#include "game/profile/constants.h"
#include "support/headless.h"

using game::Constants;
using testsupport::HeadlessGame;
using testsupport::inFreshProcess;

namespace {

constexpr int kCoinStep = 7;

// The child: coin changes, unlocks and experience gains in a loop. After each coin change has
// returned, the committed balance is reported on `out`.
[[noreturn]] void churn(const std::string& dir, int out) {
  eng::setConsoleLog(false);
  HeadlessGame g(dir);
  g.load("MainMenu");
  for (int i = 0;; ++i) {
    Constants::ChangeCoins(kCoinStep);
    const int balance = Constants::GetCoins();
    if (write(out, &balance, sizeof balance) != sizeof balance) _exit(3);
    Constants::UnlockEgg(1 + i % 25);
    Constants::AddXP(37, i % Constants::eggNo);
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
    std::this_thread::sleep_for(
        std::chrono::microseconds(std::uniform_int_distribution<int>(2000, 40000)(rng)));
    ::kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    int balance;
    while (read(fds[0], &balance, sizeof balance) == sizeof balance) {
      committed.insert(balance);
      last = balance;
    }
    close(fds[0]);
    // The change in flight when the kill came may have committed before it could be reported.
    committed.insert(last + kCoinStep);

    EXPECT_TRUE(inFreshProcess([&] {
      eng::setConsoleLog(false);
      HeadlessGame g(dir.path());
      g.load("MainMenu");
      EXPECT_EQ(g.log().countContaining("CHEAT"), 0) << "after kill " << kill;
      EXPECT_EQ(g.log().countContaining("scroog"), 0) << "after kill " << kill;
      EXPECT_FALSE(game::CheckScript::CHECK());
      EXPECT_TRUE(committed.count(Constants::GetCoins()))
          << "balance " << Constants::GetCoins() << " after kill " << kill;
    })) << "kill "
        << kill;
    if (::testing::Test::HasFailure()) break;
    // The next child starts from what is stored now, which may be the change that was in flight.
    last = eng::Prefs(dir.file("profile.db")).getInt("COINS");
    committed.insert(last);
  }
  EXPECT_GT(last, 0) << "the child never got to commit anything";
}
