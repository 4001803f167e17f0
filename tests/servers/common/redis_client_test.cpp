/*
 * Runs the Redis client against a real redis-server process started for each test. The first test
 * sends single commands and a pipeline over one connection and checks how replies are typed. The
 * second kills the server under a pool and starts another on the same port, to see that a broken
 * connection is noticed and replaced.
 */
#include "servers/common/redis_client.h"

#include <gtest/gtest.h>

#include "support/redis_server.h"

namespace {

using Type = servers::RedisReply::Type;

TEST(RedisClient, ArgumentsTravelAsBinarySafeStrings) {
  testsupport::RedisServer redis;
  ASSERT_TRUE(redis.ready());
  servers::RedisConnection c("127.0.0.1", redis.port());
  ASSERT_TRUE(c.ok()) << c.error();
  // Spaces, quotes, CR/LF and NUL would break a command built as text.
  const std::string tricky = std::string("a b\"c\r\nDEL x") + '\0' + "z";
  EXPECT_EQ(c.command({"SET", "k", tricky}).str, "OK");
  auto got = c.command({"GET", "k"});
  EXPECT_EQ(got.type, Type::String);
  EXPECT_EQ(got.str, tricky);
  EXPECT_EQ(c.command({"GET", "missing"}).type, Type::Nil);
  EXPECT_TRUE(c.command({"NOSUCHCOMMAND"}).isError());
  EXPECT_TRUE(c.ok());  // a command error is not a transport error

  // Replies come back in the order of the commands. ZADD with GT only ever raises a score, so the
  // 3 leaves the 5 in place, and the last reply is the score as text.
  auto replies = c.pipeline({{"ZADD", "z", "5", "m"}, {"ZADD", "z", "GT", "3", "m"}, {"ZSCORE", "z", "m"}});
  ASSERT_EQ(replies.size(), 3u);
  EXPECT_EQ(replies[0].integer, 1);
  EXPECT_EQ(replies[2].str, "5");
}

TEST(RedisClient, APoolReplacesABrokenConnection) {
  auto redis = std::make_unique<testsupport::RedisServer>();
  ASSERT_TRUE(redis->ready());
  // With a size of one, each take has to deal with the same slot, including the broken connection.
  servers::RedisPool pool("127.0.0.1", redis->port(), 1);
  EXPECT_EQ(pool.take()->command({"PING"}).str, "PONG");
  const int port = redis->port();
  redis->stop();
  {
    // The lease is confined to this block, so the broken connection is back in the pool before the
    // pool is asked again.
    auto lease = pool.take();
    EXPECT_TRUE(lease->command({"PING"}).isError());
    EXPECT_FALSE(lease->ok());
  }
  EXPECT_FALSE(pool.reachable());
  // A new server on the same port: the next lease reconnects.
  testsupport::ChildProcess again({"redis-server", "--bind", "127.0.0.1", "--port", std::to_string(port),
                                   "--save", "", "--appendonly", "no"});
  ASSERT_TRUE(testsupport::waitForPort(port, std::chrono::milliseconds(3000)));
  EXPECT_EQ(pool.take()->command({"PING"}).str, "PONG");
}

}  // namespace
