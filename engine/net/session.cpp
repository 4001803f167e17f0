#include "engine/net/session.h"

#include <enet/enet.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include "engine/core/log.h"

namespace eng::net {

namespace {

enet_uint32 flagsFor(std::uint8_t channel) {
  return channel == kReliableChannel ? ENET_PACKET_FLAG_RELIABLE : 0;
}

constexpr double kDrainTime = 1;
constexpr double kKeepAlive = 1;       // a still object is re-sent this often
constexpr std::uint64_t kMaxBad = 64;  // malformed packets before a connection is dropped
constexpr std::size_t kMaxEntriesPerFrame = 96;

struct EnetLibrary {
  bool ok;
  EnetLibrary() : ok(enet_initialize() == 0) {}
  ~EnetLibrary() {
    if (ok) enet_deinitialize();
  }
};

bool enetReady() {
  static EnetLibrary lib;
  return lib.ok;
}

std::string addressText(const ENetAddress& a) {
  char ip[64] = "?";
  enet_address_get_host_ip(&a, ip, sizeof ip);
  return std::string(ip) + ":" + std::to_string(a.port);
}

double steadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::uint16_t stampOf(double t) { return static_cast<std::uint16_t>(static_cast<std::uint64_t>(t * 1000.0)); }

// Datagrams go out as they are; a compressed one (ENet's range coder, which earlier builds used on
// every datagram) is still read. Since what the frames queue leaves together at the network tick, a
// full room is well inside its byte budget without it, and coding and decoding every datagram was
// about a sixth of such a room's network time on the host.
std::size_t ENET_CALLBACK sendUncompressed(void*, const ENetBuffer*, std::size_t, std::size_t, enet_uint8*,
                                           std::size_t) {
  return 0;  // "not smaller": ENet sends the datagram as it is
}
std::size_t ENET_CALLBACK readCompressed(void* context, const enet_uint8* in, std::size_t inLimit,
                                         enet_uint8* out, std::size_t outLimit) {
  return enet_range_coder_decompress(context, in, inLimit, out, outLimit);
}
void ENET_CALLBACK destroyCoder(void* context) { enet_range_coder_destroy(context); }

void configureHost(ENetHost* h, const Limits& lim) {
  h->maximumPacketSize = lim.maxPacketBytes;
  h->maximumWaitingData = lim.maxWaitingData;
  ENetCompressor c{};
  c.context = enet_range_coder_create();
  if (!c.context) return;  // then compressed datagrams are dropped by ENet, as a peer without a coder would
  c.compress = sendUncompressed;
  c.decompress = readCompressed;
  c.destroy = destroyCoder;
  enet_host_compress(h, &c);
}

std::unordered_map<ENetHost*, Session*>& hostsWithHook() {
  static std::unordered_map<ENetHost*, Session*> m;
  return m;
}
// Sessions' network threads read the map while another session's caller changes it.
std::mutex& hooksLock() {
  static std::mutex m;
  return m;
}

void hook(ENetHost* h, Session* s) {
  std::lock_guard lock(hooksLock());
  if (s)
    hostsWithHook()[h] = s;
  else
    hostsWithHook().erase(h);
}

int ENET_CALLBACK interceptHook(ENetHost* h, ENetEvent*) { return Session::interceptDatagram(h); }

// ENet drops unreliable packets on purpose when it sees the round trip grow (its packet throttle).
// Transforms are a few hundred bytes a second: losing them to the throttle only makes motion jerky.
void keepUnreliablePackets(ENetPeer* p) {
  enet_peer_throttle_configure(p, ENET_PEER_PACKET_THROTTLE_INTERVAL, 2, 0);
}

enet_uint32 joinSeed() {
  static std::atomic<enet_uint32> joins{0};
  const auto ns = std::chrono::steady_clock::now().time_since_epoch().count();
  return (joins.fetch_add(1) + 1) * 0x9E3779B9u ^ static_cast<enet_uint32>(ns ^ (ns >> 32));
}

}  // namespace

int Session::interceptDatagram(_ENetHost* h) {
  const std::size_t n = h->receivedDataLength, p = sizeof kOutOfBandPrefix;
  if (n < p || std::memcmp(h->receivedData, kOutOfBandPrefix, p) != 0) return 0;  // ENet's own
  Session* s = nullptr;
  {
    std::lock_guard lock(hooksLock());
    auto it = hostsWithHook().find(h);
    if (it != hostsWithHook().end()) s = it->second;
  }
  if (!s || n - p > kMaxOutOfBand) return 1;
  s->answerOutOfBand(h, h->receivedData + p, n - p, h->receivedAddress.host, h->receivedAddress.port);
  return 1;
}

// ---------------------------------------------------------------- the network thread

namespace {
// A service of the network thread waits at most this long for a datagram: ENet's timers (resends,
// pings, a silent peer's timeout) run at its services.
constexpr int kNetworkWaitMs = 20;
// Events read but not yet taken by poll(): past this many the thread stops reading and leaves the
// datagrams to the socket (and to ENet's limits), as a caller that polls no more would.
constexpr std::size_t kMaxInbox = 4096;
constexpr std::size_t kMaxOutOfBandWaiting = 64;
// The session whose network thread runs here: a datagram ENet's hook hands over on it waits for
// poll(). (Not the std::thread's id: the caller's thread stores that while this one already runs.)
thread_local const Session* tNetworkThreadOf = nullptr;
}  // namespace

struct Session::NetThread {
  struct Read {
    ENetHost* host;
    ENetEvent event;
    SlotOwner owner;  // of the peer when it was read
  };
  struct Datagram {
    ENetHost* host;
    std::vector<std::uint8_t> bytes;
    ENetAddress from;
  };
  std::thread thread;
  std::atomic<bool> stop{false};
  int wake = -1;  // an eventfd: poll() asks for a flush, the session ends
  // Under the session's ENet lock:
  std::vector<Read> inbox, taken;  // read by the thread; taken by poll() and handled in order
  std::size_t next = 0;            // of taken
  std::vector<Datagram> outOfBand;
  std::vector<Held> outbox;        // a server's sends, given to ENet before the flush
  std::vector<ENetPacket*> spent;  // packets poll() has handled, freed here
  bool flushWanted = false;

