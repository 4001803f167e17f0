#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/net/interpolation.h"
#include "engine/net/limits.h"
#include "engine/net/message.h"
#include "engine/net/net_simulator.h"
#include "engine/net/protocol.h"

struct _ENetHost;
struct _ENetPeer;
struct _ENetPacket;
struct _ENetEvent;

namespace eng::net {

/// A connection's id on its server. The host's own client is connection 0; remote clients count up
/// from 1 and ids are never reused within a session.
using ConnId = std::uint32_t;
inline constexpr ConnId kLocalConnection = 0;
/// The owner of objects that belong to the server itself (floors, signals): no client owns them.
inline constexpr ConnId kServerOwned = 0xFFFFFFFFu;

/// What every peer knows about a networked object.
struct ObjectInfo {
  std::uint32_t netId = 0;
  /// The engine template it was spawned from (TemplateCatalogue id), the same on every peer.
  int templateId = -1;
  ConnId owner = kServerOwned;
  /// Where it was spawned, then its latest synchronised transform.
  Vec2 position{};
  float rotation = 0;
};

/// The outcomes a session reports, in the order they happen, on the thread that calls poll().
enum class SessionEvent {
  HostStarted,         // host(): the server listens and the local client (if any) is connected
  HostFailed,          // host(): the port could not be opened
  Connected,           // join(): the server accepted this client (connection id known)
  ConnectFailed,       // join(): no answer, or the server refused before accepting
  Disconnected,        // this peer's part ended: left, host stopped, refused, connection lost
  ClientConnected,     // server: a remote client was accepted
  ClientDisconnected,  // server: a remote client left or was dropped; its objects are gone
};

struct SessionEventInfo {
  SessionEvent what;
  ConnId connection = kLocalConnection;
  CloseReason reason = CloseReason::None;
  std::string detail;
};

/// What the session tells the world it runs in (the engine binding, or a test's fake world). Every
/// call happens inside poll() or inside the session call that caused it.
class SessionObserver {
 public:
  virtual ~SessionObserver() = default;
  /// An object now exists on this peer (on the host: once, shared by the server and its client).
  virtual void objectSpawned(const ObjectInfo&) {}
  /// The object is gone on this peer (despawned, its owner left, or the session ended).
  virtual void objectDespawned(const ObjectInfo&) {}
  /// The script check: does this peer's copy carry a networked component of that class?
  virtual bool hasScript(const ObjectInfo&, std::string_view /*className*/) { return true; }
  /// A validated call for a live object. Commands arrive only on the server and only from the
  /// object's owner; client RPCs only on clients and only from the server.
  virtual void callReceived(const ObjectInfo&, const Call&, ConnId /*from*/) {}
  /// A transform sample of an object this peer does not own, stamped in this peer's clock.
  virtual void transformReceived(const ObjectInfo&, double /*sampleTime*/, double /*arrival*/, Vec2 /*pos*/,
                                 float /*rot*/, std::uint8_t /*epoch*/) {}
};

struct SessionConfig {
  /// The room's name and the most connections it takes (the host's own included).
  std::string matchName;
  int matchSize = 8;
  /// When set (>= 0), the server spawns one object of this template per connection, owned by it,
  /// and removes it when the connection leaves.
  int playerTemplate = -1;
  Vec2 playerSpawn{};
  /// Transform samples per second, owner to server and server to the others. The interpolation's
  /// delay covers the longest recent gap between samples: at 10 a second two lost samples are a
  /// 0.3 s gap, and on a 150 ms route with 5 % loss the delay went past 0.3 s in half the runs; 15
  /// keep it near 0.22 s, for a sixth less of a full room host's network work and a third less
  /// download than 20. (With services at 20 a second, the session manager's, ticks of 15 leave 50
  /// and 100 ms apart in turn.)
  double sendRate = 15;
  /// Network services per second: packets are read, and what was queued since the last service
  /// (calls, spawns, acknowledgements, transforms at sendRate) goes out together, one datagram per
  /// connection where it fits. 0: at every poll(). Joining and closing are serviced at every poll.
  double serviceRate = 0;
  /// A join without an answer fails after this many seconds.
  double connectTimeout = 5;
  /// The datagrams are read and sent on a thread of the session's own: the system calls (a full
  /// room's host makes a dozen a frame, a third of its frame on loopback) leave the caller's frame.
  /// What they carry is still handled inside poll() on the calling thread, at the same moments; on
  /// a server the thread gives ENet what a service sent and makes each connection's frame of a
  /// tick's transforms (sampled by the tick on the calling thread).
  bool networkThread = false;
  Limits limits{};
};

/// Figures of one connection (on a client: its connection to the server).
struct ConnectionStats {
  ConnId id = 0;
  std::string address;
  std::uint32_t rttMs = 0;
  /// On the server: application bytes of this connection; on a client: every byte ENet sent and
  /// received (its headers included, UDP and IP headers not).
  std::uint64_t bytesSent = 0, bytesReceived = 0;
  std::uint64_t packetsSent = 0, packetsReceived = 0;
  double seconds = 0;  // since the connection was made
};

/// Dropped input, counted for tests and --stats.
struct SessionCounters {
  std::uint64_t malformed = 0;    // truncated, oversized or ill-formed packets
  std::uint64_t notOwner = 0;     // commands or transforms from a connection that does not own it
  std::uint64_t wrongSide = 0;    // a command at a client, a client RPC from a client
  std::uint64_t rateLimited = 0;  // over the per-connection message rate
  std::uint64_t noObject = 0;     // a call for an object this peer does not have
  std::uint64_t noScript = 0;     // a call for an object without the handling component
  std::uint64_t refused = 0;      // connections turned away (full, handshake, address limit)
};

/// One peer's networking: a server with a local client (host), a client (join), or a server alone.
/// Call poll() every frame; every observer call and event happens inside it (or inside the call that
/// caused it) on the calling thread. With SessionConfig::networkThread, reading and sending the
/// datagrams (ENet's service) runs on a thread of its own; what it reads waits for the next poll().
///
/// Typical host:    Session s(obs, cfg); s.onEvent = ...; s.host("0.0.0.0", 0); ... s.poll();
/// Typical client:  Session s(obs, cfg); s.join("127.0.0.1", port); ... s.poll();
class Session {
 public:
  Session(SessionObserver& observer, SessionConfig config,
          const MessageTable& table = MessageTable::global());
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  /// Starts a server on `bindAddress:port` (port 0: any free port, see port()), with a local client
  /// unless `localClient` is false. Reports HostStarted or HostFailed before it returns.
  bool host(const std::string& bindAddress, std::uint16_t port, bool localClient = true);
  /// Connects to a server. Reports Connected or ConnectFailed later, from poll(). With `sim`, the
  /// connection runs through a NetSimulator with those settings.
  bool join(const std::string& address, std::uint16_t port, const SimulatorSettings* sim = nullptr);
  /// Host: closes every remote connection (they see Disconnected, HostStopped), removes every object
  /// and reports Disconnected (HostStopped) for the local client.
  void stopHost();
  /// Host: closes every remote connection but keeps hosting (their objects go).
  void disconnectAllClients();
  /// Client: leaves (the server sees ClientDisconnected, this peer's objects go). On a host: stopHost().
  void disconnect();

