#include "engine/net/session.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/core/log.h"
#include "net_fixture.h"

namespace nettest {
namespace {

/// A host and two clients on loopback, each client with its player object on every peer; every
/// case runs with the network serviced inside poll() and on the sessions' own threads.
class RoomTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.session.host("127.0.0.1", 0));
    ASSERT_NE(host.session.port(), 0);
    join(a);
    join(b);
    ASSERT_TRUE(pumpUntil(all(), [&] { return everyoneSees(3); }));
  }
  void join(FakePeer& p) {
    ASSERT_TRUE(p.session.join("127.0.0.1", host.session.port()));
    ASSERT_TRUE(pumpUntil(all(), [&] { return p.session.isClient(); }));
  }
  std::vector<FakePeer*> all() { return {&host, &a, &b}; }
  bool everyoneSees(std::size_t n) {
    return host.objects.size() == n && a.objects.size() == n && b.objects.size() == n;
  }

  SessionConfig config() const {
    SessionConfig c = FakePeer::defaultConfig();
    c.networkThread = GetParam();
    return c;
  }

  eng::LogCapture log;
  FakePeer host{config()}, a{config()}, b{config()};
};

INSTANTIATE_TEST_SUITE_P(, RoomTest, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& i) {
  return i.param ? "NetworkThread" : "Polled";
});

TEST_P(RoomTest, EveryConnectionHasItsPlayerObjectOnEveryPeer) {
  EXPECT_EQ(host.session.connectionCount(), 3);
  EXPECT_EQ(host.session.localConnection(), kLocalConnection);
  EXPECT_NE(a.session.localConnection(), b.session.localConnection());
  for (auto* p : all()) {
    std::vector<ConnId> owners;
    for (const auto& [id, o] : p->objects) owners.push_back(o.owner);
    EXPECT_EQ(owners, (std::vector<ConnId>{0, a.session.localConnection(), b.session.localConnection()}));
    EXPECT_TRUE(p->session.hasAuthority(p->own()));
    EXPECT_EQ(p->session.matchName(), "Test room");
  }
  EXPECT_FALSE(a.session.hasAuthority(b.own()));
  EXPECT_FALSE(a.session.isServer());
  EXPECT_TRUE(host.session.isServer() && host.session.isClient());
}

TEST_P(RoomTest, CommandsReachOnlyTheServerAndItsRpcReachesEveryClient) {
  ASSERT_TRUE(a.session.sendCommand(a.own(), CmdSay, std::string("hi"), -1));
  const std::string rpc = "RpcSay on " + std::to_string(a.own()) + " from 0: hi -1";
  ASSERT_TRUE(pumpUntil(all(), [&] { return host.count(rpc) && a.count(rpc) && b.count(rpc); }));
  const std::string cmd = "CmdSay on " + std::to_string(a.own()) + " from " +
                          std::to_string(a.session.localConnection()) + ": hi -1";
  EXPECT_EQ(host.count(cmd), 1);
  EXPECT_EQ(a.count(cmd) + b.count(cmd), 0);
  EXPECT_EQ(host.calls.size(), 2u);  // the command, then its RPC on the host's own client
}

TEST_P(RoomTest, TheHostsOwnCommandRunsAtOnce) {
  ASSERT_TRUE(host.session.sendCommand(host.own(), CmdSay, std::string("me"), 7));
  EXPECT_EQ(host.count("CmdSay on " + std::to_string(host.own()) + " from 0: me 7"), 1);
}

TEST_P(RoomTest, ACommandOnAnotherPlayersObjectIsDroppedWithOneLine) {
  ASSERT_TRUE(b.session.sendCommand(a.own(), CmdSay, std::string("forged"), 1));
  pumpFor(all(), 0.3);
  EXPECT_TRUE(host.calls.empty());
  EXPECT_EQ(host.session.counters().notOwner, 1u);
  EXPECT_EQ(log.countContaining("dropped: not its owner"), 1);
  EXPECT_TRUE(a.calls.empty());
}

