#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/net/message.h"
#include "engine/net/session.h"

namespace eng::net {

class SessionManager;

/// Logs the send guard's line for a call that cannot be sent from this peer: "RPC Function <name>
/// called on client." or "Command function <name> called on server.".
void logSendGuard(MsgKind kind, std::string_view name);

/// Marks a scene object as networked: it exists on every peer of the session under one network id
/// and has one owning connection. The session manager adds it to every object it spawns (before the
/// template's builder runs, so the builder and every created() can read it).
class NetObject final : public Component {
 public:
  std::uint32_t netId() const { return netId_; }
  ConnId owner() const { return owner_; }
  /// This peer runs the server (the host).
  bool isServer() const;
  /// This peer runs a client (the host's own, or a joined one).
  bool isClient() const;
  /// This peer has authority over the object: it owns it, or it is the server and the object is the
  /// server's. The owner is the only peer that sends the object's commands and transform.
  bool isOwner() const;
  /// The manager of the session the object belongs to; nullptr once the session ended.
  SessionManager* manager() const { return manager_; }
  Session* session() const;

  /// Runs once on the owning peer, after every created() of the spawned object and before start().
  std::function<void()> onAuthority;

 private:
  friend class SessionManager;
  SessionManager* manager_ = nullptr;
  std::uint32_t netId_ = 0;
  ConnId owner_ = kServerOwned;
};

/// The base of a networked component: a component on a networked object that sends and handles
/// commands and client RPCs. Its class name is what the script check looks for: a call declared for
/// class "X" reaches only an object that carries a NetBehaviour named "X".
///
///   class OnlinePlayerScript : public eng::net::NetBehaviour {
///    public:
///     OnlinePlayerScript() : NetBehaviour("OnlinePlayerScript") {
///       handle(CmdSetName, [this](const std::string& n, int lv) { sendRpc(RpcSetName, n, lv); });
///     }
///   };
class NetBehaviour : public Component {
 public:
  explicit NetBehaviour(std::string_view className);

  std::string_view className() const { return className_; }
  /// The object's NetObject (found once: it is added before any other component and stays).
  NetObject* netObject() const {
    if (!net_) net_ = object().get<NetObject>();
    return net_;
  }
  bool isServer() const;
  bool isClient() const;
  bool isOwner() const;

  /// Runs once on the owning peer when it gains authority (after created(), before start()).
  virtual void startAuthority() {}

  /// Sends a command from the owner to the server's copy (on the host it runs at once). Logs the send
  /// guard's line and returns false when no client runs here.
  template <class... A>
  bool sendCommand(const Message<A...>& m, const A&... args) {
    Session* s = sessionFor(m.kind, m.name);
    return s && s->sendCommand(netObject()->netId(), m, args...);
  }
  /// Sends a client RPC from the server to every client's copy. Logs the send guard's line and
  /// returns false when no server runs here.
  template <class... A>
  bool sendRpc(const Message<A...>& m, const A&... args) {
    Session* s = sessionFor(m.kind, m.name);
    return s && s->sendRpc(netObject()->netId(), m, args...);
  }

  /// Declares that this class handles `m` (and registers `m` in the process-wide table): `f` gets the
  /// typed arguments. Call from the constructor.
  template <class... A, class F>
  void handle(const Message<A...>& m, F f) {
    MessageTable::global().add(m);
    handlers_.emplace_back(m.id, [m, f](const Call& c) { invokeWith(m, c, f); });
  }

  /// The connection a call being handled came from (valid inside a handler).
  ConnId caller() const { return caller_; }
  /// Runs the handler of a validated call (the session manager calls this).
  bool receive(const Call& c, ConnId from);

 private:
  Session* sessionFor(MsgKind kind, std::string_view name) const;
  std::string className_;
  mutable NetObject* net_ = nullptr;
  std::vector<std::pair<std::uint32_t, std::function<void(const Call&)>>> handlers_;
  ConnId caller_ = kLocalConnection;
};

}  // namespace eng::net
