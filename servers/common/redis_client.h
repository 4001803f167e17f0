#pragma once
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

struct redisContext;

namespace servers {

/// One reply of Redis, copied out of hiredis.
struct RedisReply {
  enum class Type { Nil, Integer, String, Status, Array, Error };
  Type type = Type::Nil;
  long long integer = 0;
  std::string str;  ///< String, Status and Error text
  std::vector<RedisReply> elements;

  bool isError() const { return type == Type::Error; }
};

/// One connection to Redis. Commands are argument vectors sent as binary-safe bulk strings, never
/// text pasted into a command line. Not thread-safe: one thread uses a connection at a time.
class RedisConnection {
 public:
  /// Connects within `timeoutMs` (also the time-out of every later command). Check ok().
  RedisConnection(const std::string& host, int port, int timeoutMs = 2000);
  ~RedisConnection();
  RedisConnection(const RedisConnection&) = delete;
  RedisConnection& operator=(const RedisConnection&) = delete;

  /// Connected, and no command has failed on the transport since.
  bool ok() const;
  /// What went wrong on the transport.
  const std::string& error() const { return error_; }

  /// Runs one command. A transport failure gives an Error reply and breaks the connection.
  RedisReply command(const std::vector<std::string_view>& args);
  /// Sends every command at once and reads their replies in order (one round trip).
  std::vector<RedisReply> pipeline(const std::vector<std::vector<std::string_view>>& commands);

 private:
  RedisReply transportError();
  redisContext* ctx_ = nullptr;
  std::string error_;
};

/// A fixed number of connections shared by handler threads; a broken connection is replaced the
/// next time it is taken.
class RedisPool {
 public:
  RedisPool(std::string host, int port, int size, int timeoutMs = 2000);

  class Lease {
   public:
    Lease(RedisPool& pool, std::unique_ptr<RedisConnection> c) : pool_(&pool), c_(std::move(c)) {}
    Lease(Lease&&) = default;
    ~Lease() {
      if (c_) pool_->giveBack(std::move(c_));
    }
    RedisConnection* operator->() { return c_.get(); }
    RedisConnection& operator*() { return *c_; }

   private:
    RedisPool* pool_;
    std::unique_ptr<RedisConnection> c_;
  };

  /// Waits for a free connection (reconnecting it if it broke).
  Lease take();
  /// Whether a fresh connection can be made right now.
  bool reachable();

 private:
  void giveBack(std::unique_ptr<RedisConnection> c);
  std::string host_;
  int port_, timeoutMs_;
  std::mutex m_;
  std::condition_variable cv_;
  std::vector<std::unique_ptr<RedisConnection>> free_;
};

}  // namespace servers