TEST_P(RoomTest, GuardsDropCallsSentOrReceivedOnTheWrongSide) {
  EXPECT_FALSE(a.session.sendRpc(a.own(), RpcSay, std::string("x"), 1));
  EXPECT_TRUE(log.has("RPC Function RpcSay called on client."));

  // A client that forges an RPC frame: the host has a client of its own, so it names the sender.
  std::vector<std::uint8_t> frame;
  ASSERT_TRUE(encodeCall(frame, Limits{}, RpcSay, a.own(), std::string("x"), 1));
  a.session.sendRaw(frame);
  // A host that forges a command frame to its clients.
  ASSERT_TRUE(encodeCall(frame, Limits{}, CmdSay, a.own(), std::string("x"), 1));
  host.session.sendRaw(frame);
  pumpFor(all(), 0.3);
  EXPECT_EQ(log.countContaining("RPC RpcSay from connection"), 1);
  EXPECT_EQ(log.count("Command CmdSay called on client."), 2);
  EXPECT_TRUE(a.calls.empty() && b.calls.empty() && host.calls.empty());
}

TEST_P(RoomTest, ACallForAClassTheObjectLacksFailsTheScriptCheck) {
  ASSERT_TRUE(a.session.sendCommand(a.own(), CmdOther));
  pumpFor(all(), 0.3);
  EXPECT_TRUE(host.calls.empty());
  EXPECT_EQ(host.session.counters().noScript, 1u);
  EXPECT_TRUE(
      log.has("Found no script OtherScript for CmdOther on object " + std::to_string(a.own()) + "; dropped"));
}

TEST_P(RoomTest, MalformedCallsAreDroppedWholeAndCounted) {
  host.relay = false;
  std::vector<std::uint8_t> good;
  ASSERT_TRUE(encodeCall(good, Limits{}, CmdSay, a.own(), std::string("hello"), 3));
  const std::vector<std::vector<std::uint8_t>> bad = {
      {good.begin(), good.end() - 1},  // truncated
      [&] {
        auto f = good;
        f.push_back(0);
        return f;
      }(),  // trailing byte
      [&] {
        auto f = good;
        f[1] ^= 0x55;
        return f;
      }(),  // unknown message
      [&] {
        auto f = good;
        f[0] = 2;
        return f;
      }(),                                     // kind does not match the message
      std::vector<std::uint8_t>{1},            // frame byte only
      std::vector<std::uint8_t>{99, 1, 2, 3},  // unknown frame
  };
  for (const auto& f : bad) a.session.sendRaw(f);
  a.session.sendRaw(good);
  const std::string ok = "CmdSay on " + std::to_string(a.own()) + " from " +
                         std::to_string(a.session.localConnection()) + ": hello 3";
  ASSERT_TRUE(pumpUntil(all(), [&] { return host.count(ok) == 1; }));
  EXPECT_EQ(host.session.counters().malformed, bad.size());
  EXPECT_EQ(host.calls.size(), 1u);
}

TEST_P(RoomTest, ALateJoinerGetsEveryObjectInOrder) {
  const std::uint32_t floor = host.session.spawn(3, kServerOwned, {5, 1}, 30);
  ASSERT_TRUE(pumpUntil(all(), [&] { return everyoneSees(4); }));
  FakePeer late;
  ASSERT_TRUE(late.session.join("127.0.0.1", host.session.port()));
  std::vector<FakePeer*> peers = {&host, &a, &b, &late};
  ASSERT_TRUE(pumpUntil(peers, [&] { return late.objects.size() == 5 && a.objects.size() == 5; }));
  EXPECT_EQ(late.objects.at(floor).templateId, 3);
  EXPECT_EQ(late.objects.at(floor).position, (eng::Vec2{5, 1}));
  EXPECT_EQ(late.objects.at(floor).owner, kServerOwned);
  EXPECT_TRUE(late.session.hasAuthority(late.own()));
  EXPECT_FALSE(late.session.hasAuthority(floor));
  EXPECT_TRUE(host.session.hasAuthority(floor));
}

