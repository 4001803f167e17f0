// Networking layer: a command and its client RPC against a bare ENet ping-pong on loopback (same
// process, same polling), and the bytes per second each player sends and receives in a full room.
#include <benchmark/benchmark.h>
#include <enet/enet.h>

#include <chrono>
#include <memory>
#include <thread>

#include "engine/net/session.h"
#include "game/online/race_messages.h"

namespace {

using namespace eng::net;
namespace rm = game::race_messages;

/// The least a peer can be: relays the player's commands as the game's player script does.
class Peer : public SessionObserver {
 public:
  explicit Peer(SessionConfig cfg) : session(*this, std::move(cfg)) { rm::registerAll(); }
  void callReceived(const ObjectInfo& o, const Call& c, ConnId) override {
    ++calls;
    if (c.decl->id == rm::CmdSetName.id)
      invokeWith(rm::CmdSetName, c,
                 [&](const std::string& n, int lv) { session.sendRpc(o.netId, rm::RpcSetName, n, lv); });
    if (c.decl->id == rm::CmdSetSprite.id)
      invokeWith(rm::CmdSetSprite, c,
                 [&](int e, int i) { session.sendRpc(o.netId, rm::RpcSetSprite, e, i); });
  }
  std::uint32_t own() const {
    for (const auto& o : session.objects())
      if (o.owner == session.localConnection()) return o.netId;
    return 0;
  }
  Session session;
  std::uint64_t calls = 0;
};

SessionConfig roomConfig(int size) {
  SessionConfig c;
  c.matchName = "Bench room";
  c.matchSize = size;
  c.playerTemplate = 0;
  c.limits.maxConnectionsPerAddress = static_cast<std::size_t>(size);
  c.limits.maxMessagesPerSecond = 1e6;  // the round trip benchmark sends as fast as it can
  c.limits.messageBurst = 1e6;
  return c;
}

bool pump(const std::vector<Peer*>& peers, const std::function<bool()>& done, double seconds = 5) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    for (auto* p : peers) p->session.poll();
    if (done()) return true;
  }
  return false;
}

void BM_BareEnetPingPong(benchmark::State& state) {
  enet_initialize();
  ENetAddress addr{};
  enet_address_set_host_ip(&addr, "127.0.0.1");
  addr.port = 0;
  ENetHost* server = enet_host_create(&addr, 4, 2, 0, 0);
  ENetAddress bound{};
  enet_socket_get_address(server->socket, &bound);
  ENetHost* client = enet_host_create(nullptr, 1, 2, 0, 0);
  ENetPeer* peer = enet_host_connect(client, &bound, 2, 0);
  ENetEvent ev;
  bool connected = false;
  while (!connected) {
    if (enet_host_service(client, &ev, 0) > 0 && ev.type == ENET_EVENT_TYPE_CONNECT) connected = true;
    enet_host_service(server, &ev, 0);
  }
  const std::uint8_t ping[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  for (auto _ : state) {
    enet_peer_send(peer, 0, enet_packet_create(ping, sizeof ping, ENET_PACKET_FLAG_RELIABLE));
    enet_host_flush(client);
    bool back = false;
    while (!back) {
      while (enet_host_service(server, &ev, 0) > 0)
        if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
          enet_peer_send(
              ev.peer, 0,
              enet_packet_create(ev.packet->data, ev.packet->dataLength, ENET_PACKET_FLAG_RELIABLE));
          enet_packet_destroy(ev.packet);
          enet_host_flush(server);
        }
      while (enet_host_service(client, &ev, 0) > 0)
        if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
          enet_packet_destroy(ev.packet);
          back = true;
        }
    }
  }
  enet_peer_disconnect_now(peer, 0);
  enet_host_destroy(client);
  enet_host_destroy(server);
  enet_deinitialize();
}
BENCHMARK(BM_BareEnetPingPong)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_CommandAndRpcRoundTrip(benchmark::State& state) {
  Peer host(roomConfig(4)), client(roomConfig(4));
  host.session.host("127.0.0.1", 0);
  client.session.join("127.0.0.1", host.session.port());
  if (!pump({&host, &client}, [&] { return client.own() != 0; })) {
    state.SkipWithError("no connection");
    return;
  }
  const std::uint32_t egg = client.own();
  const std::string name = "Runner";
  for (auto _ : state) {
    const std::uint64_t before = client.calls;
    client.session.sendCommand(egg, rm::CmdSetName, name, 3);
    pump({&client, &host}, [&] { return client.calls > before; });
  }
}
BENCHMARK(BM_CommandAndRpcRoundTrip)->UseRealTime()->Unit(benchmark::kMicrosecond);

