// The server believes a win only from the racer who owns the object, once, and past the length.
#include "game/online/win_claim_check.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"

namespace game {
namespace {

using Verdict = WinClaimCheck::Verdict;

/// A claim that holds: connection 2 owns the object and was seen at x = 2100 in a race to 400.
WinClaimCheck::Claim honest() {
  // The values pass each test in judge, so a case that changes one field gets a verdict caused by
  // that field alone. A race to 400 needs more than 2000 in maxX, five times raceEnd, and 2100
  // clears it.
  WinClaimCheck::Claim c;
  c.sender = 2;
  c.owner = 2;
  c.winName = "Ann";
  c.gamemode = "RaceMode";
  c.maxX = 2100;
  c.raceEnd = 400;
  return c;
}

// change edits a fresh honest claim in place. It is a plain function pointer, so the lambdas in
// the table cannot capture anything.
struct ClaimCase {
  const char* what;
  void (*change)(WinClaimCheck::Claim&);
  Verdict verdict;
};

TEST(WinClaimCheck, DropsEveryForgedOrLateClaim) {
  const ClaimCase cases[] = {
      {"honest", [](WinClaimCheck::Claim&) {}, Verdict::Accepted},
      {"another connection", [](WinClaimCheck::Claim& c) { c.sender = 3; }, Verdict::NotOwner},
      {"the host for a client's object",
       [](WinClaimCheck::Claim& c) { c.sender = eng::net::kLocalConnection; }, Verdict::NotOwner},
      {"already won", [](WinClaimCheck::Claim& c) { c.someoneHasWon = true; }, Verdict::AlreadyWon},
      {"open mode", [](WinClaimCheck::Claim& c) { c.gamemode = "OpenMode"; }, Verdict::NoRace},
      {"zen mode", [](WinClaimCheck::Claim& c) { c.gamemode = "ZenMode"; }, Verdict::NoRace},
      {"short of the length", [](WinClaimCheck::Claim& c) { c.maxX = 1500; }, Verdict::ShortOfLength},
      {"exactly at the length", [](WinClaimCheck::Claim& c) { c.maxX = 2000; }, Verdict::ShortOfLength},
      {"never seen moving", [](WinClaimCheck::Claim& c) { c.maxX = -10; }, Verdict::ShortOfLength},
      {"length never set", [](WinClaimCheck::Claim& c) { c.raceEnd = -1; }, Verdict::ShortOfLength},
      {"daily race past 800",
       [](WinClaimCheck::Claim& c) {
         c.gamemode = "DailyRace";
         c.raceEnd = 800;
         c.maxX = 4001;
       },
       Verdict::Accepted},
      {"daily race at 700",
       [](WinClaimCheck::Claim& c) {
         c.gamemode = "DailyRace";
         // maxX keeps the honest 2100, which is enough for a race to 400 but short of the 4000
         // that a race to 800 asks for.
         c.raceEnd = 800;
       },
       Verdict::ShortOfLength},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    auto c = honest();
    k.change(c);
    EXPECT_EQ(WinClaimCheck::judge(c), k.verdict);
    // The capture starts anew for each case and after judge has run, so the count covers accept
    // alone: one line for a dropped claim, none for an accepted one.
    eng::LogCapture log;
    EXPECT_EQ(WinClaimCheck::accept(c), k.verdict == Verdict::Accepted);
    EXPECT_EQ(log.countContaining("Win claim for"), k.verdict == Verdict::Accepted ? 0 : 1);
  }
}

TEST(WinClaimCheck, TheHostsOwnConnectionOwnsServerAndLocalObjects) {
  using eng::net::kLocalConnection;
  using eng::net::kServerOwned;
  // The host's own connection matches two owner values, kServerOwned and kLocalConnection, while a
  // remote connection such as 5 matches only its own number.
  EXPECT_TRUE(WinClaimCheck::fromOwner(kLocalConnection, kServerOwned));
  EXPECT_TRUE(WinClaimCheck::fromOwner(kLocalConnection, kLocalConnection));
  EXPECT_TRUE(WinClaimCheck::fromOwner(5, 5));
  EXPECT_FALSE(WinClaimCheck::fromOwner(5, kServerOwned));
  EXPECT_FALSE(WinClaimCheck::fromOwner(5, kLocalConnection));
}

TEST(WinClaimCheck, DropLineNamesTheClaimOnOneLine) {
  auto c = honest();
  c.sender = 7;
  // The name comes with the claim, so a line break in it must not split the log entry in two.
  // Sender 7 against owner 2 gives the NotOwner wording.
  c.winName = "Bo\nb";
  const std::string line = WinClaimCheck::dropLine(WinClaimCheck::judge(c), c);
  EXPECT_EQ(line.find('\n'), std::string::npos);
  EXPECT_NE(line.find("connection 7"), std::string::npos);
  EXPECT_NE(line.find("not the owner"), std::string::npos);
}

}  // namespace
}  // namespace game