TEST_P(RoomTest, AClientThatLeavesDisappearsEverywhere) {
  const std::uint32_t gone = b.own();
  b.session.disconnect();
  EXPECT_TRUE(b.objects.empty());
  EXPECT_TRUE(b.saw(SessionEvent::Disconnected));
  ASSERT_TRUE(pumpUntil(all(), [&] { return !host.objects.count(gone) && !a.objects.count(gone); }));
  EXPECT_TRUE(host.saw(SessionEvent::ClientDisconnected));
  EXPECT_EQ(host.session.connectionCount(), 2);
  EXPECT_EQ(a.objects.size(), 2u);
}

TEST_P(RoomTest, TheHostsStopReachesEveryClient) {
  host.session.stopHost();
  EXPECT_TRUE(host.objects.empty());
  ASSERT_TRUE(pumpUntil(all(), [&] { return !a.session.active() && !b.session.active(); }));
  for (auto* p : {&a, &b}) {
    EXPECT_TRUE(p->objects.empty());
    ASSERT_FALSE(p->events.empty());
    EXPECT_EQ(p->events.back().what, SessionEvent::Disconnected);
    EXPECT_EQ(p->events.back().reason, CloseReason::HostStopped);
  }
}

TEST_P(RoomTest, WhatTheHostSentJustBeforeStoppingStillArrives) {
  // A race's last words (the win, the final settings) are sent in the frame the host stops.
  constexpr int kLast = 20;
  const std::uint32_t on = host.own();
  for (int i = 0; i < kLast; ++i) ASSERT_TRUE(host.session.sendRpc(on, RpcSay, std::string("bye"), i));
  host.session.stopHost();
  ASSERT_TRUE(pumpUntil(all(), [&] { return !a.session.active() && !b.session.active(); }));
  for (auto* p : {&a, &b}) {
    for (int i = 0; i < kLast; ++i)
      EXPECT_EQ(p->count("RpcSay on " + std::to_string(on) + " from 0: bye " + std::to_string(i)), 1)
          << "message " << i;
    EXPECT_EQ(p->events.back().reason, CloseReason::HostStopped);
  }
}

// The host's calls from between services wait in one packet for all its connections: one that
// leaves meanwhile is skipped and the others still get each call once (a sanitizer build also
// sees the packet freed once, and not leaked).
TEST_P(RoomTest, ACallHeldForEveryoneStillReachesTheOthersWhenOneLeavesMeanwhile) {
  const std::uint32_t on = host.own();
  ASSERT_TRUE(host.session.sendRpc(on, RpcSay, std::string("held"), 1));
  b.session.disconnect();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));  // its goodbye is read with the release
  ASSERT_TRUE(pumpUntil({&host}, [&] { return host.session.connectionCount() == 2; }));
  ASSERT_TRUE(host.session.sendRpc(on, RpcSay, std::string("held"), 2));
  const std::string first = "RpcSay on " + std::to_string(on) + " from 0: held 1";
  const std::string second = "RpcSay on " + std::to_string(on) + " from 0: held 2";
  ASSERT_TRUE(pumpUntil({&host, &a}, [&] { return a.count(first) && a.count(second); }));
  pumpFor({&host, &a}, 0.1);
  EXPECT_EQ(a.count(first), 1);
  EXPECT_EQ(a.count(second), 1);
  EXPECT_EQ(b.count(first) + b.count(second), 0);
}

TEST_P(RoomTest, OwnerTransformsReachTheOthersButNotTheOwner) {
  std::map<std::uint32_t, eng::Vec2> seenByB, seenByA;
  b.onTransform = [&](const ObjectInfo& o, double, double, eng::Vec2 p, float, std::uint8_t) {
    seenByB[o.netId] = p;
  };
  a.onTransform = [&](const ObjectInfo& o, double, double, eng::Vec2 p, float, std::uint8_t) {
    seenByA[o.netId] = p;
  };
  a.session.setTransform(a.own(), {12, 3}, 45);
  a.session.setTransform(b.own(), {99, 99}, 0);  // not a's object: ignored
  host.session.setTransform(host.own(), {-4, 2}, 0);
  // The host's object goes to both clients in the same tick, each in its own datagram.
  ASSERT_TRUE(pumpUntil(all(), [&] {
    return seenByB[a.own()] == eng::Vec2{12, 3} && seenByB[host.own()] == eng::Vec2{-4, 2} &&
           seenByA[host.own()] == eng::Vec2{-4, 2};
  }));
  EXPECT_EQ(seenByB[a.own()], (eng::Vec2{12, 3}));
  EXPECT_EQ(seenByB[host.own()], (eng::Vec2{-4, 2}));
  EXPECT_EQ(seenByA[host.own()], (eng::Vec2{-4, 2}));
  EXPECT_FALSE(seenByA.count(a.own()));
  EXPECT_FALSE(seenByB.count(b.own()));
  EXPECT_EQ(host.session.object(a.own())->position, (eng::Vec2{12, 3}));
}

