#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "servers/matchmaker/room.h"

namespace matchmaker {

/// What a store operation came to.
enum class Outcome {
  Ok,
  NotFound,     ///< no such room (never created, removed or expired)
  Forbidden,    ///< the host token does not match
  Full,         ///< the room has no free place
  Conflict,     ///< the id is taken (create)
  Unavailable,  ///< the store itself failed (Redis down)
};

/// Rooms, shared by every handler thread. Rooms live `ttlMs` after their last heartbeat (or their
/// creation). Implementations compare host tokens in constant time.
class RoomStore {
 public:
  virtual ~RoomStore() = default;
  virtual Outcome create(const Room& room) = 0;
  virtual std::optional<Room> get(std::uint64_t id, std::int64_t nowMs) = 0;
  /// Public, reachable, live rooms whose title contains `filter`, oldest first, page `page` of
  /// `size` rooms. nullopt when the store failed.
  virtual std::optional<std::vector<Room>> list(int page, int size, std::string_view filter,
                                                std::int64_t nowMs) = 0;
  /// Takes a place in the room (counted until the host's next heartbeat reports the real count) and
  /// gives the host's address and port.
  virtual Outcome join(std::uint64_t id, std::int64_t nowMs, Room* out) = 0;
  /// The host is alive with `players` players; `reachable` receives the room's reachability.
  virtual Outcome heartbeat(std::uint64_t id, std::string_view token, int players, std::int64_t nowMs,
                            bool* reachable) = 0;
  virtual Outcome remove(std::uint64_t id, std::string_view token) = 0;
  /// The host answered the reachability probe.
  virtual Outcome markReachable(std::uint64_t id, std::int64_t nowMs) = 0;
  /// Forgets rooms whose heartbeats stopped (a store with key expiry does this by itself).
  virtual void expire(std::int64_t nowMs) = 0;
};

/// In memory, for one matchmaker process.
std::unique_ptr<RoomStore> makeMemoryStore(std::int64_t ttlMs);
/// In Redis at host:port, shared by any number of matchmaker processes. nullptr when unreachable.
std::unique_ptr<RoomStore> makeRedisStore(const std::string& host, int port, std::int64_t ttlMs,
                                          int connections);
/// "memory" or "redis://HOST:PORT"; nullptr (and `error` set) when the URL is wrong or Redis is down.
std::unique_ptr<RoomStore> openStore(std::string_view url, std::int64_t ttlMs, int connections,
                                     std::string* error);

}  // namespace matchmaker