/// What a server's frame costs with many networked objects that never move (a race's floor pieces
/// stay for the whole race): one client, N still objects, the host's poll per frame.
void BM_HostPollWithStillObjects(benchmark::State& state) {
  Peer host(roomConfig(4)), client(roomConfig(4));
  host.session.host("127.0.0.1", 0);
  client.session.join("127.0.0.1", host.session.port());
  for (int i = 0; i < state.range(0); ++i) host.session.spawn(1, kServerOwned, {static_cast<float>(i), 0}, 0);
  const std::size_t n = static_cast<std::size_t>(state.range(0)) + 2;
  if (!pump(
          {&host, &client}, [&] { return client.session.objects().size() == n; }, 30)) {
    state.SkipWithError("objects did not arrive");
    return;
  }
  const std::uint32_t egg = host.own();
  float x = 0;
  for (auto _ : state) {
    host.session.setTransform(egg, {x += 0.5f, 0}, 0);
    host.session.poll();
    client.session.poll();
  }
}
BENCHMARK(BM_HostPollWithStillObjects)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

/// A full room (host and 14 clients) playing for three seconds at 60 frames per second: every player
/// moves (transforms at 20 Hz), announces name and egg every second, the host its room settings and
/// timer; with range(0) = 1 every client also reports its furthest position every frame, as the race
/// does. Counters: ENet bytes per second per client, each way (UDP and IP headers not included).
void BM_FullRoomBandwidthPerPlayer(benchmark::State& state) {
  const int players = 15;
  const bool maxXEveryFrame = state.range(0) != 0;
  for (auto _ : state) {
    std::vector<std::unique_ptr<Peer>> peers;
    peers.push_back(std::make_unique<Peer>(roomConfig(players)));
    Peer& host = *peers[0];
    host.session.host("127.0.0.1", 0);
    for (int i = 1; i < players; ++i) {
      peers.push_back(std::make_unique<Peer>(roomConfig(players)));
      peers.back()->session.join("127.0.0.1", host.session.port());
    }
    std::vector<Peer*> all;
    for (auto& p : peers) all.push_back(p.get());
    auto everyoneIn = [&] {
      for (auto* p : all)
        if (p->session.objects().size() != static_cast<std::size_t>(players)) return false;
      return true;
    };
    if (!pump(all, everyoneIn, 10)) {
      state.SkipWithError("room did not fill");
      return;
    }
    std::vector<ConnectionStats> before;
    for (int i = 1; i < players; ++i)
      before.push_back(peers[static_cast<std::size_t>(i)]->session.connectionStats().at(0));
    const double seconds = 3, frame = 1.0 / 60;
    const auto start = std::chrono::steady_clock::now();
    for (int f = 0; f < static_cast<int>(seconds / frame); ++f) {
      const float t = static_cast<float>(f * frame);
      for (int i = 0; i < players; ++i) {
        Peer& p = *peers[static_cast<std::size_t>(i)];
        const std::uint32_t egg = p.own();
        const eng::Vec2 pos{t * 25 + static_cast<float>(i), std::sin(t + static_cast<float>(i)) * 3};
        p.session.setTransform(egg, pos, t * 90);
        if (i > 0 && maxXEveryFrame) p.session.sendCommand(egg, rm::CmdSetMaxX, pos.x);
        if (f % 60 == i % 60) {  // once a second, spread over the frames
          if (i == 0) {
            p.session.sendRpc(egg, rm::RpcSetName, std::string("Host player"), 4);
            p.session.sendRpc(egg, rm::RpcSetSprite, 3, 1);
            p.session.sendRpc(egg, rm::RpcUpdateGameMode, std::string("RaceMode"), players, -1,
                              std::string("1.20"), 20, -35.0f);
            p.session.sendRpc(egg, rm::RpcUpdateTimer, 25.0f - t, 400);
          } else {
            p.session.sendCommand(egg, rm::CmdSetName, std::string("Player ") + std::to_string(i), i % 10);
            p.session.sendCommand(egg, rm::CmdSetSprite, i % 26, 0);
          }
        }
      }
      for (auto* p : all) p->session.poll();
      std::this_thread::sleep_until(start + std::chrono::duration<double>((f + 1) * frame));
    }
    double up = 0, down = 0;
    for (int i = 1; i < players; ++i) {
      const auto s = peers[static_cast<std::size_t>(i)]->session.connectionStats().at(0);
      up += static_cast<double>(s.bytesSent - before[static_cast<std::size_t>(i - 1)].bytesSent);
      down += static_cast<double>(s.bytesReceived - before[static_cast<std::size_t>(i - 1)].bytesReceived);
    }
    state.counters["up_B_per_s"] = up / (players - 1) / seconds;
    state.counters["down_B_per_s"] = down / (players - 1) / seconds;
  }
}
BENCHMARK(BM_FullRoomBandwidthPerPlayer)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
