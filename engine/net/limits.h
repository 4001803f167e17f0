#pragma once
#include <cstddef>

namespace eng::net {

/// What a peer accepts from the network. Anything over a limit is dropped whole and counted; the
/// defaults suit a room of up to 15 players.
struct Limits {
  /// Largest ENet packet sent or received, in bytes (ENet refuses larger ones itself).
  std::size_t maxPacketBytes = 8 * 1024;
  /// ENet's limit on data a peer may have waiting for delivery (reassembly and queues), in bytes.
  std::size_t maxWaitingData = 256 * 1024;
  /// Longest string argument, in UTF-8 bytes.
  std::size_t maxStringBytes = 256;
  /// Most points in one array argument (8 KB packets fit about 400 of 20 bytes).
  std::size_t maxArrayCount = 400;
  /// Calls and transform frames accepted per connection per second (token bucket), and the burst.
  double maxMessagesPerSecond = 300;
  double messageBurst = 600;
  /// Connections from one IP address at a time.
  std::size_t maxConnectionsPerAddress = 4;
  /// A connection that has not introduced itself within this time is dropped, in seconds.
  double handshakeTimeout = 5;
};

}  // namespace eng::net
