/*
 * Relays UDP datagrams between a client and a server through two loopback sockets, giving each
 * datagram a due time or dropping it. Each pump first reads both sockets into the per-direction
 * queues, then sends what has come due. Both directions draw from one seeded generator, so the
 * outcome depends on the seed and on the order in which datagrams are read.
 */
#include "engine/net/net_simulator.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace eng::net {

SimulatorSettings SimulatorSettings::symmetric(double rttMs, double jitterMs, double loss,
                                               std::uint32_t seed) {
  SimulatorSettings s;
  // Each direction gets half the round trip, so 100 ms becomes 50 ms up and 50 ms down; jitter and
  // loss apply in full each way.
  s.up.latencyMs = s.down.latencyMs = rttMs / 2;
  s.up.jitterMs = s.down.jitterMs = jitterMs;
  s.up.loss = s.down.loss = loss;
  s.seed = seed;
  return s;
}

namespace {
int openUdp(std::uint32_t ip) {
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = ip;
  // Port 0 lets the system pick a free port, which open() reads back for the client side.
  a.sin_port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}
}  // namespace

NetSimulator::~NetSimulator() {
  if (clientSide_ >= 0) ::close(clientSide_);
  if (serverSide_ >= 0) ::close(serverSide_);
}

bool NetSimulator::open(const std::string& host, std::uint16_t port, const SimulatorSettings& settings) {
  in_addr addr{};
  if (::inet_pton(AF_INET, host.c_str(), &addr) != 1) return false;
  serverIp_ = addr.s_addr;
  serverPort_ = htons(port);
  up_.c = settings.up;
  down_.c = settings.down;
  rng_.seed(settings.seed);
  buf_.resize(64 * 1024);
  clientSide_ = openUdp(htonl(INADDR_LOOPBACK));
  serverSide_ = openUdp(htonl(INADDR_LOOPBACK));
  if (clientSide_ < 0 || serverSide_ < 0) return false;
  sockaddr_in a{};
  socklen_t len = sizeof a;
  if (::getsockname(clientSide_, reinterpret_cast<sockaddr*>(&a), &len) != 0) return false;
  port_ = ntohs(a.sin_port);
  return true;
}

void NetSimulator::take(int fd, Direction& d, double now, bool fromClient) {
  std::uniform_real_distribution<double> u(0.0, 1.0);
  for (;;) {
    sockaddr_in from{};
    socklen_t len = sizeof from;
    const ssize_t n = ::recvfrom(fd, buf_.data(), buf_.size(), 0, reinterpret_cast<sockaddr*>(&from), &len);
    if (n < 0) return;
    if (fromClient) {
      // The client's address is learned from its latest datagram and kept in network byte order,
      // as flush() needs it.
      clientIp_ = from.sin_addr.s_addr;
      clientPort_ = from.sin_port;
      haveClient_ = true;
    } else if (from.sin_addr.s_addr != serverIp_ || from.sin_port != serverPort_) {
      continue;  // only the server talks to this side
    }
    // A lost datagram uses one random draw; any other uses four: loss, jitter, reorder, duplicate.
    if (u(rng_) < d.c.loss) {
      ++counters_.dropped;
      continue;
    }
    // With 50 ms latency, 10 ms jitter and a draw of 0.75, the delay is 50 + 0.5 * 10 = 55 ms. The
    // next line keeps large jitter from putting it in the past.
    double due = now + (d.c.latencyMs + (u(rng_) * 2 - 1) * d.c.jitterMs) / 1000.0;
    due = std::max(due, now);
    // Jitter alone keeps the order, as a queue on a real route does; reordering is its own chance.
    if (u(rng_) < d.c.reorder) {
      // At 100 ms latency this holds the datagram a further 50 ms, and never less than 20 ms.
      // lastDue stays as it was, so later datagrams can overtake.
      due = std::max(due, d.lastDue) + std::max(0.02, d.c.latencyMs / 2000.0);
      ++counters_.reordered;
    } else {
      due = std::max(due, d.lastDue);
      d.lastDue = due;
    }
    std::vector<std::uint8_t> bytes(buf_.begin(), buf_.begin() + n);
    if (u(rng_) < d.c.duplicate) {
      // The copy falls due 1 ms after the original, so it goes out second despite its lower order
      // number.
      d.queue.push_back({due + 0.001, order_++, bytes});
      ++counters_.duplicated;
    }
    d.queue.push_back({due, order_++, std::move(bytes)});
  }
}

void NetSimulator::flush(Direction& d, int fd, bool toClient, double now) {
  if (d.queue.empty()) return;
  // Datagrams held to the same lastDue tie on time; the order number then keeps them in arrival
  // order, which std::sort alone would not.
  std::sort(d.queue.begin(), d.queue.end(), [](const Datagram& a, const Datagram& b) {
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  std::size_t sent = 0;
  for (; sent < d.queue.size() && d.queue[sent].due <= now; ++sent) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = toClient ? clientIp_ : serverIp_;
    to.sin_port = toClient ? clientPort_ : serverPort_;
    const auto& b = d.queue[sent].bytes;
    ::sendto(fd, b.data(), b.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    ++counters_.forwarded;
  }
  d.queue.erase(d.queue.begin(), d.queue.begin() + static_cast<std::ptrdiff_t>(sent));
}

void NetSimulator::pump(double now) {
  if (clientSide_ < 0) return;
  take(clientSide_, up_, now, true);
  take(serverSide_, down_, now, false);
  flush(up_, serverSide_, false, now);
  // Until a client datagram has arrived there is no address to send to, so the down queue waits.
  if (haveClient_) flush(down_, clientSide_, true, now);
}

}  // namespace eng::net
