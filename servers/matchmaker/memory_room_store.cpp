/*
 * Keeps rooms in process memory in two containers under one mutex: a hash map that owns the rooms
 * by id, and a map ordered by creation time and id that listings walk. Creation and erasure keep
 * the two in step, which the listing relies on when it looks up each id. Reads, joins and
 * heartbeats test the last beat against the ttl, so an expired room counts as gone even before the
 * sweep frees it.
 */
#include <map>
#include <mutex>
#include <unordered_map>

#include "servers/common/validation.h"
#include "servers/matchmaker/room_store.h"

namespace matchmaker {

namespace {

class MemoryStore final : public RoomStore {
 public:
  explicit MemoryStore(std::int64_t ttlMs) : ttlMs_(ttlMs) {}

  Outcome create(const Room& room) override {
    std::lock_guard lock(m_);
    // Tests stored rooms, live or not, so an expired room holds its id until expire runs. Going on
    // with a duplicate would add a second order_ key while rooms_ kept the old room.
    if (rooms_.count(room.id)) return Outcome::Conflict;
    Room r = room;
    r.lastBeatMs = r.createdMs;
    order_.emplace(Key{r.createdMs, r.id}, r.id);
    rooms_.emplace(r.id, std::move(r));
    return Outcome::Ok;
  }

  std::optional<Room> get(std::uint64_t id, std::int64_t nowMs) override {
    std::lock_guard lock(m_);
    const Room* r = live(id, nowMs);
    if (!r) return std::nullopt;
    return *r;
  }

  std::optional<std::vector<Room>> list(int page, int size, std::string_view filter,
                                        std::int64_t nowMs) override {
    std::lock_guard lock(m_);
    std::vector<Room> out;
    long long skip = static_cast<long long>(page) * size;
    for (const auto& [key, id] : order_) {
      const Room& r = rooms_.at(id);
      // Filtering comes before skipping, so pages count matching rooms only: page 2 of size 20
      // passes over 40 matches.
      if (!listed(r, filter, nowMs)) continue;
      if (skip > 0) {
        --skip;
        continue;
      }
      out.push_back(r);
      if (static_cast<int>(out.size()) == size) break;
    }
    return out;
  }

  Outcome join(std::uint64_t id, std::int64_t nowMs, Room* out) override {
    std::lock_guard lock(m_);
    Room* r = live(id, nowMs);
    if (!r) return Outcome::NotFound;
    if (r->players >= r->capacity) return Outcome::Full;
    ++r->players;
    if (out) *out = *r;
    return Outcome::Ok;
  }

  Outcome heartbeat(std::uint64_t id, std::string_view token, int players, std::int64_t nowMs,
                    bool* reachable) override {
    std::lock_guard lock(m_);
    Room* r = live(id, nowMs);
    if (!r) return Outcome::NotFound;
    if (!servers::constantTimeEquals(r->token, token)) return Outcome::Forbidden;
    r->players = players;
    r->lastBeatMs = nowMs;
    if (reachable) *reachable = r->reachable;
    return Outcome::Ok;
  }

  Outcome remove(std::uint64_t id, std::string_view token) override {
    std::lock_guard lock(m_);
    // Does not go through live(), so a host can still remove an expired room that has not been
    // swept.
    auto it = rooms_.find(id);
    if (it == rooms_.end()) return Outcome::NotFound;
    if (!servers::constantTimeEquals(it->second.token, token)) return Outcome::Forbidden;
    erase(it);
    return Outcome::Ok;
  }

  Outcome markReachable(std::uint64_t id, std::int64_t nowMs) override {
    std::lock_guard lock(m_);
    Room* r = live(id, nowMs);
    if (!r) return Outcome::NotFound;
    r->reachable = true;
    return Outcome::Ok;
  }

  void expire(std::int64_t nowMs) override {
    std::lock_guard lock(m_);
    for (auto it = rooms_.begin(); it != rooms_.end();) {
      // Erasing invalidates the erased iterator, so the successor has to be taken first.
      auto next = std::next(it);
      if (it->second.lastBeatMs + ttlMs_ <= nowMs) erase(it);
      it = next;
    }
  }

 private:
  using Key = std::pair<std::int64_t, std::uint64_t>;

  // The caller holds m_, and the pointer is good only while it does. A beat at 1000 with a ttl of
  // 30000 is live through 30999 and gone at 31000.
  Room* live(std::uint64_t id, std::int64_t nowMs) {
    auto it = rooms_.find(id);
    if (it == rooms_.end() || it->second.lastBeatMs + ttlMs_ <= nowMs) return nullptr;
    return &it->second;
  }
  bool listed(const Room& r, std::string_view filter, std::int64_t nowMs) const {
    return r.isPublic && r.reachable && r.lastBeatMs + ttlMs_ > nowMs &&
           (filter.empty() || roomTitle(r.name).find(filter) != std::string_view::npos);
  }
  void erase(std::unordered_map<std::uint64_t, Room>::iterator it) {
    // The key is read from the room's own node, so order_ has to be cleaned before rooms_ frees
    // it.
    order_.erase(Key{it->second.createdMs, it->first});
    rooms_.erase(it);
  }

  std::int64_t ttlMs_;
  std::mutex m_;
  std::unordered_map<std::uint64_t, Room> rooms_;
  std::map<Key, std::uint64_t> order_;  // creation order, for listings
};

}  // namespace

std::unique_ptr<RoomStore> makeMemoryStore(std::int64_t ttlMs) {
  return std::make_unique<MemoryStore>(ttlMs);
}

}  // namespace matchmaker
