/*
 * Checks the network format and how a host treats peers that are not yet, or never become, part of
 * its session. Transform frames are written and read back in memory, while the handshake and
 * out-of-band tests talk to a real host over loopback, through bare ENet or a plain UDP socket.
 * The test's own thread drives both ends, so every waiting loop has to poll the host's session as
 * well as its own side, or no answer would come.
 */
#include "engine/net/protocol.h"

#include <arpa/inet.h>
#include <enet/enet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "engine/core/log.h"
#include "net_fixture.h"

namespace eng::net {
namespace {

TEST(Protocol, TransformFramesKeepPositionsToAHundredthAndRotationsToAFractionOfADegree) {
  const std::vector<TransformEntry> sent = {
      {1, 0, 0, {0, 0}, 0},
      {2, 3, 255, {-0.004f, 0.006f}, 359.9f},
      {kMaxNetId, 1, 17, {12345.67f, -250.25f}, -90},
      {9, 2, 1, {4000.5f, 3.0f}, 181},
  };
  std::vector<std::uint8_t> frame;
  writeTransforms(frame, 65535, sent);
  std::uint16_t stamp = 0;
  std::vector<TransformEntry> got;
  ASSERT_TRUE(readTransforms(frame.data(), frame.size(), 96, stamp, got));
  EXPECT_EQ(stamp, 65535);
  ASSERT_EQ(got.size(), sent.size());
  for (std::size_t i = 0; i < sent.size(); ++i) {
    EXPECT_EQ(got[i].netId, sent[i].netId);
    EXPECT_EQ(got[i].epoch, sent[i].epoch);
    EXPECT_EQ(got[i].ageMs, sent[i].ageMs);
    // Rounding to hundredths loses at most 0.005: -0.004 becomes 0 and 0.006 becomes 0.01, each
    // 0.004 off. The extra 1e-3 allows for floats, whose neighbours near 12345.67 lie about 0.001
    // apart.
    EXPECT_NEAR(got[i].position.x, sent[i].position.x, 0.005f + 1e-3f);
    EXPECT_NEAR(got[i].position.y, sent[i].position.y, 0.005f + 1e-3f);
    // Angles are compared round the circle, so -90 read back as 270 counts as equal instead of 360
    // degrees off.
    EXPECT_NEAR(std::remainder(got[i].rotation - sent[i].rotation, 360.0f), 0, 0.01f) << i;
  }
  // Far out on a long run a coordinate still fits, and one beyond the range is clamped, not wrapped.
  EXPECT_NEAR(unpackCoordinate(packCoordinate(-1e6f)), -1e6f, 0.01f);
  // A wrapped value could land anywhere, even below zero; a clamped one stays at the far end of
  // the range.
  EXPECT_GT(unpackCoordinate(packCoordinate(1e30f)), 2e7f);
  // A count the packet cannot hold is refused before anything is reserved for it.
  frame.resize(4);
  // Four bytes leave no room for entries, yet the last of them now claims some.
  frame[3] = 0x7F;
  EXPECT_FALSE(readTransforms(frame.data(), frame.size(), 96, stamp, got));
}

/// A bare ENet connection to a host, to speak to it without the session's handshake.
class RawClient {
 public:
  // Only starts connecting: the connection is made while closed() is being called, and connected
  // tells when it is up. Each enet_initialize here is paired with the enet_deinitialize in the
  // destructor.
  explicit RawClient(std::uint16_t port) {
    enet_initialize();
    host_ = enet_host_create(nullptr, 1, kChannelCount, 0, 0);
    enet_host_compress_with_range_coder(host_);  // as earlier builds of the game did
    ENetAddress a{};
    enet_address_set_host_ip(&a, "127.0.0.1");
    a.port = port;
    peer_ = enet_host_connect(host_, &a, kChannelCount, 0);
  }
  ~RawClient() {
    enet_host_destroy(host_);
    enet_deinitialize();
  }
  /// Services the connection once; returns the close reason once the server closed it.
  bool closed(CloseReason& why) {
    // With a timeout of 0 this takes whatever is waiting and returns, so callers repeat it. It
    // also drives ENet's sending, without which neither the connection nor a queued packet would
    // get anywhere.
    ENetEvent ev;
    while (enet_host_service(host_, &ev, 0) > 0) {
      if (ev.type == ENET_EVENT_TYPE_CONNECT) connected = true;
      // A received packet belongs to the receiver, which has to free it.
      if (ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
      if (ev.type == ENET_EVENT_TYPE_DISCONNECT) {
        // ENet hands over the number the other side gave when disconnecting, here the close
        // reason. Until then why is left untouched, so callers start it at None.
        why = static_cast<CloseReason>(ev.data);
        done_ = true;
      }
    }
    return done_;
  }
  void send(const std::vector<std::uint8_t>& b) {
    // ENet copies the bytes, so the caller's vector may go at once. The packet is only queued here
    // and leaves with a later service call.
    enet_peer_send(peer_, 0, enet_packet_create(b.data(), b.size(), ENET_PACKET_FLAG_RELIABLE));
  }
  bool connected = false;

 private:
  ENetHost* host_;
  ENetPeer* peer_;
  bool done_ = false;
};

TEST(Handshake, AWrongOrMissingHelloClosesTheConnection) {
  LogCapture log;
  SessionConfig cfg = nettest::FakePeer::defaultConfig();
  // The silent client is closed by this timeout alone, so it is kept far below the three seconds
  // each case may take.
  cfg.limits.handshakeTimeout = 0.3;
  nettest::FakePeer host(cfg);
  ASSERT_TRUE(host.session.host("127.0.0.1", 0));
  std::vector<std::uint8_t> oldVersion;
  writeHello(oldVersion, Hello{kProtocolMagic, 1});
  struct Case {
    const char* what;
    std::vector<std::uint8_t> first;  // empty: say nothing
  };
  const Case cases[] = {
      {"a call before the hello", {1, 0, 0, 0, 0, 1}},
      {"another protocol", oldVersion},
      {"a hello with a trailing byte",
       [] {
         std::vector<std::uint8_t> f;
         writeHello(f, Hello{});
         f.push_back(0);
         return f;
       }()},
      {"silence", {}},
  };
  for (const auto& c : cases) {
    RawClient raw(host.session.port());
    bool sent = false;
    CloseReason why = CloseReason::None;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!raw.closed(why) && std::chrono::steady_clock::now() < end) {
      // The first packet waits until the connection is up and goes out once; the silent case never
      // gets here.
      if (raw.connected && !sent && !c.first.empty()) {
        raw.send(c.first);
        sent = true;
      }
      host.session.poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(why, CloseReason::BadHandshake) << c.what;
    // The host counts itself, so 1 means that the raw client was not let in, and the one object is
    // the host's own player.
    EXPECT_EQ(host.session.connectionCount(), 1) << c.what;
    EXPECT_EQ(host.objects.size(), 1u) << c.what;
  }
  // One refusal for each of the four cases, silence included.
  EXPECT_EQ(host.session.counters().refused, 4u);
}

/// A plain UDP socket on loopback that sends one datagram to a port and waits briefly for an answer.
std::string askOverUdp(std::uint16_t port, const std::string& body, nettest::FakePeer& host,
                       bool prefixed = true) {
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  to.sin_port = htons(port);
  // The prefix of 8 bytes marks a datagram as out of band; leaving it off gives one the host
  // should not answer.
  std::string d = prefixed ? std::string(reinterpret_cast<const char*>(kOutOfBandPrefix), 8) + body : body;
  ::sendto(fd, d.data(), d.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  char buf[1024];
  ssize_t n = -1;
  // The socket does not block, so recv gives -1 until something arrives. The host is polled in the
  // same loop because poll() is what answers, and about 200 ms without a reply counts as silence.
  for (int i = 0; i < 200 && n < 0; ++i) {
    host.session.poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    n = ::recv(fd, buf, sizeof buf, 0);
  }
  ::close(fd);
  // Cuts the 8-byte prefix off the answer. Silence and anything shorter than the prefix both come
  // back as an empty string.
  return n < 8 ? std::string() : std::string(buf + 8, static_cast<std::size_t>(n) - 8);
}

TEST(Handshake, APeerThatCompressesItsDatagramsIsStillUnderstood) {
  // Earlier builds coded every datagram with ENet's range coder; this one sends them as they are
  // and still reads coded ones.
  nettest::FakePeer host;
  ASSERT_TRUE(host.session.host("127.0.0.1", 0));
  RawClient raw(host.session.port());
  std::vector<std::uint8_t> hello;
  writeHello(hello, Hello{});
  bool sent = false;
  CloseReason why = CloseReason::None;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  // Two connections are the host itself and the raw client, whose hello has then been accepted.
  while (host.session.connectionCount() < 2 && !raw.closed(why) && std::chrono::steady_clock::now() < end) {
    if (raw.connected && !sent) {
      raw.send(hello);
      sent = true;
    }
    host.session.poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(host.session.connectionCount(), 2);
  EXPECT_EQ(host.session.counters().refused, 0u);
}

class OutOfBand : public ::testing::TestWithParam<bool> {};
// Runs each test of the suite twice, with the session's network thread off and on, and puts the
// mode in the test's name.
INSTANTIATE_TEST_SUITE_P(, OutOfBand, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& i) {
  return i.param ? "NetworkThread" : "Polled";
});

TEST_P(OutOfBand, TheHostAnswersOnItsGamePortBesideItsConnections) {
  SessionConfig cfg = nettest::FakePeer::defaultConfig();
  cfg.networkThread = GetParam();  // then the thread reads the question and poll() answers it
  nettest::FakePeer host(cfg), a(cfg);
  host.session.onOutOfBand = [](const std::uint8_t* p, std::size_t n, const std::string& from) {
    // The question arrives here without its prefix, so "ping " is looked for at the very start.
    const std::string q(reinterpret_cast<const char*>(p), n);
    EXPECT_EQ(from.rfind("127.0.0.1:", 0), 0u) << from;
    if (q.rfind("ping ", 0) == 0)
      return std::vector<std::uint8_t>{'p', 'o', 'n', 'g', ' ', static_cast<std::uint8_t>(q.back())};
    return std::vector<std::uint8_t>(q.size() + 10, 'x');  // longer than the question
  };
  ASSERT_TRUE(host.session.host("127.0.0.1", 0));
  // The answer is as long as the question, six bytes each, so it may go out; the one to "big" is
  // ten bytes longer and is held back.
  EXPECT_EQ(askOverUdp(host.session.port(), "ping 7", host), "pong 7");
  EXPECT_EQ(askOverUdp(host.session.port(), "big", host), "");  // never amplified
  EXPECT_EQ(askOverUdp(host.session.port(), "not for us", host, false), "");
  // Both prefixed questions count, even the one whose answer was held back; the datagram without
  // the prefix does not.
  EXPECT_EQ(host.session.outOfBandCount(), 2u);
  // Connections work as before.
  ASSERT_TRUE(a.session.join("127.0.0.1", host.session.port()));
  // Two objects on the client are the host's player and its own, so joining still works after the
  // out-of-band traffic.
  EXPECT_TRUE(nettest::pumpUntil({&host, &a}, [&] { return a.objects.size() == 2; }));
}

}  // namespace
}  // namespace eng::net
