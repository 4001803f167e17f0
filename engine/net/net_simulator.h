#pragma once
#include <cstdint>
#include <deque>
#include <random>
#include <string>
#include <vector>

namespace eng::net {

/// What one direction of a simulated connection does to datagrams.
struct LinkConditions {
  /// One-way delay and its spread (uniform in +-jitter), in milliseconds.
  double latencyMs = 0, jitterMs = 0;
  /// Chances, from 0 to 1, that a datagram is lost, sent twice, or held back behind later ones.
  double loss = 0, duplicate = 0, reorder = 0;
};

/// Settings of a simulated connection: up is client to server, down server to client.
struct SimulatorSettings {
  LinkConditions up, down;
  std::uint32_t seed = 1;
  /// Both directions the same: a round trip of `rttMs`, with `loss` each way.
  static SimulatorSettings symmetric(double rttMs, double jitterMs, double loss, std::uint32_t seed = 1);
};

/// A UDP relay on loopback between one client and its server that delays, drops, duplicates and
/// reorders datagrams, so tests see what a player on a poor connection sees. The client connects to
/// port(); the relay forwards to the server. Datagrams move only when pump() runs (the session pumps
/// it whenever it services the connection).
class NetSimulator {
 public:
  NetSimulator() = default;
  ~NetSimulator();
  NetSimulator(const NetSimulator&) = delete;
  NetSimulator& operator=(const NetSimulator&) = delete;

  /// Opens the relay towards the server at `host:port` (IPv4). False when a socket cannot be made.
  bool open(const std::string& host, std::uint16_t port, const SimulatorSettings& settings);
  std::uint16_t port() const { return port_; }
  /// Reads whatever arrived on both sides and sends what is due at `now` (seconds, any clock).
  void pump(double now);

  struct Counters {
    std::uint64_t forwarded = 0, dropped = 0, duplicated = 0, reordered = 0;
  };
  const Counters& counters() const { return counters_; }

 private:
  struct Datagram {
    double due;
    std::uint64_t order;
    std::vector<std::uint8_t> bytes;
  };
  struct Direction {
    LinkConditions c;
    std::vector<Datagram> queue;
    double lastDue = 0;
  };
  void take(int fd, Direction& d, double now, bool fromClient);
  void flush(Direction& d, int fd, bool toClient, double now);

  int clientSide_ = -1, serverSide_ = -1;
  std::uint16_t port_ = 0;
  std::uint32_t serverIp_ = 0;
  std::uint16_t serverPort_ = 0;
  std::uint32_t clientIp_ = 0;
  std::uint16_t clientPort_ = 0;
  bool haveClient_ = false;
  Direction up_, down_;
  std::mt19937 rng_;
  std::uint64_t order_ = 0;
  Counters counters_;
  std::vector<std::uint8_t> buf_;
};

}  // namespace eng::net
