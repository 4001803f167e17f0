#pragma once
#include <string>
#include <string_view>

#include "engine/net/session.h"

namespace game {

/// The server's test of a racer's claim to have won (CmdSomeoneWon) before it relays the win to
/// everyone and closes the room. A claim is believed only when it comes from the owner of the
/// player object it was sent on, while nobody has won, in a mode with a winner, and when the
/// furthest position the server has seen from that object (its maxX, fed by the object's position
/// reports) is past the race length. Anything else is dropped with one log line.
class WinClaimCheck {
 public:
  enum class Verdict { Accepted, NotOwner, AlreadyWon, NoRace, ShortOfLength };

  struct Claim {
    /// The connection the command came from (NetBehaviour::caller()).
    eng::net::ConnId sender = eng::net::kLocalConnection;
    /// The owner of the object the command was sent on (NetObject::owner()).
    eng::net::ConnId owner = eng::net::kServerOwned;
    /// The name the claim announces.
    std::string winName;
    /// The server's own state: a win was already decided in this room.
    bool someoneHasWon = false;
    std::string_view gamemode;
    /// The furthest horizontal position the server has seen from the object.
    float maxX = 0;
    int raceEnd = -1;
  };

  /// The verdict on `c`, the first failing condition in the order above.
  static Verdict judge(const Claim& c);
  /// Judges `c` and logs the one line of a dropped claim. Returns whether to relay it; the caller
  /// sets its someone_has_won at once when it does, so a second claim in the same tick is dropped.
  static bool accept(const Claim& c);
  /// The log line of a dropped claim (empty for an accepted one).
  static std::string dropLine(Verdict v, const Claim& c);
  /// Whether a call from `sender` comes from the owner `owner`: the host's own connection owns
  /// the objects of the server and of its local client.
  static bool fromOwner(eng::net::ConnId sender, eng::net::ConnId owner);
};

}  // namespace game