  void forgetHandled();  // what poll() handled of `taken`
  void ring() const {
    const std::uint64_t one = 1;
    if (wake >= 0) [[maybe_unused]]
      auto r = ::write(wake, &one, sizeof one);
  }
};

void Session::startNetworkThread() {
  if (!config_.networkThread || io_) return;
  auto io = std::make_unique<NetThread>();
  io->wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (io->wake < 0) {
    logf("No network thread (eventfd failed): the network is serviced inside poll()");
    return;
  }
  io_ = std::move(io);
  io_->thread = std::thread([this] { networkLoop(); });
}

void Session::stopNetworkThread() {
  if (!io_) return;
  io_->stop = true;
  io_->ring();
  io_->thread.join();
  ::close(io_->wake);
  std::lock_guard lock(enet_);
  dropInbox(nullptr);
  io_.reset();
}

void Session::networkLoop() {
  tNetworkThreadOf = this;
  pollfd fds[3];
  while (!io_->stop) {
    nfds_t n = 0;
    {
      std::lock_guard lock(enet_);
      // With the inbox full the sockets are left alone (below): waiting on them would return at
      // once, round after round, until poll() takes the inbox.
      if (io_->inbox.size() < kMaxInbox)
        for (ENetHost* h : {server_, client_})
          if (h) fds[n++] = pollfd{h->socket, POLLIN, 0};
    }
    fds[n++] = pollfd{io_->wake, POLLIN, 0};
    // A host closed meanwhile leaves a stale descriptor here: poll() then returns at once, and the
    // next round reads the hosts again.
    ::poll(fds, n, kNetworkWaitMs);
    if (fds[n - 1].revents & POLLIN) {
      std::uint64_t count;
      [[maybe_unused]] auto r = ::read(io_->wake, &count, sizeof count);
    }
    if (io_->stop) break;
    std::lock_guard lock(enet_);
    for (ENetPacket* p : io_->spent) enet_packet_destroy(p);
    io_->spent.clear();
    sendHeld(io_->outbox);
    if (server_) relayTransforms();
    if (io_->flushWanted) {
      io_->flushWanted = false;
      if (server_) enet_host_flush(server_);
      if (client_) enet_host_flush(client_);
    }
    for (ENetHost* h : {server_, client_}) {
      if (!h) continue;
      ENetEvent ev;
      bool read = false;
      while (io_->inbox.size() < kMaxInbox) {
        // The first service reads the socket and acknowledges at once; the others take what it
        // queued (see nextEvent()).
        const int got = read ? enet_host_check_events(h, &ev) : enet_host_service(h, &ev, 0);
        read = got > 0 && ev.type == ENET_EVENT_TYPE_RECEIVE;
        if (got <= 0) break;
        io_->inbox.push_back(NetThread::Read{h, ev, ownerOf(ev.peer)});
      }
    }
  }
}

void Session::NetThread::forgetHandled() {
  taken.erase(taken.begin(), taken.begin() + static_cast<std::ptrdiff_t>(next));
  next = 0;
}

void Session::dropInbox(_ENetHost* h) {
  if (!io_) return;
  io_->forgetHandled();
  for (auto* list : {&io_->taken, &io_->inbox})
    std::erase_if(*list, [h](const NetThread::Read& r) {
      if (h && r.host != h) return false;
      if (r.event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(r.event.packet);
      return true;
    });
  std::erase_if(io_->outOfBand, [h](const NetThread::Datagram& d) { return !h || d.host == h; });
  for (ENetPacket* p : io_->spent) enet_packet_destroy(p);
  io_->spent.clear();
  if (!h || h == server_) {
    // What the thread would have given that host.
    dropHeld(io_->outbox);
    relay_.due = false;
  }
}

void Session::takeReads() {
  // What the network thread read since the last service, after what the last one left.
  io_->forgetHandled();
  io_->taken.insert(io_->taken.end(), io_->inbox.begin(), io_->inbox.end());
  io_->inbox.clear();
  std::vector<NetThread::Datagram> asked;
  asked.swap(io_->outOfBand);
  for (const auto& d : asked)
    answerOutOfBand(d.host, d.bytes.data(), d.bytes.size(), d.from.host, d.from.port);
}

int Session::nextEvent(_ENetHost* h, ENetEvent& ev, bool& read) {
  if (!io_) {
    // The first call reads the socket (ENet acknowledges what it read at once); the others take
    // what that read queued and send nothing, so that what the events cause leaves with the tick's
    // transforms, one datagram per peer, at the end of the poll. ENet stops reading at a connect or
    // a disconnect: the call after one reads on.
    const int got = read ? enet_host_check_events(h, &ev) : enet_host_service(h, &ev, 0);
    read = got > 0 && ev.type == ENET_EVENT_TYPE_RECEIVE;
    eventOwner_ = got > 0 ? ownerOf(ev.peer) : SlotOwner{};
    return got;
  }
  // What the network thread read, in order.
  auto& v = io_->taken;
  while (io_->next < v.size()) {
    const NetThread::Read& r = v[io_->next++];
    if (r.host != h) continue;  // a host closed meanwhile: dropInbox() freed its packets
    ev = r.event;
    eventOwner_ = r.owner;
    return 1;
  }
  return 0;
}

void Session::spend(_ENetPacket* p) {
  if (io_)
    io_->spent.push_back(p);
  else
    enet_packet_destroy(p);
}

void Session::flush() {
  if (io_) {
    // Everything this service sent leaves from the thread.
    io_->outbox.insert(io_->outbox.end(), held_.begin(), held_.end());
    held_.clear();
    io_->flushWanted = true;
    io_->ring();
    return;
  }
  if (server_) enet_host_flush(server_);
  if (client_) enet_host_flush(client_);
}

void Session::answerOutOfBand(_ENetHost* h, const std::uint8_t* p, std::size_t n, std::uint32_t ip,
                              std::uint16_t port) {
  if (io_ && tNetworkThreadOf == this) {
    // Read by the network thread: the answer is the caller's to give, at its next poll().
    if (io_->outOfBand.size() < kMaxOutOfBandWaiting)
      io_->outOfBand.push_back(
          NetThread::Datagram{h, std::vector<std::uint8_t>(p, p + n), ENetAddress{ip, port}});
    return;
  }
  ++outOfBand_;
  if (!onOutOfBand || !serverActive_) return;
  ENetAddress from{ip, port};
  const std::vector<std::uint8_t> answer = onOutOfBand(p, n, addressText(from));
  if (answer.empty() || answer.size() > n) return;
  std::vector<std::uint8_t> out(kOutOfBandPrefix, kOutOfBandPrefix + sizeof kOutOfBandPrefix);
  out.insert(out.end(), answer.begin(), answer.end());
  ENetBuffer buf;
  buf.data = out.data();
  buf.dataLength = out.size();
  enet_socket_send(h->socket, &from, &buf, 1);
}

std::uint64_t Session::outOfBandCount() const {
  std::lock_guard lock(enet_);
  return outOfBand_ + (io_ ? io_->outOfBand.size() : 0);
}

Session::Session(SessionObserver& observer, SessionConfig config, const MessageTable& table)
    : observer_(observer), config_(std::move(config)), table_(table), epoch_(steadySeconds()) {}

Session::~Session() {
  stopNetworkThread();
  dropHeld(held_);
  if (serverActive_) {
    for (auto& [id, c] : conns_)
      if (reaches(c)) enet_peer_disconnect_now(c.peer, static_cast<enet_uint32>(CloseReason::HostStopped));
  } else if (serverPeer_) {
    enet_peer_disconnect_now(serverPeer_, static_cast<enet_uint32>(CloseReason::Leaving));
  }
  if (server_ && !serverActive_) {
    // A stopped host whose goodbyes still wait behind unacknowledged messages: without this its
    // players would only find out by timing out.
    for (std::size_t i = 0; i < server_->peerCount; ++i)
      if (ENetPeer* p = &server_->peers[i]; p->state != ENET_PEER_STATE_DISCONNECTED)
        enet_peer_disconnect_now(p, static_cast<enet_uint32>(CloseReason::HostStopped));
  }
  if (server_) {
    hook(server_, nullptr);
    enet_host_destroy(server_);
  }
  if (client_) enet_host_destroy(client_);
}

double Session::now() const { return steadySeconds() - epoch_; }

void Session::emit(SessionEvent what, ConnId c, CloseReason r, std::string detail) {
  if (onEvent) onEvent(SessionEventInfo{what, c, r, std::move(detail)});
}

void Session::setMatch(std::string name, int size) {
  config_.matchName = std::move(name);
  config_.matchSize = size;
}

int Session::connectionCount() const {
  if (!serverActive_) return 0;
  return (localClient_ ? 1 : 0) + welcomedConns_;  // asked every frame by the room's screens
}

void Session::eraseConn(ConnId id) {
  auto it = conns_.find(id);
  if (it == conns_.end()) return;
  if (it->second.welcomed) --welcomedConns_;
  conns_.erase(it);
}

// ---------------------------------------------------------------- starting and stopping

bool Session::host(const std::string& bindAddress, std::uint16_t port, bool localClient) {
  if (active() || server_ || client_ || !enetReady()) {
    emit(SessionEvent::HostFailed, kLocalConnection, CloseReason::None, "session busy");
    return false;
  }
  std::lock_guard lock(enet_);  // a network thread left from an earlier session reads the hosts
  ENetAddress addr{};
  if (enet_address_set_host_ip(&addr, bindAddress.c_str()) != 0) {
    emit(SessionEvent::HostFailed, kLocalConnection, CloseReason::None, "bad address " + bindAddress);
    return false;
  }
  addr.port = port;
  // Room for the match and a few more, so that a full room can still say so before closing.
  const std::size_t peers = static_cast<std::size_t>(std::max(1, config_.matchSize)) + 4;
  server_ = enet_host_create(&addr, peers, kChannelCount, 0, 0);
  if (!server_) {
    logf("Could not host on {}:{}", bindAddress, port);
    emit(SessionEvent::HostFailed, kLocalConnection, CloseReason::None, "port in use");
    return false;
  }
  configureHost(server_, config_.limits);
  server_->intercept = interceptHook;
  hook(server_, this);
  server_->duplicatePeers = config_.limits.maxConnectionsPerAddress + 2;  // our own check says why first
  ENetAddress bound{};
  enet_socket_get_address(server_->socket, &bound);
  port_ = bound.port;
  serverActive_ = true;
  localClient_ = clientActive_ = localClient;
  myConn_ = kLocalConnection;
  nextTick_ = now();
  startNetworkThread();
  emit(SessionEvent::HostStarted);
  if (localClient_ && config_.playerTemplate >= 0)
    spawn(config_.playerTemplate, kLocalConnection, config_.playerSpawn, 0);
  return true;
}

bool Session::join(const std::string& address, std::uint16_t port, const SimulatorSettings* sim) {
  if (active() || server_ || client_ || !enetReady()) {
    emit(SessionEvent::ConnectFailed, kLocalConnection, CloseReason::None, "session busy");
    return false;
  }
  std::lock_guard lock(enet_);
  ENetAddress addr{};
  if (enet_address_set_host_ip(&addr, address.c_str()) != 0) {
    emit(SessionEvent::ConnectFailed, kLocalConnection, CloseReason::None, "bad address " + address);
    return false;
  }
  addr.port = port;
  if (sim) {
    sim_ = std::make_unique<NetSimulator>();
    if (!sim_->open(address, port, *sim)) {
      sim_.reset();
      emit(SessionEvent::ConnectFailed, kLocalConnection, CloseReason::None, "simulator");
      return false;
    }
    enet_address_set_host_ip(&addr, "127.0.0.1");
    addr.port = sim_->port();
  }
  client_ = enet_host_create(nullptr, 1, kChannelCount, 0, 0);
  if (!client_) {
    emit(SessionEvent::ConnectFailed, kLocalConnection, CloseReason::None, "no socket");
    return false;
  }
  configureHost(client_, config_.limits);
  // ENet seeds a host's connect ids from where the host sits in memory and the second: a client
  // that left and joins again at once would bring its last id. A count and the clock make each
  // join's its own.
  client_->randomSeed ^= joinSeed();
  serverPeer_ = enet_host_connect(client_, &addr, kChannelCount, 0);
  if (!serverPeer_) {
    enet_host_destroy(client_);
    client_ = nullptr;
    emit(SessionEvent::ConnectFailed, kLocalConnection, CloseReason::None, "connect");
    return false;
  }
  joining_ = true;
  welcomed_ = false;
  joinStarted_ = now();
  startNetworkThread();
  return true;
}

void Session::raiseAddressLimit(std::size_t n) {
  std::lock_guard lock(enet_);
  if (n <= config_.limits.maxConnectionsPerAddress) return;
  config_.limits.maxConnectionsPerAddress = n;
  if (server_) server_->duplicatePeers = n + 2;  // our own check says why first
}

void Session::stopHost() {
  if (!serverActive_) {
    if (clientActive_ || joining_) disconnect();
    return;
  }
  std::lock_guard lock(enet_);
  // "Later": the goodbye follows what is still queued for each client (the last RPCs of a race,
  // a win sent just before stopping). A plain disconnect drops the queue, and a client that gets
  // the goodbye in the same datagram as those messages drops them too.
  releaseHeld();
  for (auto& [id, c] : conns_)
    if (reaches(c)) enet_peer_disconnect_later(c.peer, static_cast<enet_uint32>(CloseReason::HostStopped));
  enet_host_flush(server_);
  conns_.clear();
  welcomedConns_ = 0;
  removeAllReplicas();
  serverActive_ = false;
  const bool hadClient = localClient_;
  localClient_ = clientActive_ = false;
  localRpcs_.clear();
  drainUntil_ = now() + kDrainTime;
  if (hadClient) emit(SessionEvent::Disconnected, kLocalConnection, CloseReason::HostStopped, "host stopped");
}

void Session::disconnectAllClients() {
  if (!serverActive_) return;
  std::lock_guard lock(enet_);
  releaseHeld();
  std::vector<ConnId> ids;
  for (auto& [id, c] : conns_) ids.push_back(id);
  for (ConnId id : ids) {
    auto it = conns_.find(id);
    if (it == conns_.end()) continue;
    if (reaches(it->second))
      enet_peer_disconnect_later(it->second.peer, static_cast<enet_uint32>(CloseReason::HostStopped));
    const bool was = it->second.welcomed;
    eraseConn(id);
    despawnOwnedBy(id);
    if (was) emit(SessionEvent::ClientDisconnected, id, CloseReason::HostStopped);
  }
  enet_host_flush(server_);
}

void Session::disconnect() {
  if (serverActive_) {
    stopHost();
    return;
  }
  if (!serverPeer_ || (!clientActive_ && !joining_)) return;
  std::lock_guard lock(enet_);
  enet_peer_disconnect_later(serverPeer_, static_cast<enet_uint32>(CloseReason::Leaving));
  enet_host_flush(client_);
  drainUntil_ = now() + kDrainTime;
  finishClient(CloseReason::Leaving);
}

void Session::finishClient(CloseReason r) {
  const bool wasConnected = clientActive_;
  const bool wasJoining = joining_ && !clientActive_;
  clientActive_ = joining_ = false;
  removeAllReplicas();
  if (wasConnected)
    emit(SessionEvent::Disconnected, myConn_, r, closeReasonText(r));
  else if (wasJoining)
    emit(SessionEvent::ConnectFailed, kLocalConnection, r, closeReasonText(r));
}

// ---------------------------------------------------------------- polling

void Session::poll() {
  polling_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{polling_};
  if (sim_) sim_->pump(now());
  if (!serviceDue(now())) {
    deliverLocalRpcs();
    return;
  }
  std::lock_guard lock(enet_);
  if (io_) takeReads();
  // A client's transforms are its own: queued first, they leave in the datagram that also carries
  // its commands, ahead of the read. A server's carry what it reads, so its tick comes after.
  const bool joined = !server_ && clientActive_;
  if (joined) tick();
  if (server_) serviceServer();
  if (client_) serviceClient();
  deliverLocalRpcs();
  if (!joined) tick();
  drain();
  flush();
  if (sim_) sim_->pump(now());
}

bool Session::serviceDue(double t) {
  if (config_.serviceRate <= 0 || joining_ || closing()) return true;
  if (t < nextService_) return false;
  const double interval = 1.0 / config_.serviceRate;
  nextService_ = std::max(nextService_ + interval, t - interval);  // no burst after a stall
  return true;
}

void Session::deliverLocalRpcs() {
  if (!serverActive_ || !localClient_ || localRpcs_.empty()) return;
  // Client RPCs the host sent reach its own client after it has acted on them itself.
  std::vector<std::vector<std::uint8_t>> due;
  due.swap(localRpcs_);
  for (const auto& f : due)
    if (decodeCall(f.data(), f.size(), table_, config_.limits, call_) == DecodeResult::Ok)
      deliverCall(call_, kLocalConnection);
}

void Session::drain() {
  // After stopping, keep servicing until the goodbyes went out (or a second passed), then close.
  if (server_ && !serverActive_ && (now() >= drainUntil_ || server_->connectedPeers == 0)) {
    hook(server_, nullptr);
    dropInbox(server_);
    enet_host_destroy(server_);
    server_ = nullptr;
  }
  if (client_ && !clientActive_ && !joining_ &&
      (now() >= drainUntil_ || !serverPeer_ || serverPeer_->state == ENET_PEER_STATE_DISCONNECTED)) {
    dropInbox(client_);
    enet_host_destroy(client_);
    client_ = nullptr;
    serverPeer_ = nullptr;
    sim_.reset();
  }
}

bool Session::reaches(const Conn& c) const {
  // Read on the network thread, a connection's events can be handled after its peer slot went to
  // a newer connection: nothing meant for the old one may reach (or close) the new one.
  return c.peer && ownerOf(c.peer) == c.owner;
}

Session::SlotOwner Session::ownerOf(const _ENetPeer* peer) {
  if (!peer) return {};
  return SlotOwner{peer->connectID, peer->address.host, peer->address.port};
}

Session::Conn* Session::connOf(_ENetPeer* peer) {
  if (!peer || !peer->data) return nullptr;
  const ConnId id = static_cast<ConnId>(reinterpret_cast<std::uintptr_t>(peer->data));
  auto it = conns_.find(id);
  return it == conns_.end() ? nullptr : &it->second;
}

void Session::serviceServer() {
  ENetEvent ev;
  bool read = false, released = false;
  while (server_) {
    const int got = nextEvent(server_, ev, read);
    if (!released) {
      // ENet has sent and read: what the frames since the last service queued now goes with the
      // tick, ahead of what the events cause (with a network thread it all goes from the thread).
      released = true;
      if (!io_) releaseHeld();
    }
    if (got <= 0) break;
    switch (ev.type) {
      case ENET_EVENT_TYPE_CONNECT: {
        // Read on the network thread, a connection can have come and gone before this is handled,
        // its slot taken by the next one: that one's own connect follows, and nothing here may
        // refuse or close it on the old one's behalf (its disconnect follows too).
        if (ownerOf(ev.peer) != eventOwner_) break;
        if (!serverActive_) {
          enet_peer_disconnect_now(ev.peer, static_cast<enet_uint32>(CloseReason::HostStopped));
          break;
        }
        std::size_t fromSame = 0;
        for (auto& [id, c] : conns_) fromSame += c.ip == ev.peer->address.host ? 1 : 0;
        if (fromSame >= config_.limits.maxConnectionsPerAddress) {
          ++counters_.refused;
          logf("Refused a connection from {}: too many from that address", addressText(ev.peer->address));
          enet_peer_disconnect_later(ev.peer, static_cast<enet_uint32>(CloseReason::TooManyFromAddress));
          ev.peer->data = nullptr;
          break;
        }
        keepUnreliablePackets(ev.peer);
        Conn c;
        c.id = nextConn_++;
        c.peer = ev.peer;
        c.owner = eventOwner_;
        c.ip = ev.peer->address.host;
        c.connectedAt = c.refilledAt = now();
        c.tokens = config_.limits.messageBurst;
        ev.peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(c.id));
        conns_.emplace(c.id, std::move(c));
        break;
      }
      case ENET_EVENT_TYPE_RECEIVE: {
        if (Conn* c = connOf(ev.peer); c && serverActive_) {
          c->bytesReceived += ev.packet->dataLength;
          ++c->packetsReceived;
          serverPacket(*c, ev.packet->data, ev.packet->dataLength, ev.channelID);
        }
        spend(ev.packet);
        break;
      }
      case ENET_EVENT_TYPE_DISCONNECT:
        connectionGone(ev.peer);
        break;
      case ENET_EVENT_TYPE_NONE:
        break;
    }
  }
  if (!serverActive_) return;
  // Connections that never introduced themselves are closed.
  const double t = now();
  for (auto& [id, c] : conns_)
    if (!c.welcomed && t - c.connectedAt > config_.limits.handshakeTimeout) {
      logf("Connection {} sent no hello in time", id);
      ++counters_.refused;
      if (reaches(c)) enet_peer_disconnect_later(c.peer, static_cast<enet_uint32>(CloseReason::BadHandshake));
      c.connectedAt = t + 1e9;  // once
    }
}

void Session::connectionGone(_ENetPeer* peer) {
  Conn* c = connOf(peer);
  peer->data = nullptr;
  if (!c) return;
  const ConnId id = c->id;
  const bool was = c->welcomed;
  eraseConn(id);
  despawnOwnedBy(id);
  if (was) emit(SessionEvent::ClientDisconnected, id);
}

void Session::dropConnection(Conn& c, CloseReason r) {
  logf("Dropping connection {}: {}", c.id, closeReasonText(r));
  if (reaches(c)) {
    enet_peer_disconnect_later(c.peer, static_cast<enet_uint32>(r));
    c.peer->data = nullptr;
  }
  const ConnId id = c.id;
  const bool was = c.welcomed;
  eraseConn(id);
  despawnOwnedBy(id);
  if (was) emit(SessionEvent::ClientDisconnected, id, r);
}

void Session::serviceClient() {
  ENetEvent ev;
  bool read = false;
  while (client_ && nextEvent(client_, ev, read) > 0) {
    switch (ev.type) {
      case ENET_EVENT_TYPE_CONNECT: {
        if (!joining_) break;
        keepUnreliablePackets(ev.peer);
        std::vector<std::uint8_t> f;
        writeHello(f, Hello{});
        sendTo(serverPeer_, nullptr, f, kReliableChannel);
        break;
      }
      case ENET_EVENT_TYPE_RECEIVE:
        if (joining_ || clientActive_) clientPacket(ev.packet->data, ev.packet->dataLength, ev.channelID);
        spend(ev.packet);
        break;
      case ENET_EVENT_TYPE_DISCONNECT: {
        const auto r = static_cast<CloseReason>(ev.data);
        serverPeer_ = nullptr;
        if (clientActive_ || joining_) {
          if (clientActive_) logf("Disconnected from the server: {}", closeReasonText(r));
          finishClient(r);
        }
        break;
      }
      case ENET_EVENT_TYPE_NONE:
        break;
    }
  }
  if (joining_ && !clientActive_ && now() - joinStarted_ > config_.connectTimeout) {
    logf("Could not connect: no answer");
    if (serverPeer_) enet_peer_reset(serverPeer_);
    serverPeer_ = nullptr;
    finishClient(CloseReason::None);
  }
}

// ---------------------------------------------------------------- packets: server side

bool Session::takeToken(Conn& c) {
  const double t = now();
  c.tokens = std::min(config_.limits.messageBurst,
                      c.tokens + (t - c.refilledAt) * config_.limits.maxMessagesPerSecond);
  c.refilledAt = t;
  if (c.tokens >= 1) {
    c.tokens -= 1;
    return true;
  }
  ++counters_.rateLimited;
  if (t - c.rateLoggedAt > 1) {
    logf("Connection {} sends too fast; messages dropped", c.id);
    c.rateLoggedAt = t;
  }
  return false;
}

void Session::malformed(ConnId from, std::string_view what) {
  ++counters_.malformed;
  // One line for the first and then every hundredth: a flood must not flood the log too.
  if (counters_.malformed == 1 || counters_.malformed % 100 == 0)
    logf("Dropped a malformed {} from connection {} ({} so far)", what, from, counters_.malformed);
}

void Session::serverPacket(Conn& c, const std::uint8_t* p, std::size_t n, std::uint8_t channel) {
  if (n == 0) return malformed(c.id, "packet");
  const auto frame = static_cast<Frame>(p[0]);
  if (!c.welcomed) {
    Hello h;
    if (channel != kReliableChannel || !readHello(p, n, h) || h.magic != kProtocolMagic ||
        h.version != kProtocolVersion) {
      ++counters_.refused;
      logf("Refused connection {}: bad hello", c.id);
      if (reaches(c)) {
        enet_peer_disconnect_later(c.peer, static_cast<enet_uint32>(CloseReason::BadHandshake));
        c.peer->data = nullptr;
      }
      eraseConn(c.id);
      return;
    }
    if (connectionCount() >= config_.matchSize) {
      ++counters_.refused;
      logf("Refused connection {}: the room is full", c.id);
      if (reaches(c)) {
        enet_peer_disconnect_later(c.peer, static_cast<enet_uint32>(CloseReason::RoomFull));
        c.peer->data = nullptr;
      }
      eraseConn(c.id);
      return;
    }
    welcome(c);
    return;
  }
  if (!takeToken(c)) return;
  bool bad = false;
  if (channel == kTransformChannel && frame == Frame::Transforms) {
    serverTransforms(c, p, n);
  } else if (channel == kReliableChannel && (frame == Frame::Command || frame == Frame::ClientRpc)) {
    serverCall(c, p, n);
  } else {
    bad = true;
  }
  if (bad) malformed(c.id, "packet");
  // A connection that keeps sending garbage is closed.
  if (auto it = conns_.find(c.id); it != conns_.end() && bad && ++it->second.bad > kMaxBad)
    dropConnection(it->second, CloseReason::Misbehaving);
}

void Session::welcome(Conn& c) {
  c.welcomed = true;
  ++welcomedConns_;
  std::vector<std::uint8_t> f;
  writeWelcome(f, Welcome{c.id, static_cast<std::uint32_t>(config_.matchSize), config_.matchName});
  sendTo(c.peer, &c, f, kReliableChannel);
  // A late joiner gets every object that exists, in the order they were made.
  for (const auto& [id, r] : replicas_) {
    writeSpawn(f, SpawnInfo{id, static_cast<std::uint32_t>(r.info.templateId), r.info.owner, r.info.position,
                            r.info.rotation});
    sendTo(c.peer, &c, f, kReliableChannel);
  }
  const ConnId id = c.id;
  emit(SessionEvent::ClientConnected, id);
  if (config_.playerTemplate >= 0 && conns_.count(id))
    spawn(config_.playerTemplate, id, config_.playerSpawn, 0);
}

void Session::serverCall(Conn& c, const std::uint8_t* p, std::size_t n) {
  const DecodeResult res = decodeCall(p, n, table_, config_.limits, call_);
  if (res != DecodeResult::Ok) return malformed(c.id, "call");
  const MessageDecl& decl = *call_.decl;
  if (decl.kind == MsgKind::ClientRpc) {
    ++counters_.wrongSide;
    if (!localClient_)
      logf("RPC {} called on server.", decl.name);
    else
      logf("RPC {} from connection {} dropped: only the server sends client RPCs", decl.name, c.id);
    return;
  }
  const Replica* r = replica(call_.netId);
  if (!r) {
    ++counters_.noObject;
    logf("Command {} for unknown object {} dropped", decl.name, call_.netId);
    return;
  }
  if (r->info.owner != c.id) {
    ++counters_.notOwner;
    logf("Command {} on object {} from connection {} dropped: not its owner", decl.name, call_.netId, c.id);
    return;
  }
  deliverCall(call_, c.id);
}

void Session::deliverCall(const Call& call, ConnId from) {
  const Replica* r = replica(call.netId);
  if (!r) {
    ++counters_.noObject;
    logf("{} for unknown object {} dropped", call.decl->name, call.netId);
    return;
  }
  if (!table_.hasClass(call.decl->className) || !observer_.hasScript(r->info, call.decl->className)) {
    ++counters_.noScript;
    logf("Found no script {} for {} on object {}; dropped", call.decl->className, call.decl->name,
         call.netId);
    return;
  }
  observer_.callReceived(r->info, call, from);
}

void Session::serverTransforms(Conn& c, const std::uint8_t* p, std::size_t n) {
  std::uint16_t stamp = 0;
  if (!readTransforms(p, n, kMaxEntriesPerFrame, stamp, entries_)) return malformed(c.id, "transform");
  const double arrival = now();
  const double taken = c.clock.toLocal(stamp, arrival);
  for (const auto& e : entries_) {
    Replica* found = replica(e.netId);
    if (!found) continue;  // gone meanwhile
    Replica& r = *found;
    if (r.info.owner != c.id) {
      ++counters_.notOwner;
      if (!c.notOwnerLogged)
        logf("Transform of object {} from connection {} dropped: not its owner", e.netId, c.id);
      c.notOwnerLogged = true;
      continue;
    }
    const double t = taken - e.ageMs / 1000.0;
    if (t <= r.sampleTime && r.sampleSeq > 0) continue;
    r.info.position = e.position;
    r.info.rotation = e.rotation;
    r.epoch = e.epoch;
    r.sampleTime = t;
    markSynced(r);
    ++r.sampleSeq;
    if (localClient_) observer_.transformReceived(r.info, t, arrival, e.position, e.rotation, e.epoch);
  }
}

// ---------------------------------------------------------------- packets: client side

void Session::clientPacket(const std::uint8_t* p, std::size_t n, std::uint8_t channel) {
  if (n == 0) return malformed(kLocalConnection, "packet");
  const auto frame = static_cast<Frame>(p[0]);
  if (!clientActive_) {
    Welcome w;
    if (channel != kReliableChannel || !readWelcome(p, n, config_.limits, w)) {
      logf("The server's welcome is malformed; leaving");
      ++counters_.malformed;
      if (serverPeer_) enet_peer_disconnect(serverPeer_, static_cast<enet_uint32>(CloseReason::BadHandshake));
      drainUntil_ = now() + kDrainTime;
      finishClient(CloseReason::BadHandshake);
      return;
    }
    myConn_ = w.connectionId;
    config_.matchName = w.matchName;
    config_.matchSize = static_cast<int>(w.matchSize);
    joining_ = false;
    clientActive_ = true;
    clientStarted_ = now();
    nextTick_ = now();
    emit(SessionEvent::Connected, myConn_);
    return;
  }
  switch (frame) {
    case Frame::Spawn: {
      SpawnInfo s;
      if (!readSpawn(p, n, s) || replicas_.count(s.netId)) return malformed(kLocalConnection, "spawn");
      addReplica(ObjectInfo{s.netId, static_cast<int>(s.templateId), s.owner, s.position, s.rotation});
      return;
    }
    case Frame::Despawn: {
      std::uint32_t id = 0;
      if (!readDespawn(p, n, id)) return malformed(kLocalConnection, "despawn");
      removeReplica(id);
      return;
    }
    case Frame::Transforms:
      if (channel == kTransformChannel) return clientTransforms(p, n);
      break;
    case Frame::Command:
    case Frame::ClientRpc:
      if (channel == kReliableChannel) return clientCall(p, n);
      break;
    default:
      break;
  }
  malformed(kLocalConnection, "packet");
}

void Session::clientCall(const std::uint8_t* p, std::size_t n) {
  if (decodeCall(p, n, table_, config_.limits, call_) != DecodeResult::Ok)
    return malformed(kLocalConnection, "call");
  if (call_.decl->kind == MsgKind::Command) {
    ++counters_.wrongSide;
    logf("Command {} called on client.", call_.decl->name);
    return;
  }
  deliverCall(call_, kLocalConnection);
}

void Session::clientTransforms(const std::uint8_t* p, std::size_t n) {
  std::uint16_t stamp = 0;
  if (!readTransforms(p, n, kMaxEntriesPerFrame, stamp, entries_))
    return malformed(kLocalConnection, "transform");
  const double arrival = now();
  const double snap = serverClock_.toLocal(stamp, arrival);
  for (const auto& e : entries_) {
    Replica* found = replica(e.netId);
    if (!found || found->info.owner == myConn_) continue;
    Replica& r = *found;
    const double t = snap - e.ageMs / 1000.0;
    r.info.position = e.position;
    r.info.rotation = e.rotation;
    observer_.transformReceived(r.info, t, arrival, e.position, e.rotation, e.epoch);
  }
}

// ---------------------------------------------------------------- objects

std::uint32_t Session::spawn(int templateId, ConnId owner, Vec2 position, float rotation) {
  if (!serverActive_ || templateId < 0 || nextNetId_ > kMaxNetId) return 0;
  const std::uint32_t id = nextNetId_++;
  ObjectInfo info{id, templateId, owner, position, rotation};
  std::vector<std::uint8_t> f;
  writeSpawn(f, SpawnInfo{id, static_cast<std::uint32_t>(templateId), owner, position, rotation});
  broadcast(f, kReliableChannel);
  addReplica(info);
  return id;
}

void Session::despawn(std::uint32_t netId) {
  if (!serverActive_ || !replicas_.count(netId)) return;
  std::vector<std::uint8_t> f;
  writeDespawn(f, netId);
  broadcast(f, kReliableChannel);
  removeReplica(netId);
}

void Session::despawnOwnedBy(ConnId owner) {
  std::vector<std::uint32_t> ids;
  for (const auto& [id, r] : replicas_)
    if (r.info.owner == owner) ids.push_back(id);
  for (auto id : ids) despawn(id);
}

void Session::addReplica(const ObjectInfo& info) {
  Replica r;
  r.info = info;
  if (auto was = replicas_.find(info.netId); was != replicas_.end() && was->second.synced)
    unlistSynced(info.netId);
  Replica& placed = replicas_[info.netId] = r;
  index_[info.netId] = &placed;
  observer_.objectSpawned(info);
}

void Session::removeReplica(std::uint32_t netId) {
  auto it = replicas_.find(netId);
  if (it == replicas_.end()) return;
  const ObjectInfo info = it->second.info;
  if (it->second.synced) unlistSynced(netId);
  index_.erase(netId);
  replicas_.erase(it);
  observer_.objectDespawned(info);
}

void Session::removeAllReplicas() {
  while (!replicas_.empty()) removeReplica(replicas_.rbegin()->first);
}

void Session::unlistSynced(std::uint32_t netId) {
  auto at = std::lower_bound(synced_.begin(), synced_.end(), netId,
                             [](const auto& e, std::uint32_t id) { return e.first < id; });
  if (at != synced_.end() && at->first == netId) synced_.erase(at);
}

void Session::markSynced(Replica& r) {
  if (r.synced) return;
  r.synced = true;
  const std::uint32_t id = r.info.netId;
  auto at = std::lower_bound(synced_.begin(), synced_.end(), id,
                             [](const auto& e, std::uint32_t x) { return e.first < x; });
  synced_.insert(at, {id, &r});
}

Session::Replica* Session::replica(std::uint32_t netId) const {
  auto it = index_.find(netId);
  return it == index_.end() ? nullptr : it->second;
}

const ObjectInfo* Session::object(std::uint32_t netId) const {
  const Replica* r = replica(netId);
  return r ? &r->info : nullptr;
}

std::vector<ObjectInfo> Session::objects() const {
  std::vector<ObjectInfo> out;
  for (const auto& [id, r] : replicas_) out.push_back(r.info);
  return out;
}

bool Session::hasAuthority(std::uint32_t netId) const {
  const Replica* r = replica(netId);
  return r && authorityOver(r->info);
}

bool Session::authorityOver(const ObjectInfo& o) const {
  if (o.owner == kServerOwned) return serverActive_;
  return clientActive_ && o.owner == myConn_;
}

// ---------------------------------------------------------------- calls

bool Session::guardSend(MsgKind kind, std::string_view name) {
  if (kind == MsgKind::ClientRpc && !serverActive_) {
    logf("RPC Function {} called on client.", name);
    return false;
  }
  if (kind == MsgKind::Command && !clientActive_) {
    logf("Command function {} called on server.", name);
    return false;
  }
  return true;
}

bool Session::refuseSend(std::string_view name) {
  logf("{} not sent: an argument is over the network limits", name);
  return false;
}

bool Session::sendEncodedCommand(std::uint32_t netId, const std::vector<std::uint8_t>& frame) {
  if (serverActive_) {
    // The host's own commands run at once, through the same checks as a remote one.
    if (decodeCall(frame.data(), frame.size(), table_, config_.limits, call_) != DecodeResult::Ok)
      return false;
    const ObjectInfo* o = object(netId);
    if (o && o->owner != kLocalConnection && o->owner != kServerOwned) {
      ++counters_.notOwner;
      logf("Command {} on object {} from connection {} dropped: not its owner", call_.decl->name, netId,
           kLocalConnection);
      return false;
    }
    deliverCall(call_, kLocalConnection);
    return true;
  }
  if (!serverPeer_) return false;
  sendTo(serverPeer_, nullptr, frame, kReliableChannel);
  return true;
}

bool Session::sendEncodedRpc(std::uint32_t netId, const std::vector<std::uint8_t>& frame) {
  if (!replicas_.count(netId)) return false;
  broadcast(frame, kReliableChannel);
  if (localClient_) localRpcs_.push_back(frame);
  return true;
}

void Session::sendRaw(const std::vector<std::uint8_t>& frame, std::uint8_t channel) {
  if (serverPeer_ && (clientActive_ || joining_)) sendTo(serverPeer_, nullptr, frame, channel);
  if (serverActive_) broadcast(frame, channel);
}

bool Session::holds() const {
  // With a network thread every send of a server waits for the thread, which gives it to ENet just
  // before it flushes.
  return serverActive_ && (!polling_ || io_);
}

void Session::hold(Conn& c, _ENetPacket* pkt, std::uint8_t channel, std::size_t bytes) {
  held_.push_back(Held{c.peer, c.owner, pkt, channel});
  c.sent(bytes);
}

void Session::sendTo(_ENetPeer* peer, Conn* c, const std::vector<std::uint8_t>& frame, std::uint8_t channel) {
  ENetPacket* pkt = enet_packet_create(frame.data(), frame.size(), flagsFor(channel));
  if (!pkt) return;
  if (c && holds()) return hold(*c, pkt, channel, frame.size());
  std::lock_guard lock(enet_);
  if ((c && !reaches(*c)) || enet_peer_send(peer, channel, pkt) != 0) {
    enet_packet_destroy(pkt);
    return;
  }
  if (c) c->sent(frame.size());
}

void Session::sendHeld(std::vector<Held>& held) {
  // A connection gone meanwhile is skipped: ENet would have dropped its queue too.
  for (const Held& h : held)
    if (ownerOf(h.peer) == h.owner) enet_peer_send(h.peer, h.channel, h.packet);
  // One that no connection took is freed (ENet frees the others once they are sent).
  for (std::size_t i = 0; i < held.size(); ++i)
    if (lastOfItsPacket(held, i) && held[i].packet->referenceCount == 0) enet_packet_destroy(held[i].packet);
  held.clear();
}

bool Session::lastOfItsPacket(const std::vector<Held>& held, std::size_t i) {
  // A packet is held once for each connection it goes to, one entry after the other.
  return i + 1 == held.size() || held[i + 1].packet != held[i].packet;
}

void Session::dropHeld(std::vector<Held>& held) {
  for (std::size_t i = 0; i < held.size(); ++i)
    if (lastOfItsPacket(held, i)) enet_packet_destroy(held[i].packet);
  held.clear();
}

void Session::releaseHeld() {
  std::lock_guard lock(enet_);
  if (io_) sendHeld(io_->outbox);  // what the thread has not sent yet goes first
  sendHeld(held_);
}

std::uint64_t Session::datagramsSent() const {
  std::lock_guard lock(enet_);
  return (server_ ? server_->totalSentPackets : 0) + (client_ ? client_->totalSentPackets : 0);
}

void Session::broadcast(const std::vector<std::uint8_t>& frame, std::uint8_t channel) {
  // One packet for every connection (ENet counts who holds it): a full room's host made and freed
  // 14 copies of each RPC.
  ENetPacket* pkt = nullptr;
  std::unique_lock lock(enet_, std::defer_lock);
  for (auto& [id, c] : conns_) {
    if (!c.welcomed) continue;
    if (!pkt) pkt = enet_packet_create(frame.data(), frame.size(), flagsFor(channel));
    if (!pkt) return;
    if (holds()) {
      hold(c, pkt, channel, frame.size());
      continue;
    }
    if (!lock.owns_lock()) lock.lock();
    if (!reaches(c) || enet_peer_send(c.peer, channel, pkt) != 0) continue;
    c.sent(frame.size());
  }
  const bool held = !held_.empty() && held_.back().packet == pkt;
  if (pkt && !held && pkt->referenceCount == 0) enet_packet_destroy(pkt);
}

// ---------------------------------------------------------------- transforms

void Session::setTransform(std::uint32_t netId, Vec2 position, float rotation) {
  Replica* found = replica(netId);
  if (!found || !authorityOver(found->info)) return;
  Replica& r = *found;
  if (r.info.position == position && r.info.rotation == rotation) return;
  r.info.position = position;
  r.info.rotation = rotation;
  r.setAt = now();
  r.dirty = true;
  markSynced(r);
}

void Session::teleport(std::uint32_t netId) {
  Replica* r = replica(netId);
  if (!r || !authorityOver(r->info)) return;
  r->epoch = static_cast<std::uint8_t>((r->epoch + 1) & 3u);
  r->dirty = true;
  markSynced(*r);
}

void Session::tick() {
  if (!serverActive_ && !clientActive_) return;
  const double t = now();
  // Serviced at its own rate, a tick that falls due just after a service waits for the next one
  // instead of going out alone in the frame after.
  const double early = config_.serviceRate > 0 ? 0.5 / config_.serviceRate : 0.0;
  if (t < nextTick_ - early) return;
  const double interval = 1.0 / std::max(1.0, config_.sendRate);
  nextTick_ = std::max(nextTick_ + interval, t - interval);  // no burst after a stall
  if (serverActive_)
    sendTransformsToClients();
  else
    sendTransformsToServer();
}

void Session::sendTransformsToServer() {
  if (!serverPeer_) return;
  const double t = now();
  entries_.clear();
  for (auto& [id, r] : replicas_) {
    // Only objects whose owner moves them take part: a still floor piece costs nothing.
    if (r.info.owner != myConn_ || !r.synced) continue;
    if (!r.dirty && t - r.lastSent < kKeepAlive) continue;
    // Stamped with when the owner set it, not when the tick sends it: frame times vary. A still
    // object's repeat is a fresh sample.
    const double age = r.dirty ? std::clamp((t - r.setAt) * 1000.0, 0.0, 255.0) : 0.0;
    r.dirty = false;
    r.lastSent = t;
    entries_.push_back(
        TransformEntry{id, r.epoch, static_cast<std::uint8_t>(age), r.info.position, r.info.rotation});
  }
  if (entries_.empty()) return;
  writeTransforms(frame_, stampOf(t), entries_);
  sendTo(serverPeer_, nullptr, frame_, kTransformChannel);
}

void Session::sendTransformsToClients() {
  const double t = now();
  // The server's own objects (and the host's) are sampled now. Those with a sample are the moving
  // ones (in a room, a player each among hundreds of still floor pieces): only they are relayed.
  Relay& out = relay_;
  out.t = t;
  out.entries.clear();
  for (auto& [id, rp] : synced_) {
    Replica& r = *rp;
    const bool local = r.info.owner == kServerOwned || (localClient_ && r.info.owner == kLocalConnection);
    if (local && r.synced && (r.dirty || t - r.sampleTime >= kKeepAlive)) {
      // A still object is re-sent as a fresh sample; a moved one as of when it was set.
      r.sampleTime = r.dirty && r.setAt > r.sampleTime ? r.setAt : t;
      r.dirty = false;
      ++r.sampleSeq;
    }
    if (r.sampleSeq == 0) continue;
    const double age = std::clamp((t - r.sampleTime) * 1000.0, 0.0, 255.0);
    out.entries.push_back(Relay::Entry{
        r.info.owner, r.sampleSeq,
        TransformEntry{id, r.epoch, static_cast<std::uint8_t>(age), r.info.position, r.info.rotation}});
  }
  out.conns.clear();
  for (auto& [cid, c] : conns_)
    if (c.welcomed) out.conns.push_back(Relay::To{cid, c.peer, c.owner});
  out.due = true;
  // With a network thread, the frames are made and given to ENet there, before it flushes.
  if (!io_) relayTransforms();
}

void Session::relayTransforms() {
  Relay& r = relay_;
  if (!r.due) return;
  r.due = false;
  // An object's entry is the same in every connection's frame of this tick: it is encoded once,
  // when a first connection needs it, and copied into the others. Entries that lie one after the
  // other there (most of a connection's: they are encoded in the order the first one needs them)
  // are copied as one run.
  const std::size_t m = r.entries.size();
  r.entryBytes.clear();
  r.spans.assign(m, {0, 0});
  auto sendPicked = [&](const Relay::To& to) {
    auto& f = r.frame;
    writeTransformsHead(f, stampOf(r.t), r.picked.size());
    std::size_t runAt = 0, runEnd = 0;
    auto copyRun = [&] {
      f.insert(f.end(), r.entryBytes.begin() + static_cast<std::ptrdiff_t>(runAt),
               r.entryBytes.begin() + static_cast<std::ptrdiff_t>(runEnd));
    };
    for (const std::size_t k : r.picked) {
      auto& [at, length] = r.spans[k];
      if (length == 0) {
        at = r.entryBytes.size();
        writeTransformEntry(r.entryBytes, r.entries[k].entry);
        length = r.entryBytes.size() - at;
      }
      if (at != runEnd) {
        copyRun();
        runAt = at;
      }
      runEnd = at + length;
    }
    copyRun();
    r.picked.clear();
    // A connection gone meanwhile is skipped (its peer slot may be another's by now).
    if (ownerOf(to.peer) != to.owner) return;
    ENetPacket* pkt = enet_packet_create(f.data(), f.size(), flagsFor(kTransformChannel));
    if (!pkt) return;
    if (enet_peer_send(to.peer, kTransformChannel, pkt) != 0) {
      enet_packet_destroy(pkt);
      return;
    }
    auto& sent = r.sent[to.id];
    sent.bytes += f.size();
    ++sent.packets;
  };
  for (const Relay::To& to : r.conns) {
    auto& last = r.sent[to.id].samples;
    r.picked.clear();
    // Both lists go by net id: what this connection was last sent is read in step, and what it
    // has now been sent replaces it (objects gone since drop out).
    r.sentNow.resize(m);
    std::size_t now = 0;
    const auto* was = last.data();
    const auto* const wasEnd = was + last.size();
    for (std::size_t k = 0; k < m; ++k) {
      const Relay::Entry& e = r.entries[k];
      if (e.owner == to.id) continue;
      const std::uint32_t id = e.entry.netId;
      while (was != wasEnd && was->first < id) ++was;
      r.sentNow[now++] = {id, e.seq};
      if (was != wasEnd && was->first == id && was->second == e.seq) continue;  // sent already
      r.picked.push_back(k);
      if (r.picked.size() == kMaxEntriesPerFrame) sendPicked(to);
    }
    if (!r.picked.empty()) sendPicked(to);
    r.sentNow.resize(now);
    last.swap(r.sentNow);
  }
  // Connections gone since are forgotten.
  if (r.sent.size() > r.conns.size())
    std::erase_if(r.sent, [&](const auto& kv) {
      return std::none_of(r.conns.begin(), r.conns.end(),
                          [&](const Relay::To& to) { return to.id == kv.first; });
    });
}

// ---------------------------------------------------------------- figures

std::vector<ConnectionStats> Session::connectionStats() const {
  std::lock_guard lock(enet_);
  std::vector<ConnectionStats> out;
  const double t = now();
  if (serverActive_) {
    for (const auto& [id, c] : conns_) {
      if (!c.welcomed) continue;
      const auto relayed = relay_.sent.find(id);
      const std::uint64_t rb = relayed == relay_.sent.end() ? 0 : relayed->second.bytes;
      const std::uint64_t rp = relayed == relay_.sent.end() ? 0 : relayed->second.packets;
      out.push_back(ConnectionStats{id, addressText(c.peer->address), c.peer->roundTripTime, c.bytesSent + rb,
                                    c.bytesReceived, c.packetsSent + rp, c.packetsReceived,
                                    t - c.connectedAt});
    }
  } else if (client_ && serverPeer_ && clientActive_) {
    out.push_back(ConnectionStats{myConn_, addressText(serverPeer_->address), serverPeer_->roundTripTime,
                                  client_->totalSentData, client_->totalReceivedData,
                                  client_->totalSentPackets, client_->totalReceivedPackets,
                                  t - clientStarted_});
  }
  return out;
}

std::vector<std::string> Session::statsLines() const {
  std::vector<std::string> lines;
  for (const auto& s : connectionStats()) {
    const double secs = std::max(s.seconds, 1e-3);
    lines.push_back(
        fmt::format("net: connection {} {} rtt {} ms, up {:.2f} KB/s, down {:.2f} KB/s ({} B sent, {} B "
                    "received in {:.1f} s)",
                    s.id, s.address, s.rttMs, s.bytesSent / secs / 1024.0, s.bytesReceived / secs / 1024.0,
                    s.bytesSent, s.bytesReceived, s.seconds));
  }
  const auto& k = counters_;
  if (k.malformed + k.notOwner + k.wrongSide + k.rateLimited + k.noObject + k.noScript + k.refused > 0)
    lines.push_back(
        fmt::format("net: dropped {} malformed, {} not from the owner, {} wrong side, {} over the rate, "
                    "{} unknown object, {} no script; refused {} connections",
                    k.malformed, k.notOwner, k.wrongSide, k.rateLimited, k.noObject, k.noScript, k.refused));
  return lines;
}

}  // namespace eng::net