TEST_P(RoomTest, EachSampleReachesEachConnectionOnceAndALateJoinerGetsTheLatest) {
  std::map<std::uint32_t, int> toB;
  b.onTransform = [&](const ObjectInfo& o, double, double, eng::Vec2, float, std::uint8_t) {
    ++toB[o.netId];
  };
  a.session.setTransform(a.own(), {12, 3}, 45);
  host.session.setTransform(host.own(), {-4, 2}, 0);
  ASSERT_TRUE(pumpUntil(all(), [&] { return toB[a.own()] == 1 && toB[host.own()] == 1; }));
  pumpFor(all(), 0.5);  // ten ticks, well short of the once-a-second repeat
  EXPECT_EQ(toB[a.own()], 1);
  EXPECT_EQ(toB[host.own()], 1);
  // A client that leaves takes its object along; the others' samples go on as before.
  a.session.disconnect();
  ASSERT_TRUE(pumpUntil(all(), [&] { return !b.objects.count(a.own()); }));
  host.session.setTransform(host.own(), {-5, 2}, 0);
  ASSERT_TRUE(pumpUntil(all(), [&] { return toB[host.own()] == 2; }));
  // A joiner gets where every moving object last was, though none has moved since.
  FakePeer late;
  std::map<std::uint32_t, eng::Vec2> seenByLate;
  late.onTransform = [&](const ObjectInfo& o, double, double, eng::Vec2 p, float, std::uint8_t) {
    seenByLate[o.netId] = p;
  };
  ASSERT_TRUE(late.session.join("127.0.0.1", host.session.port()));
  std::vector<FakePeer*> peers = {&host, &b, &late};
  ASSERT_TRUE(pumpUntil(peers, [&] { return seenByLate.count(host.own()) > 0; }));
  EXPECT_EQ(seenByLate[host.own()], (eng::Vec2{-5, 2}));
  pumpFor(peers, 0.3);
  EXPECT_EQ(toB[host.own()], 2) << "the joiner's first samples are its own";
}

TEST_P(RoomTest, ObjectsNobodyMovesSendNoTransforms) {
  std::set<std::uint32_t> still;
  for (int i = 0; i < 50; ++i)
    still.insert(host.session.spawn(3, kServerOwned, {static_cast<float>(i), 0}, 0));
  int samples = 0;
  a.onTransform = [&](const ObjectInfo& o, double, double, eng::Vec2, float, std::uint8_t) {
    samples += still.count(o.netId) ? 1 : 0;
  };
  ASSERT_TRUE(pumpUntil(all(), [&] { return a.objects.size() == 53; }));
  pumpFor(all(), 1.2);  // past the once-a-second repeat of still objects
  EXPECT_EQ(samples, 0);
}

TEST_P(RoomTest, PacketsOverTheSizeLimitNeverReachTheGame) {
  host.relay = false;
  std::vector<std::uint8_t> huge;
  ASSERT_TRUE(encodeCall(huge, Limits{}, CmdSay, a.own(), std::string("x"), 1));
  huge.resize(Limits{}.maxPacketBytes * 3, 0);  // ENet refuses it on arrival
  a.session.sendRaw(huge);
  std::vector<std::uint8_t> good;
  ASSERT_TRUE(encodeCall(good, Limits{}, CmdSay, b.own(), std::string("after"), 2));
  b.session.sendRaw(good);
  ASSERT_TRUE(pumpUntil(all(), [&] { return host.calls.size() == 1; }));
  pumpFor(all(), 0.2);
  EXPECT_EQ(host.calls.size(), 1u);
  EXPECT_TRUE(host.session.isServer());
}