  /// Services the network (at serviceRate, or every call): connections, packets, transform sending at
  /// sendRate. Client RPCs the host sent to its own client are delivered at every call. Call every
  /// frame.
  void poll();

  bool isServer() const { return serverActive_; }
  /// A client is running on this peer (the host's own, or a joined one that was accepted).
  bool isClient() const { return clientActive_; }
  bool active() const { return serverActive_ || clientActive_ || joining_; }
  /// After stopHost() or disconnect(): the goodbyes are still on their way; poll() finishes them
  /// (at most about a second). Destroying the session then sends each peer a last, unacknowledged
  /// goodbye at once.
  bool closing() const { return (server_ && !serverActive_) || (client_ && !clientActive_ && !joining_); }
  /// This peer's client connection id (0 on a host).
  ConnId localConnection() const { return myConn_; }
  /// The listening port after host().
  std::uint16_t port() const { return port_; }
  /// Lets up to `n` connections come from one address from now on (never fewer than before): the
  /// host's own bots all come from its machine.
  void raiseAddressLimit(std::size_t n);
  /// Live connections of this server, the host's own included (0 when not a server).
  int connectionCount() const;
  const SessionConfig& config() const { return config_; }
  /// Match name and size: the server's, or what a client learnt from the server's welcome.
  const std::string& matchName() const { return config_.matchName; }
  int matchSize() const { return config_.matchSize; }
  void setMatch(std::string name, int size);

