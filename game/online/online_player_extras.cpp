/*
 * Relays background change points through the host. A client's command changes no list by itself:
 * the host answers it with an RPC, and the RPC handlers edit the list behind `bchanges`. Single
 * points are appended, while a catch-up replaces the whole list.
 */
#include "game/online/online_player_extras.h"

#include "engine/core/log.h"
#include "engine/net/limits.h"
#include "game/online/background_changer_online.h"
#include "game/online/race_messages.h"

namespace game {

namespace msg = race_messages;

OnlinePlayerExtras::OnlinePlayerExtras()
    : NetBehaviour(msg::kPlayerExtras), bchanges(&BackgroundChangerOnline::bchanges) {
  // Only forwards the point; the host's list grows when RpcBC is handled.
  handle(msg::CmdBC, [this](const eng::net::ColourStop& b) { sendRpc(msg::RpcBC, b); });
  handle(msg::RpcBC, [this](const eng::net::ColourStop& b) { onRpcBC(BChangePoint::fromWire(b)); });
  // The request carries no data: the answer is built from the list of the host's copy of this
  // object.
  handle(msg::CmdSetAllBchange, [this] { sendRpc(msg::RpcSetAllBchange, wireList()); });
  handle(msg::RpcSetAllBchange,
         [this](const std::vector<eng::net::ColourStop>& all) { onRpcSetAllBchange(all); });
}

void OnlinePlayerExtras::addBackgroundChange(const BChangePoint& b) {
  eng::logLine("addin");
  if (isServer())
    sendRpc(msg::RpcBC, b.toWire());
  else
    sendCommand(msg::CmdBC, b.toWire());
  server_BC(b);
}

void OnlinePlayerExtras::server_BC(const BChangePoint& b) { bchanges->push_back(b); }

void OnlinePlayerExtras::UpdateAllBchangeLis() {
  if (isServer())
    sendRpc(msg::RpcSetAllBchange, wireList());
  else
    sendCommand(msg::CmdSetAllBchange);
}

void OnlinePlayerExtras::startAuthority() { UpdateAllBchangeLis(); }

void OnlinePlayerExtras::onRpcBC(const BChangePoint& b) { bchanges->push_back(b); }

void OnlinePlayerExtras::onRpcSetAllBchange(const std::vector<eng::net::ColourStop>& all) {
  eng::logLine("Signal from server - updating bchange_s. should run for each player connect");
  // Built apart and moved in whole, so repeated catch-ups replace the points and do not pile up
  // duplicates.
  std::vector<BChangePoint> copy;
  copy.reserve(all.size());
  for (const auto& s : all) copy.push_back(BChangePoint::fromWire(s));
  *bchanges = std::move(copy);
}

std::vector<eng::net::ColourStop> OnlinePlayerExtras::wireList() const {
  const std::size_t cap = eng::net::Limits{}.maxArrayCount;
  // With a cap of 100, for example, 130 points would send indices 0 to 99, and an empty list sends
  // an empty array, which clears the receivers' lists.
  const std::size_t n = bchanges->size() < cap ? bchanges->size() : cap;
  std::vector<eng::net::ColourStop> out;
  out.reserve(n);
  for (std::size_t i = 0; i < n; ++i) out.push_back((*bchanges)[i].toWire());
  return out;
}

}  // namespace game