TEST_P(RoomTest, StatsGiveEachConnectionsRoundTripAndRates) {
  pumpFor(all(), 0.3);
  const auto lines = host.session.statsLines();
  ASSERT_EQ(lines.size(), 2u);  // the two remote clients
  for (const auto& l : lines) {
    EXPECT_NE(l.find("127.0.0.1"), std::string::npos) << l;
    EXPECT_NE(l.find(" ms, up "), std::string::npos) << l;
    EXPECT_NE(l.find("KB/s"), std::string::npos) << l;
  }
  const auto mine = a.session.connectionStats();
  ASSERT_EQ(mine.size(), 1u);
  EXPECT_GT(mine[0].bytesSent, 0u);
  EXPECT_GT(mine[0].bytesReceived, 0u);
}

// `a` joins `host`, which relays nothing, and both settle for 0.2 s after the join.
void joinQuietly(FakePeer& host, FakePeer& a) {
  host.relay = false;
  ASSERT_TRUE(host.session.host("127.0.0.1", 0));
  ASSERT_TRUE(a.session.join("127.0.0.1", host.session.port()));
  ASSERT_TRUE(pumpUntil({&host, &a}, [&] { return a.own() != 0 && host.objects.size() == 2; }));
  pumpFor({&host, &a}, 0.2);
}

TEST(Session, AtAServiceRateCallsOfSeveralFramesLeaveTogetherAndTheHostsOwnRpcsDoNotWait) {
  SessionConfig cfg = FakePeer::defaultConfig();
  cfg.serviceRate = 20;
  FakePeer host(cfg), a(cfg);
  ASSERT_NO_FATAL_FAILURE(joinQuietly(host, a));
  const std::uint64_t before = a.session.connectionStats().at(0).packetsSent;
  // Six frames of about 2 ms, one command each: at 20 services a second they share a datagram or
  // two (serviced at every frame, each would go alone).
  for (int i = 0; i < 6; ++i) {
    ASSERT_TRUE(a.session.sendCommand(a.own(), CmdMaxX, static_cast<float>(i)));
    a.session.poll();
    host.session.poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE(pumpUntil({&host, &a}, [&] { return host.calls.size() == 6; }));
  EXPECT_LE(a.session.connectionStats().at(0).packetsSent - before, 3u);

  // The host's own client gets the host's RPC at the next poll, service or not.
  host.session.poll();
  ASSERT_TRUE(host.session.sendRpc(host.own(), RpcSay, std::string("now"), 1));
  host.session.poll();
  EXPECT_EQ(host.count("RpcSay on " + std::to_string(host.own()) + " from 0: now 1"), 1);
}

TEST(Session, AtAServiceRateTheHostsCallsFromBetweenServicesLeaveWithItsTick) {
  // The host's calls of the frames between two services go out at the service in the datagram
  // that carries its tick's transforms, not in one of their own ahead of its read.
  SessionConfig cfg = FakePeer::defaultConfig();
  cfg.serviceRate = 20;
  FakePeer host(cfg), a;
  ASSERT_NO_FATAL_FAILURE(joinQuietly(host, a));
  int services = 0, doubled = 0, sent = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(600);
  for (float x = 0; std::chrono::steady_clock::now() < until; x += 0.1f) {
    // Both players move in every frame: each tick carries a transform to `a`, and what `a` sends
    // keeps the host from pinging it.
    host.session.setTransform(host.own(), {x, 0}, 0);
    a.session.setTransform(a.own(), {x, 1}, 0);
    ASSERT_TRUE(host.session.sendRpc(host.own(), RpcSay, std::string("frame"), ++sent));
    a.session.poll();
    const std::uint64_t before = host.session.datagramsSent();
    host.session.poll();
    const std::uint64_t n = host.session.datagramsSent() - before;
    services += n > 0 ? 1 : 0;
    doubled += n > 1 ? 1 : 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(4));
  }
  const std::string last =
      "RpcSay on " + std::to_string(host.own()) + " from 0: frame " + std::to_string(sent);
  ASSERT_TRUE(pumpUntil({&host, &a}, [&] { return a.count(last) == 1; }));
  EXPECT_GE(services, 6);
  // A resent call (ENet's own timing) can still take a datagram of its own now and then.
  EXPECT_LE(doubled * 4, services) << doubled << " of " << services << " services sent two datagrams";
  // Every call arrived, in the order sent.
  std::vector<std::string> says;
  for (const auto& c : a.calls)
    if (c.rfind("RpcSay", 0) == 0) says.push_back(c);
  ASSERT_EQ(says.size(), static_cast<std::size_t>(sent));
  for (int i = 0; i < sent; ++i)
    EXPECT_EQ(says[i], "RpcSay on " + std::to_string(host.own()) + " from 0: frame " + std::to_string(i + 1));
}

