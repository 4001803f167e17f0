#pragma once
// Peers without an engine for session tests: each records what its session tells it, and the test
// services every peer in one loop over real loopback sockets.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/session.h"

namespace nettest {

using namespace eng::net;

inline constexpr Message<std::string, int> CmdSay{1001, MsgKind::Command, "CmdSay", "TestScript"};
inline constexpr Message<std::string, int> RpcSay{1002, MsgKind::ClientRpc, "RpcSay", "TestScript"};
inline constexpr Message<float> CmdMaxX{1003, MsgKind::Command, "CmdMaxX", "TestScript"};
inline constexpr Message<std::vector<ColourStop>> RpcStops{1004, MsgKind::ClientRpc, "RpcStops",
                                                           "TestScript"};
inline constexpr Message<> CmdOther{1005, MsgKind::Command, "CmdOther", "OtherScript"};

inline void registerTestMessages() {
  auto& t = MessageTable::global();
  t.add(CmdSay);
  t.add(RpcSay);
  t.add(CmdMaxX);
  t.add(RpcStops);
  t.add(CmdOther);
}

/// One peer: its session and what reached it.
class FakePeer : public SessionObserver {
 public:
  explicit FakePeer(SessionConfig cfg = defaultConfig()) : session(*this, std::move(cfg)) {
    registerTestMessages();
    session.onEvent = [this](const SessionEventInfo& e) { events.push_back(e); };
  }
  static SessionConfig defaultConfig() {
    SessionConfig c;
    c.matchName = "Test room";
    c.matchSize = 8;
    c.playerTemplate = 7;
    return c;
  }

  void objectSpawned(const ObjectInfo& o) override { objects[o.netId] = o; }
  void objectDespawned(const ObjectInfo& o) override { objects.erase(o.netId); }
  bool hasScript(const ObjectInfo&, std::string_view cls) override { return cls == "TestScript"; }
  void callReceived(const ObjectInfo& o, const Call& c, ConnId from) override {
    std::string text = c.decl->name + " on " + std::to_string(o.netId) + " from " + std::to_string(from);
    if (c.decl->id == CmdSay.id || c.decl->id == RpcSay.id)
      invokeWith(CmdSay, c, [&](const std::string& s, int i) { text += ": " + s + " " + std::to_string(i); });
    calls.push_back(text);
    // The server answers a command with the client RPC, as the game's messages do.
    if (c.decl->id == CmdSay.id && relay)
      invokeWith(CmdSay, c, [&](const std::string& s, int i) { session.sendRpc(o.netId, RpcSay, s, i); });
  }
  void transformReceived(const ObjectInfo& o, double t, double arrival, eng::Vec2 p, float r,
                         std::uint8_t epoch) override {
    if (onTransform) onTransform(o, t, arrival, p, r, epoch);
  }

  /// The object this peer owns (its player), or 0.
  std::uint32_t own() const {
    for (const auto& [id, o] : objects)
      if (o.owner == session.localConnection()) return id;
    return 0;
  }
  int count(const std::string& call) const {
    int n = 0;
    for (const auto& c : calls) n += c == call ? 1 : 0;
    return n;
  }
  bool saw(SessionEvent e) const {
    for (const auto& x : events)
      if (x.what == e) return true;
    return false;
  }

  Session session;
  std::map<std::uint32_t, ObjectInfo> objects;
  std::vector<std::string> calls;
  std::vector<SessionEventInfo> events;
  bool relay = true;
  std::function<void(const ObjectInfo&, double, double, eng::Vec2, float, std::uint8_t)> onTransform;
};

/// Services every peer until `done` holds or `seconds` pass; true when it held.
inline bool pumpUntil(const std::vector<FakePeer*>& peers, const std::function<bool()>& done,
                      double seconds = 3) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    for (auto* p : peers) p->session.poll();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done();
}

/// Services every peer for a while (to show that something does not happen).
inline void pumpFor(const std::vector<FakePeer*>& peers, double seconds) {
  pumpUntil(
      peers, [] { return false; }, seconds);
}

}  // namespace nettest
