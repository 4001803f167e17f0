/*
 * Sends commands to Redis through hiredis and copies the replies into plain values, so no hiredis
 * memory leaves this code. A connection remembers its first transport failure and from then on
 * answers every command with an Error reply instead of touching the socket. The pool lends each
 * connection to one Lease at a time; the Lease hands it back when it ends, broken or not, and
 * take() replaces a broken one before lending it again.
 */
#include "servers/common/redis_client.h"

#include <hiredis.h>

namespace servers {

namespace {

// Copies a reply and, by recursion, the elements of an array. Null and types not listed come out
// as Nil. The caller still frees `r`.
RedisReply copyReply(const redisReply* r) {
  RedisReply out;
  if (!r) return out;
  switch (r->type) {
    case REDIS_REPLY_INTEGER:
      out.type = RedisReply::Type::Integer;
      out.integer = r->integer;
      break;
    case REDIS_REPLY_STRING:
      out.type = RedisReply::Type::String;
      // Copies by length, as a value may contain zero bytes.
      out.str.assign(r->str, r->len);
      break;
    case REDIS_REPLY_STATUS:
      out.type = RedisReply::Type::Status;
      out.str.assign(r->str, r->len);
      break;
    case REDIS_REPLY_ERROR:
      out.type = RedisReply::Type::Error;
      out.str.assign(r->str, r->len);
      break;
    case REDIS_REPLY_ARRAY:
      out.type = RedisReply::Type::Array;
      out.elements.reserve(r->elements);
      for (size_t i = 0; i < r->elements; ++i) out.elements.push_back(copyReply(r->element[i]));
      break;
    default:
      break;
  }
  return out;
}

// `argv` points into the callers' views, so these must outlive the call that formats the command.
// The views need not end in a zero, which is why the lengths go along.
void toArgv(const std::vector<std::string_view>& args, std::vector<const char*>& argv,
            std::vector<size_t>& lens) {
  argv.clear();
  lens.clear();
  for (auto a : args) {
    argv.push_back(a.data());
    lens.push_back(a.size());
  }
}

}  // namespace

RedisConnection::RedisConnection(const std::string& host, int port, int timeoutMs) {
  // Splits milliseconds into seconds and microseconds: 2500 gives 2 and 500000.
  const timeval tv{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
  ctx_ = redisConnectWithTimeout(host.c_str(), port, tv);
  if (!ctx_) {
    error_ = "cannot allocate a Redis connection";
    return;
  }
  // A failed connect still returns a context holding the error; it is kept and the destructor
  // frees it.
  if (ctx_->err) {
    error_ = ctx_->errstr;
    return;
  }
  redisSetTimeout(ctx_, tv);
}

RedisConnection::~RedisConnection() {
  if (ctx_) redisFree(ctx_);
}

bool RedisConnection::ok() const { return ctx_ && ctx_->err == 0; }

RedisReply RedisConnection::transportError() {
  // Copies the text out of the context, which holds it only while it lives. A failed allocation
  // leaves no context, and the message set by the constructor stands.
  if (ctx_ && ctx_->err) error_ = ctx_->errstr;
  if (error_.empty()) error_ = "Redis connection lost";
  RedisReply r;
  r.type = RedisReply::Type::Error;
  r.str = error_;
  return r;
}

RedisReply RedisConnection::command(const std::vector<std::string_view>& args) {
  if (!ok()) return transportError();
  std::vector<const char*> argv;
  std::vector<size_t> lens;
  toArgv(args, argv, lens);
  auto* r = static_cast<redisReply*>(
      redisCommandArgv(ctx_, static_cast<int>(argv.size()), argv.data(), lens.data()));
  // Null means the transport failed; an error sent by Redis itself arrives as a normal reply of
  // type Error and leaves the connection usable.
  if (!r) return transportError();
  RedisReply out = copyReply(r);
  freeReplyObject(r);
  return out;
}

std::vector<RedisReply> RedisConnection::pipeline(
    const std::vector<std::vector<std::string_view>>& commands) {
  std::vector<RedisReply> out;
  if (!ok()) {
    out.assign(commands.size(), transportError());
    return out;
  }
  std::vector<const char*> argv;
  std::vector<size_t> lens;
  for (const auto& c : commands) {
    toArgv(c, argv, lens);
    // Only queues the command in the output buffer; the first redisGetReply below sends them all.
    redisAppendCommandArgv(ctx_, static_cast<int>(argv.size()), argv.data(), lens.data());
  }
  for (size_t i = 0; i < commands.size(); ++i) {
    void* raw = nullptr;
    // After a transport failure no later reply can arrive, so the rest are filled with errors and
    // the result still has one reply per command, in order.
    if (redisGetReply(ctx_, &raw) != REDIS_OK || !raw) {
      while (out.size() < commands.size()) out.push_back(transportError());
      return out;
    }
    out.push_back(copyReply(static_cast<redisReply*>(raw)));
    freeReplyObject(raw);
  }
  return out;
}

RedisPool::RedisPool(std::string host, int port, int size, int timeoutMs)
    : host_(std::move(host)), port_(port), timeoutMs_(timeoutMs) {
  for (int i = 0; i < size; ++i) free_.push_back(std::make_unique<RedisConnection>(host_, port_, timeoutMs_));
}

RedisPool::Lease RedisPool::take() {
  std::unique_ptr<RedisConnection> c;
  {
    std::unique_lock lock(m_);
    // Waits with no time limit, so a thread that takes a second Lease while holding one can block
    // for good in a pool of size 1.
    cv_.wait(lock, [&] { return !free_.empty(); });
    c = std::move(free_.back());
    free_.pop_back();
  }
  // Reconnects outside the lock, so a slow connect does not hold up other threads. If it fails,
  // the Lease carries a connection whose commands return Error.
  if (!c->ok()) c = std::make_unique<RedisConnection>(host_, port_, timeoutMs_);
  return Lease(*this, std::move(c));
}

bool RedisPool::reachable() {
  RedisConnection c(host_, port_, timeoutMs_);
  return c.ok() && c.command({"PING"}).str == "PONG";
}

void RedisPool::giveBack(std::unique_ptr<RedisConnection> c) {
  {
    std::lock_guard lock(m_);
    free_.push_back(std::move(c));
  }
  cv_.notify_one();
}

}  // namespace servers
