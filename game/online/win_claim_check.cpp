/*
 * Judges a win claim by the server's own record and logs a dropped one. accept asks judge for the
 * first condition that fails and has dropLine word it. Nothing is remembered between claims, so
 * the caller must mark the race won itself.
 */
#include "game/online/win_claim_check.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "game/online/race_rules.h"

namespace game {

bool WinClaimCheck::fromOwner(eng::net::ConnId sender, eng::net::ConnId owner) {
  if (sender == eng::net::kLocalConnection)
    return owner == eng::net::kLocalConnection || owner == eng::net::kServerOwned;
  return sender == owner;
}

WinClaimCheck::Verdict WinClaimCheck::judge(const Claim& c) {
  // The order picks the logged reason: a stranger's claim after a win reads "not the owner", not
  // "already won".
  if (!fromOwner(c.sender, c.owner)) return Verdict::NotOwner;
  if (c.someoneHasWon) return Verdict::AlreadyWon;
  if (!RaceRules::hasWinner(c.gamemode)) return Verdict::NoRace;
  // The test is strict: a maxX of 2000 is a distance of exactly 400 and falls short of length 400.
  if (!RaceRules::passedLength(c.maxX, c.raceEnd)) return Verdict::ShortOfLength;
  return Verdict::Accepted;
}

std::string WinClaimCheck::dropLine(Verdict v, const Claim& c) {
  const char* why = "";
  switch (v) {
    case Verdict::Accepted:
      return {};
    case Verdict::NotOwner:
      why = "not the owner of the object";
      break;
    case Verdict::AlreadyWon:
      why = "the race is already won";
      break;
    case Verdict::NoRace:
      why = "this room has no winner";
      break;
    case Verdict::ShortOfLength:
      why = "the object has not passed the race length";
      break;
  }
  // {:?} quotes the name and escapes line breaks in it, so the claim stays on one log line.
  return fmt::format("Win claim for {:?} from connection {} dropped: {} (furthest x {:.2f}, race length {})",
                     c.winName, c.sender, why, c.maxX, c.raceEnd);
}

bool WinClaimCheck::accept(const Claim& c) {
  const Verdict v = judge(c);
  if (v == Verdict::Accepted) return true;
  eng::logLine(dropLine(v, c));
  return false;
}

}  // namespace game