  // ---- objects (server) ----
  /// Spawns an object on every peer; returns its network id (0 when this peer is not a server).
  std::uint32_t spawn(int templateId, ConnId owner, Vec2 position, float rotation = 0);
  /// Removes an object on every peer (server only).
  void despawn(std::uint32_t netId);
  const ObjectInfo* object(std::uint32_t netId) const;
  std::vector<ObjectInfo> objects() const;
  /// True when this peer has authority over the object: it owns it, or it is the server and the
  /// object is the server's.
  bool hasAuthority(std::uint32_t netId) const;

  // ---- calls ----
  /// Sends a command on an object (from its owner to the server). On the host it runs at once.
  /// False, with the guard's log line, when no client runs here; false when it cannot be sent.
  template <class... A>
  bool sendCommand(std::uint32_t netId, const Message<A...>& m, const A&... args) {
    if (!guardSend(m.kind, m.name)) return false;
    if (!encodeCall(scratch_, config_.limits, m, netId, args...)) return refuseSend(m.name);
    return sendEncodedCommand(netId, scratch_);
  }
  /// Sends a client RPC on an object to every client (the host's own included, on its next poll()).
  /// False, with the guard's log line, when no server runs here.
  template <class... A>
  bool sendRpc(std::uint32_t netId, const Message<A...>& m, const A&... args) {
    if (!guardSend(m.kind, m.name)) return false;
    if (!encodeCall(scratch_, config_.limits, m, netId, args...)) return refuseSend(m.name);
    return sendEncodedRpc(netId, scratch_);
  }
  /// Sends an already encoded call frame as it is (tests and tools: forged or broken frames).
  void sendRaw(const std::vector<std::uint8_t>& frame, std::uint8_t channel = kReliableChannel);

  // ---- transforms ----
  /// The owner's current transform of an object it has authority over; sent at sendRate (changes
  /// only, and once a second while still). Objects never given one (static pieces) send nothing.
  void setTransform(std::uint32_t netId, Vec2 position, float rotation);
  /// The next samples mark a teleport: receivers jump instead of gliding.
  void teleport(std::uint32_t netId);

  // ---- figures ----
  std::vector<ConnectionStats> connectionStats() const;
  const SessionCounters& counters() const { return counters_; }
  /// Datagrams this peer's sockets have sent (ENet's count: every kind, acknowledgements included).
  std::uint64_t datagramsSent() const;
  /// One line per connection: address, round trip, bytes per second each way.
  std::vector<std::string> statsLines() const;
  /// Seconds on this session's clock (monotonic).
  double now() const;

  /// Reports every outcome; set before host() or join().
  std::function<void(const SessionEventInfo&)> onEvent;

  /// Host: out-of-band datagrams on the game port (see kOutOfBandPrefix). Gets the bytes after the
  /// prefix and the sender's "ip:port"; a non-empty answer goes back behind the same prefix. An answer
  /// longer than the question is not sent (the port must not amplify spoofed requests). Runs inside
  /// poll().
  std::function<std::vector<std::uint8_t>(const std::uint8_t*, std::size_t, const std::string& from)>
      onOutOfBand;
  std::uint64_t outOfBandCount() const;
  /// ENet's hook on raw datagrams (internal).
  static int interceptDatagram(_ENetHost* host);

