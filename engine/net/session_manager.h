#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/template.h"
#include "engine/net/net_object.h"
#include "engine/net/session.h"

namespace eng::net {

class NetTransform;

/// The session manager: the component that hosts a room or joins one, and keeps the networked
/// objects of the session in the scene. It lives on a scene object (the lobby's); destroying it ends
/// the session.
///
/// Hosting:  mgr.matchName = "..."; mgr.matchSize = 8; mgr.playerTemplate = "OnlinePlayer";
///           mgr.onEvent = ...; mgr.startHost(port);        -> HostStarted (or HostFailed) at once
/// Joining:  mgr.startClient("203.0.113.5", port);          -> Connected / ConnectFailed from update()
/// Leaving:  mgr.stopHost() on the host (every client sees Disconnected, HostStopped);
///           mgr.stopClient() on a client.
///
/// Every peer spawns a networked object from the engine's template catalogue by id (ids are the same
/// on every peer), adds a NetObject to it before the template's builder runs, then activates it; the
/// owner's NetBehaviours get startAuthority() right after. Objects of a connection that leaves, and
/// every object when the session ends, are destroyed (at the end of the frame, as engine destruction
/// always is). Commands and client RPCs reach the NetBehaviour whose class name their declaration
/// names. All of it happens in this component's update(), on the main thread.
class SessionManager : public Component, public SessionObserver {
 public:
  // ---- settings, read when a session starts ----
  std::string matchName;
  /// Most connections in the room, the host's own included.
  int matchSize = 8;
  /// Template spawned once per connection, owned by it (empty: none).
  std::string playerTemplate;
  Vec2 playerSpawn{};
  /// Address the host listens on ("0.0.0.0": every interface; tests use "127.0.0.1").
  std::string bindAddress = "0.0.0.0";
  /// Transform samples per second (Session's sendRate).
  double sendRate = 15;
  /// Network services per second (Session's serviceRate): what the frames queue goes out together at
  /// this rate, which is what keeps a full room's datagrams and system calls down. 0: every frame.
  double serviceRate = 20;
  /// Datagrams are read and sent on the session's own thread (Session's networkThread).
  bool networkThread = true;
  Limits limits{};

  /// Prints each connection's round trip and bytes per second every 10 s and when a session ends.
  static inline bool printStats = false;

  /// Every outcome: HostStarted, HostFailed, Connected, ConnectFailed, Disconnected (with its reason),
  /// ClientConnected, ClientDisconnected.
  std::function<void(const SessionEventInfo&)> onEvent;

  /// Host: answers out-of-band datagrams on the game port (Session::onOutOfBand), for example a
  /// matchmaking service's reachability challenge.
  std::function<std::vector<std::uint8_t>(const std::uint8_t*, std::size_t, const std::string& from)>
      onOutOfBand;

  /// Hosts a room: a server on `port` (0: any free one, see port()) with this peer's client.
  bool startHost(std::uint16_t port = 0);
  /// Hosts without a local client (a server only).
  bool startServer(std::uint16_t port = 0);
  /// Joins the room at `address:port`; with `sim`, through the network simulator.
  bool startClient(const std::string& address, std::uint16_t port, const SimulatorSettings* sim = nullptr);
  /// Stops hosting: every client is disconnected and every networked object removed.
  void stopHost();
  /// Disconnects every remote client but keeps hosting.
  void disconnectAllClients();
  /// Leaves the room (this peer's client connection).
  void stopClient();

  bool isServer() const { return session_ && session_->isServer(); }
  bool isClient() const { return session_ && session_->isClient(); }
  /// A client connection exists (connected, or still connecting).
  bool hasClient() const;
  /// Live connections of the room, the host's own included (server only; 0 elsewhere).
  int connectionCount() const { return session_ ? session_->connectionCount() : 0; }
  std::uint16_t port() const { return session_ ? session_->port() : 0; }
  /// The running session, or nullptr.
  Session* session() const { return session_ && session_->active() ? session_.get() : nullptr; }

  /// Server: spawns `t` on every peer, owned by `owner` (the server itself by default).
  SceneObject* spawn(const Template& t, Vec2 position, float rotation = 0, ConnId owner = kServerOwned);
  /// Server: destroys a networked object on every peer.
  void despawn(SceneObject& o);
  /// This peer's copy of a networked object, or nullptr.
  SceneObject* objectOf(std::uint32_t netId) const;

  void update() override;
  void destroyed() override;

  // SessionObserver
  void objectSpawned(const ObjectInfo& info) override;
  void objectDespawned(const ObjectInfo& info) override;
  bool hasScript(const ObjectInfo& info, std::string_view className) override;
  void callReceived(const ObjectInfo& info, const Call& call, ConnId from) override;
  void transformReceived(const ObjectInfo& info, double sampleTime, double arrival, Vec2 pos, float rot,
                         std::uint8_t epoch) override;

 private:
  bool begin();
  void printStatsNow();
  std::unique_ptr<Session> session_;
  struct Tracked {
    ObjRef obj;
    /// Its NetTransform once found (a full room's host hands on hundreds of samples a second).
    NetTransform* transform = nullptr;
    /// Its networked components, in order, and how many of its components were looked at for
    /// them (a full room's host delivers a few hundred calls a second).
    std::vector<NetBehaviour*> scripts{};
    size_t looked = 0;
  };
  /// The networked components of a tracked object that is still there, or null.
  const std::vector<NetBehaviour*>* scriptsOf(std::uint32_t netId);
  std::unordered_map<std::uint32_t, Tracked> objects_;
  double statsAt_ = 0;
};

}  // namespace eng::net