TEST(Session, AServiceRateHoldsBackNeitherAJoinNorMakesUpForAStallInABurst) {
  // A join is serviced at every poll: at one service a second the handshake's round trips would
  // take seconds.
  {
    SessionConfig slow = FakePeer::defaultConfig();
    slow.serviceRate = 1;
    FakePeer host, a(slow);
    ASSERT_TRUE(host.session.host("127.0.0.1", 0));
    ASSERT_TRUE(a.session.join("127.0.0.1", host.session.port()));
    EXPECT_TRUE(pumpUntil(
        {&host, &a}, [&] { return a.session.isClient(); }, 0.8));
  }
  // After a long frame the next service comes at once, and then the rate holds again: the missed
  // services are not made up one per frame, each sending its frame's call alone.
  SessionConfig cfg = FakePeer::defaultConfig();
  cfg.serviceRate = 20;
  FakePeer host(cfg), a(cfg);
  ASSERT_NO_FATAL_FAILURE(joinQuietly(host, a));
  std::this_thread::sleep_for(std::chrono::milliseconds(400));  // a stall of eight services
  a.session.poll();
  const std::uint64_t before = a.session.connectionStats().at(0).packetsSent;
  for (int i = 0; i < 6; ++i) {
    ASSERT_TRUE(a.session.sendCommand(a.own(), CmdMaxX, static_cast<float>(i)));
    a.session.poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_LE(a.session.connectionStats().at(0).packetsSent - before, 3u);
  ASSERT_TRUE(pumpUntil({&host, &a}, [&] { return host.calls.size() == 6; }));
}

TEST(Session, AFullRoomRefusesTheNextClient) {
  SessionConfig cfg = FakePeer::defaultConfig();
  cfg.matchSize = 2;
  FakePeer host(cfg), a, b;
  ASSERT_TRUE(host.session.host("127.0.0.1", 0));
  ASSERT_TRUE(a.session.join("127.0.0.1", host.session.port()));
  ASSERT_TRUE(pumpUntil({&host, &a}, [&] { return a.session.isClient(); }));
  ASSERT_TRUE(b.session.join("127.0.0.1", host.session.port()));
  ASSERT_TRUE(pumpUntil({&host, &a, &b}, [&] { return b.saw(SessionEvent::ConnectFailed); }));
  EXPECT_EQ(b.events.back().reason, CloseReason::RoomFull);
  EXPECT_EQ(host.session.connectionCount(), 2);
}

TEST(Session, ConnectionsPerAddressAreLimited) {
  SessionConfig cfg = FakePeer::defaultConfig();
  cfg.limits.maxConnectionsPerAddress = 1;
  FakePeer host(cfg), a, b;
  ASSERT_TRUE(host.session.host("127.0.0.1", 0));
  ASSERT_TRUE(a.session.join("127.0.0.1", host.session.port()));
  ASSERT_TRUE(pumpUntil({&host, &a}, [&] { return a.session.isClient(); }));
  ASSERT_TRUE(b.session.join("127.0.0.1", host.session.port()));
  ASSERT_TRUE(pumpUntil({&host, &a, &b}, [&] { return b.saw(SessionEvent::ConnectFailed); }));
  EXPECT_EQ(b.events.back().reason, CloseReason::TooManyFromAddress);

  // The host raises the cap for bots it starts on its own machine: the next one gets in.
  host.session.raiseAddressLimit(2);
  FakePeer c;
  ASSERT_TRUE(c.session.join("127.0.0.1", host.session.port()));
  ASSERT_TRUE(pumpUntil({&host, &a, &c}, [&] { return c.session.isClient(); }));
  EXPECT_EQ(host.session.connectionCount(), 3);
}

TEST(NetworkThread, WhatItReadIsHandledInTheOrderSentAndFreedWithASessionNobodyPollsAgain) {
  SessionConfig cfg = FakePeer::defaultConfig();
  cfg.networkThread = true;
  auto host = std::make_unique<FakePeer>(cfg);
  FakePeer a(cfg);
  ASSERT_TRUE(host->session.host("127.0.0.1", 0));
  ASSERT_TRUE(a.session.join("127.0.0.1", host->session.port()));
  ASSERT_TRUE(
      pumpUntil({host.get(), &a}, [&] { return a.objects.size() == 2 && host->objects.size() == 2; }));
  host->relay = false;
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(a.session.sendCommand(a.own(), CmdSay, std::string("n"), i));
  ASSERT_TRUE(pumpUntil({host.get(), &a}, [&] { return host->calls.size() == 20; }));
  const std::string from = "CmdSay on " + std::to_string(a.own()) + " from " +
                           std::to_string(a.session.localConnection()) + ": n ";
  for (int i = 0; i < 20; ++i) EXPECT_EQ(host->calls[static_cast<std::size_t>(i)], from + std::to_string(i));
  // Read by the host's thread but never handled: they go with the session (the leak check of the
  // sanitizer build sees a packet left behind), and the client hears that the host stopped.
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(a.session.sendCommand(a.own(), CmdSay, std::string("late"), i));
  const std::uint64_t before = a.session.datagramsSent();
  ASSERT_TRUE(pumpUntil({&a}, [&] { return a.session.datagramsSent() > before; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  host.reset();
  EXPECT_TRUE(pumpUntil({&a}, [&] { return a.saw(SessionEvent::Disconnected); }));
}

// The host's thread reads a connection's last packets, its goodbye and its player's connect again
// (ENet gives it the same peer slot; in a build whose allocator hands out the freed memory again it
// brings ENet's same connect id too) before the host polls: closing the old connection for what it
// sent must not close the new one.
TEST(NetworkThread, ClosingAConnectionWhoseSlotWentToItsPlayerComingBackLeavesTheNewOneIn) {
  SessionConfig cfg = FakePeer::defaultConfig();
  cfg.networkThread = true;
  FakePeer host(cfg), a;
  ASSERT_TRUE(host.session.host("127.0.0.1", 0));
  ASSERT_TRUE(a.session.join("127.0.0.1", host.session.port()));
  ASSERT_TRUE(pumpUntil({&host, &a}, [&] { return a.objects.size() == 2 && host.objects.size() == 2; }));
  const auto settle = [] { std::this_thread::sleep_for(std::chrono::milliseconds(100)); };
  for (int i = 0; i < 70; ++i) a.session.sendRaw({99, 1, 2, 3});  // enough garbage to be closed for
  a.session.disconnect();
  ASSERT_TRUE(pumpUntil({&a}, [&] { return !a.session.closing(); }));
  settle();
  a.events.clear();
  ASSERT_TRUE(a.session.join("127.0.0.1", host.session.port()));
  pumpFor({&a}, 0.1);  // connected, and its hello sent
  settle();
  ASSERT_TRUE(pumpUntil({&host, &a}, [&] { return a.session.isClient(); }));
  pumpFor({&host, &a}, 0.3);
  EXPECT_TRUE(a.session.isClient());
  EXPECT_FALSE(a.saw(SessionEvent::Disconnected));
  EXPECT_EQ(host.session.connectionCount(), 2);
}

// A session keeps its network thread after a room drained: the next room it hosts is read and
// sent by that same thread.
TEST(NetworkThread, ASessionHostsAgainAfterItsLastRoomDrained) {
  SessionConfig cfg = FakePeer::defaultConfig();
  cfg.networkThread = true;
  FakePeer host(cfg), a(cfg), b(cfg);
  ASSERT_TRUE(host.session.host("127.0.0.1", 0));
  ASSERT_TRUE(a.session.join("127.0.0.1", host.session.port()));
  ASSERT_TRUE(pumpUntil({&host, &a}, [&] { return a.objects.size() == 2; }));
  host.session.stopHost();
  ASSERT_TRUE(pumpUntil({&host, &a}, [&] { return !host.session.closing() && !a.session.active(); }));
  ASSERT_TRUE(host.session.host("127.0.0.1", 0));
  ASSERT_TRUE(b.session.join("127.0.0.1", host.session.port()));
  ASSERT_TRUE(pumpUntil({&host, &b}, [&] { return b.objects.size() == 2 && host.objects.size() == 2; }));
  host.relay = false;
  ASSERT_TRUE(b.session.sendCommand(b.own(), CmdSay, std::string("again"), 1));
  EXPECT_TRUE(pumpUntil({&host, &b}, [&] { return host.calls.size() == 1; }));
}

TEST(Session, JoiningNobodyFailsInTime) {
  SessionConfig cfg = FakePeer::defaultConfig();
  cfg.connectTimeout = 0.5;
  FakePeer a(cfg);
  // A port nobody listens on: bind a server and close it again to find one.
  std::uint16_t port;
  {
    FakePeer probe;
    ASSERT_TRUE(probe.session.host("127.0.0.1", 0, false));
    port = probe.session.port();
  }
  ASSERT_TRUE(a.session.join("127.0.0.1", port));
  ASSERT_TRUE(pumpUntil({&a}, [&] { return a.saw(SessionEvent::ConnectFailed); }));
  EXPECT_FALSE(a.session.active());
}

TEST(Session, MessagesOverTheRateAreDropped) {
  SessionConfig cfg = FakePeer::defaultConfig();
  cfg.limits.maxMessagesPerSecond = 10;
  cfg.limits.messageBurst = 20;
  FakePeer host(cfg), a;
  host.relay = false;
  ASSERT_TRUE(host.session.host("127.0.0.1", 0));
  ASSERT_TRUE(a.session.join("127.0.0.1", host.session.port()));
  ASSERT_TRUE(pumpUntil({&host, &a}, [&] { return a.own() != 0; }));
  for (int i = 0; i < 100; ++i) a.session.sendCommand(a.own(), CmdMaxX, static_cast<float>(i));
  pumpFor({&host, &a}, 0.3);
  EXPECT_GE(host.calls.size(), 15u);
  EXPECT_LT(host.calls.size(), 40u);
  EXPECT_GT(host.session.counters().rateLimited, 50u);
}

TEST(Session, ArgumentsOverTheLimitsAreNotSent) {
  eng::LogCapture log;
  FakePeer host;
  ASSERT_TRUE(host.session.host("127.0.0.1", 0));
  const std::string longName(300, 'x');
  EXPECT_FALSE(host.session.sendCommand(host.own(), CmdSay, longName, 1));
  EXPECT_FALSE(host.session.sendRpc(host.own(), RpcStops, std::vector<ColourStop>(401)));
  EXPECT_FALSE(host.session.sendCommand(host.own(), CmdMaxX, std::numeric_limits<float>::quiet_NaN()));
  EXPECT_EQ(log.countContaining("not sent: an argument is over the network limits"), 3);
  EXPECT_TRUE(host.calls.empty());
}

TEST(Session, AServerAloneLogsTheCommandSendGuard) {
  eng::LogCapture log;
  FakePeer server;
  ASSERT_TRUE(server.session.host("127.0.0.1", 0, false));
  const std::uint32_t id = server.session.spawn(1, kServerOwned, {}, 0);
  EXPECT_FALSE(server.session.sendCommand(id, CmdSay, std::string("x"), 1));
  EXPECT_TRUE(log.has("Command function CmdSay called on server."));
}

}  // namespace
}  // namespace nettest