 private:
  struct Replica {
    ObjectInfo info;
    std::uint8_t epoch = 0;
    bool dirty = false;
    bool synced = false;  // its transform is synchronised (its owner has set one)
    std::uint64_t sampleSeq = 0;
    double sampleTime = 0, lastSent = -1;
    double setAt = 0;  // owner: when the transform was last set
  };
  // Who holds an ENet peer slot: ENet's connect id and the address the connection came from. The
  // id alone does not tell two apart: a client's first id follows from where its host was made in
  // memory and the second, so a client that leaves and joins again at once can bring the same one.
  struct SlotOwner {
    std::uint32_t connectId = 0, ip = 0;
    std::uint16_t port = 0;
    bool operator==(const SlotOwner&) const = default;
  };
  static SlotOwner ownerOf(const _ENetPeer* peer);
  struct Conn {
    ConnId id = 0;
    _ENetPeer* peer = nullptr;
    SlotOwner owner;  // of that peer slot, when this connection came
    std::uint32_t ip = 0;
    bool welcomed = false;
    double connectedAt = 0;
    ClockMap clock;
    double tokens = 0, refilledAt = 0, rateLoggedAt = -10;
    std::uint64_t bad = 0;
    bool notOwnerLogged = false;
    std::uint64_t bytesSent = 0, bytesReceived = 0, packetsSent = 0, packetsReceived = 0;
    void sent(std::size_t bytes) {
      bytesSent += bytes;
      ++packetsSent;
    }
  };

  bool guardSend(MsgKind kind, std::string_view name);
  bool refuseSend(std::string_view name);
  bool sendEncodedCommand(std::uint32_t netId, const std::vector<std::uint8_t>& frame);
  bool sendEncodedRpc(std::uint32_t netId, const std::vector<std::uint8_t>& frame);
  void emit(SessionEvent what, ConnId c = kLocalConnection, CloseReason r = CloseReason::None,
            std::string detail = {});

  void serviceServer();
  void serviceClient();
  void serverPacket(Conn& c, const std::uint8_t* p, std::size_t n, std::uint8_t channel);
  void clientPacket(const std::uint8_t* p, std::size_t n, std::uint8_t channel);
  void serverCall(Conn& c, const std::uint8_t* p, std::size_t n);
  void clientCall(const std::uint8_t* p, std::size_t n);
  void deliverCall(const Call& call, ConnId from);
  void serverTransforms(Conn& c, const std::uint8_t* p, std::size_t n);
  void clientTransforms(const std::uint8_t* p, std::size_t n);
  void welcome(Conn& c);
  void dropConnection(Conn& c, CloseReason r);
  void eraseConn(ConnId id);
  Replica* replica(std::uint32_t netId) const;
  void markSynced(Replica& r);
  void unlistSynced(std::uint32_t netId);
  bool authorityOver(const ObjectInfo& o) const;
  void releaseHeld();
  bool holds() const;
  void hold(Conn& c, _ENetPacket* pkt, std::uint8_t channel, std::size_t bytes);
  void spend(_ENetPacket* p);
  void connectionGone(_ENetPeer* peer);
  bool takeToken(Conn& c);
  void malformed(ConnId from, std::string_view what);
  void tick();
  void sendTransformsToServer();
  void sendTransformsToClients();
  void relayTransforms();
  void sendTo(_ENetPeer* peer, Conn* c, const std::vector<std::uint8_t>& frame, std::uint8_t channel);
  void broadcast(const std::vector<std::uint8_t>& frame, std::uint8_t channel);
  void addReplica(const ObjectInfo& info);
  void removeReplica(std::uint32_t netId);
  void removeAllReplicas();
  void despawnOwnedBy(ConnId owner);
  void finishClient(CloseReason r);
  void drain();
  void deliverLocalRpcs();
  bool serviceDue(double t);
  Conn* connOf(_ENetPeer* peer);
  bool reaches(const Conn& c) const;
  int nextEvent(_ENetHost* h, _ENetEvent& ev, bool& read);
  void flush();
  void startNetworkThread();
  void stopNetworkThread();
  void networkLoop();
  void answerOutOfBand(_ENetHost* h, const std::uint8_t* p, std::size_t n, std::uint32_t ip,
                       std::uint16_t port);
  void dropInbox(_ENetHost* h);
  void takeReads();

