// The same contract for every room store: what one matchmaker process sees in memory, a fleet of
// them sees through Redis.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "servers/matchmaker/room_store.h"
#include "support/redis_server.h"

namespace {

using matchmaker::Outcome;
using matchmaker::Room;

// Milliseconds on the system clock, so that createdMs and the `now` given to the stores share one
// scale.
std::int64_t nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Builds a room whose port and token follow from its id: room 1 gets port 7001 and a token of 31
// 'a's and a '1'. Calling it again with the same id therefore gives the same token, while ids that
// are 10 apart share one.
Room room(std::uint64_t id, std::string title, int players, int capacity, bool isPublic = true) {
  Room r;
  r.id = id;
  r.name = std::move(title) + "\n-1\nOpenMode";
  r.players = players;
  r.capacity = capacity;
  r.isPublic = isPublic;
  r.address = "127.0.0.1";
  r.port = 7000 + static_cast<int>(id);
  r.token = std::string(31, 'a') + static_cast<char>('0' + id % 10);
  // Several rooms can be made within one millisecond; without the id added, their creation times
  // would tie and the oldest-first order could not be checked.
  r.createdMs = nowMs() + static_cast<std::int64_t>(id);  // creation order follows the id
  return r;
}

class RoomStoreContract : public ::testing::TestWithParam<std::string> {
 protected:
  // Returns null when the Redis server is not ready, which is why each test asserts on the result
  // first. The server is made at the first Redis open, so the memory runs do without it. It
  // belongs to the fixture and outlives the store, which is a local of the test body.
  std::unique_ptr<matchmaker::RoomStore> open(std::int64_t ttlMs) {
    if (GetParam() == "memory") return matchmaker::makeMemoryStore(ttlMs);
    if (!redis_) redis_ = std::make_unique<testsupport::RedisServer>();
    if (!redis_->ready()) return nullptr;
    return matchmaker::makeRedisStore("127.0.0.1", redis_->port(), ttlMs, 2);
  }
  std::unique_ptr<testsupport::RedisServer> redis_;
};

TEST_P(RoomStoreContract, ListsOnlyPublicReachableRoomsOldestFirstInPages) {
  auto s = open(30000);
  ASSERT_TRUE(s);
  for (std::uint64_t id = 1; id <= 6; ++id)
    ASSERT_EQ(s->create(room(id, "Room " + std::to_string(id), 1, 4)), Outcome::Ok);
  ASSERT_EQ(s->create(room(7, "Secret", 1, 4, false)), Outcome::Ok);
  // The title differs from that of the first room 3, so it is the id alone that conflicts.
  EXPECT_EQ(s->create(room(3, "Again", 1, 4)), Outcome::Conflict);
  const auto t = nowMs();
  EXPECT_TRUE(s->list(0, 20, "", t)->empty()) << "nothing is listed before its host answered the probe";
  // Room 2 is marked before room 1, so a store that listed in the order of marking would fail
  // below. Rooms 4 and 6 stay unmarked, and room 7 is marked but private: 1, 2, 3 and 5 are left
  // to list.
  for (std::uint64_t id : {2, 1, 3, 5, 7}) EXPECT_EQ(s->markReachable(id, t), Outcome::Ok);
  EXPECT_EQ(s->markReachable(99, t), Outcome::NotFound);

  auto ids = [](const std::vector<Room>& rooms) {
    std::vector<std::uint64_t> v;
    for (const auto& r : rooms) v.push_back(r.id);
    return v;
  };
  EXPECT_EQ(ids(*s->list(0, 20, "", t)), (std::vector<std::uint64_t>{1, 2, 3, 5}));
  EXPECT_EQ(ids(*s->list(0, 3, "", t)), (std::vector<std::uint64_t>{1, 2, 3}));
  // The first argument counts pages, not rooms: page 1 of size 3 skips 1, 2 and 3 and holds only
  // 5. Taken as an offset of one room it would give 2, 3, 5.
  EXPECT_EQ(ids(*s->list(1, 3, "", t)), (std::vector<std::uint64_t>{5}));
  // The search text is only the title, while the stored name goes on with two more lines, so a
  // match on part of the name must do.
  EXPECT_EQ(ids(*s->list(0, 20, "Room 5", t)), (std::vector<std::uint64_t>{5}));
  const auto listed = s->list(0, 1, "", t)->at(0);
  EXPECT_EQ(listed.name, "Room 1\n-1\nOpenMode");
  EXPECT_EQ(listed.players, 1);
  EXPECT_EQ(listed.capacity, 4);
  auto secret = s->get(7, t);
  ASSERT_TRUE(secret) << "a private room is joinable by id, only never listed";
  EXPECT_FALSE(secret->isPublic);
}

TEST_P(RoomStoreContract, JoinTakesAPlaceUntilTheRoomIsFull) {
  auto s = open(30000);
  ASSERT_TRUE(s);
  ASSERT_EQ(s->create(room(1, "Pair", 1, 2)), Outcome::Ok);
  Room got;
  // The room starts with 1 of 2 places taken, so this join fills it and the next one is refused.
  // It was not marked reachable, which keeps a room off the list but does not stop a join.
  EXPECT_EQ(s->join(1, nowMs(), &got), Outcome::Ok);
  EXPECT_EQ(got.address, "127.0.0.1");
  EXPECT_EQ(got.port, 7001);
  EXPECT_EQ(s->join(1, nowMs(), &got), Outcome::Full);
  EXPECT_EQ(s->join(2, nowMs(), &got), Outcome::NotFound);
  // The host's heartbeat reports the real count (the joiner never connected): a place is free again.
  bool reachable = true;
  // The throwaway room serves only to rebuild the token of room 1. `reachable` starts as true so
  // that the false below proves the heartbeat wrote it.
  EXPECT_EQ(s->heartbeat(1, room(1, "", 0, 0).token, 1, nowMs(), &reachable), Outcome::Ok);
  EXPECT_FALSE(reachable);
  EXPECT_EQ(s->join(1, nowMs(), &got), Outcome::Ok);
}

TEST_P(RoomStoreContract, OnlyTheHostsTokenBeatsOrRemoves) {
  auto s = open(30000);
  ASSERT_TRUE(s);
  const Room r = room(1, "Mine", 1, 4);
  ASSERT_EQ(s->create(r), Outcome::Ok);
  // As long as the real token, so it is refused for its content and not for its length.
  const std::string wrong(32, 'f');
  EXPECT_EQ(s->heartbeat(1, wrong, 3, nowMs(), nullptr), Outcome::Forbidden);
  EXPECT_EQ(s->remove(1, wrong), Outcome::Forbidden);
  // The refused heartbeat reported 3 players; the count must still be the 1 from creation.
  EXPECT_EQ(s->get(1, nowMs())->players, 1);
  EXPECT_EQ(s->heartbeat(1, r.token, 3, nowMs(), nullptr), Outcome::Ok);
  EXPECT_EQ(s->get(1, nowMs())->players, 3);
  EXPECT_EQ(s->remove(1, r.token), Outcome::Ok);
  EXPECT_FALSE(s->get(1, nowMs()));
  // Once the room is gone, even its right token gets NotFound, so a host can tell a lost room from
  // a wrong token.
  EXPECT_EQ(s->remove(1, r.token), Outcome::NotFound);
  EXPECT_EQ(s->heartbeat(1, r.token, 3, nowMs(), nullptr), Outcome::NotFound);
}

TEST_P(RoomStoreContract, ARoomWithoutHeartbeatsDisappears) {
  auto s = open(300);
  ASSERT_TRUE(s);
  const Room kept = room(1, "Kept", 1, 4), dropped = room(2, "Dropped", 1, 4);
  ASSERT_EQ(s->create(kept), Outcome::Ok);
  ASSERT_EQ(s->create(dropped), Outcome::Ok);
  s->markReachable(1, nowMs());
  s->markReachable(2, nowMs());
  // Four sleeps of 100 ms outlast the 300 ms lifetime. Room 1 is beaten after each sleep, with
  // some 200 ms to spare, while room 2 hears nothing for at least 400 ms.
  for (int i = 0; i < 4; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ(s->heartbeat(1, kept.token, 2, nowMs(), nullptr), Outcome::Ok);
  }
  s->expire(nowMs());
  EXPECT_TRUE(s->get(1, nowMs()));
  EXPECT_FALSE(s->get(2, nowMs()));
  Room got;
  EXPECT_EQ(s->join(2, nowMs(), &got), Outcome::NotFound);
  const auto listed = s->list(0, 20, "", nowMs());
  ASSERT_EQ(listed->size(), 1u);
  EXPECT_EQ(listed->at(0).id, 1u);
}

// The parameter becomes the end of the test's name, where GoogleTest takes only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Stores, RoomStoreContract, ::testing::Values("memory", "redis"),
                         [](const auto& info) { return info.param; });

TEST(RoomStore, OpenRefusesUnknownUrlsAndUnreachableRedis) {
  std::string error;
  EXPECT_FALSE(matchmaker::openStore("postgres://x", 1000, 1, &error));
  EXPECT_NE(error.find("memory or redis"), std::string::npos);
  EXPECT_FALSE(matchmaker::openStore("redis://127.0.0.1:notaport", 1000, 1, &error));
  // The port was free a moment ago, so the connection should be refused. The store must find that
  // out while opening, not at its first use.
  EXPECT_FALSE(matchmaker::openStore("redis://127.0.0.1:" + std::to_string(testsupport::freeLoopbackPort()),
                                     1000, 1, &error));
  EXPECT_NE(error.find("cannot reach Redis"), std::string::npos);
  EXPECT_TRUE(matchmaker::openStore("memory", 1000, 1, &error));
}

}  // namespace
