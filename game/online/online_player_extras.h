#pragma once
#include <vector>

#include "engine/net/net_object.h"
#include "game/online/b_change_point.h"

namespace game {

/// On every networked player object: keeps this peer's list of background change points
/// (BackgroundChangerOnline::bchanges) the same as the host's. A point the host's course makes is
/// sent to every client at once; a player who gains authority over its object asks the host for
/// the whole list, which then replaces every peer's list (the changers keep their progress index).
///
/// On the host the server side and the host's own client share the list, so the host holds each
/// point twice: once added directly, once through its own client RPC a frame later (in a row, as
/// the course makes its points frames apart). The changer passes
/// the copy at once without a visible change; late joiners receive the list as the host has it.
class OnlinePlayerExtras : public eng::net::NetBehaviour {
 public:
  OnlinePlayerExtras();

  /// The list this object acts on: the peer's shared list (tests of several peers in one process
  /// give each peer its own).
  std::vector<BChangePoint>* bchanges;

  /// Called by the host's course on its own player object when a new zone starts: logs "addin",
  /// sends the point to every peer (RpcBC from the server, CmdBC otherwise) and appends it here.
  void addBackgroundChange(const BChangePoint& b);
  /// Appends `b` to this peer's list.
  void server_BC(const BChangePoint& b);
  /// Brings every peer's list up to the host's: the host sends its list, a client asks for it.
  void UpdateAllBchangeLis();

  /// Owner set-up: the catch-up above.
  void startAuthority() override;

  /// What the client RPCs do on this peer's list.
  void onRpcBC(const BChangePoint& b);
  void onRpcSetAllBchange(const std::vector<eng::net::ColourStop>& all);
  /// The list in its wire form; a list longer than the layer sends in one array keeps its first
  /// points (races come nowhere near).
  std::vector<eng::net::ColourStop> wireList() const;
};

}  // namespace game