  SessionObserver& observer_;
  SessionConfig config_;
  // ENet's state (hosts, peers, their queues, the packets they hold) is touched under this lock:
  // by the caller's thread, and by the network thread when there is one. Taken again by the same
  // thread it is free (a call inside poll() that sends).
  mutable std::recursive_mutex enet_;
  struct NetThread;
  std::unique_ptr<NetThread> io_;
  const MessageTable& table_;
  double epoch_;

  _ENetHost* server_ = nullptr;
  _ENetHost* client_ = nullptr;
  _ENetPeer* serverPeer_ = nullptr;
  std::unique_ptr<NetSimulator> sim_;
  bool serverActive_ = false, clientActive_ = false, localClient_ = false, joining_ = false;
  bool welcomed_ = false;
  double joinStarted_ = 0, drainUntil_ = 0, clientStarted_ = 0;
  ConnId myConn_ = kLocalConnection;
  std::uint16_t port_ = 0;
  ConnId nextConn_ = 1;
  std::uint32_t nextNetId_ = 1;
  std::map<ConnId, Conn> conns_;
  int welcomedConns_ = 0;                      // of conns_; every erase goes through eraseConn()
  std::map<std::uint32_t, Replica> replicas_;  // ordered by net id: late joiners get them in order
  // The same replicas by net id, for the lookups of every frame and every sample (a room holds
  // hundreds of floor pieces).
  std::unordered_map<std::uint32_t, Replica*> index_;
  // The replicas whose transform is synchronised (the players, of hundreds of pieces), by net id:
  // only they are looked at for a tick's transforms.
  std::vector<std::pair<std::uint32_t, Replica*>> synced_;
  ClockMap serverClock_;
  std::vector<std::vector<std::uint8_t>> localRpcs_;
  // What a server sends outside poll() (the frames' calls and spawns), held for the next service:
  // given to ENet after its read, it leaves with the tick's transforms instead of in a datagram of
  // its own ahead of the read. With a network thread, all it sends.
  struct Held {
    _ENetPeer* peer;
    SlotOwner owner;  // sent only while the peer slot is still that connection's
    _ENetPacket* packet;
    std::uint8_t channel;
  };
  std::vector<Held> held_;
  static void sendHeld(std::vector<Held>& held);  // under the ENet lock
  static void dropHeld(std::vector<Held>& held);
  static bool lastOfItsPacket(const std::vector<Held>& held, std::size_t i);
  bool polling_ = false;
  std::vector<std::uint8_t> scratch_, frame_;
  std::vector<TransformEntry> entries_;
  // A server's tick, as its connections are to be sent it: made by the tick, relayed at once or by
  // the network thread before it flushes (under the ENet lock).
  struct Relay {
    struct Entry {
      ConnId owner;
      std::uint64_t seq;
      TransformEntry entry;
    };
    struct To {
      ConnId id;
      _ENetPeer* peer;
      SlotOwner owner;
    };
    struct Sent {
      std::vector<std::pair<std::uint32_t, std::uint64_t>> samples;  // by net id: the last sent of each
      std::uint64_t bytes = 0, packets = 0;
    };
    bool due = false;
    double t = 0;
    std::vector<Entry> entries;  // by net id
    std::vector<To> conns;
    std::unordered_map<ConnId, Sent> sent;
    std::vector<std::pair<std::uint32_t, std::uint64_t>> sentNow;
    std::vector<std::size_t> picked;  // of entries, for one frame
    std::vector<std::uint8_t> entryBytes, frame;
    std::vector<std::pair<std::size_t, std::size_t>> spans;  // of entries: at, length (0: not yet)
  };
  Relay relay_;
  double nextTick_ = 0, nextService_ = 0;
  Call call_;
  SlotOwner eventOwner_;  // of the peer of the event nextEvent() gave last, when it was read
  SessionCounters counters_;
  std::uint64_t outOfBand_ = 0;
};

}  // namespace eng::net
