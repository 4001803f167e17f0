/*
 * Turns HTTP requests into score store calls and their results into answers. A post is checked by
 * checkAddScore, then passes the per-device limiter, and only then reaches the store; a changed
 * best drops the cached list. The list route answers from that cache while it is fresh and
 * otherwise rebuilds it, and the rank route asks the store directly. Handlers can run on several
 * threads, so the cached body and its time are used under cacheMutex_. A StoreError is logged and
 * answered with 503.
 */
#include "servers/scoreboard/score_service.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "servers/common/digest.h"
#include "servers/common/http_setup.h"
#include "servers/common/query.h"
#include "servers/common/validation.h"

namespace scoreboard {

namespace {

using QueryParams = std::vector<std::pair<std::string, std::string>>;
constexpr std::size_t kMaxNameChars = 24;
constexpr std::size_t kMaxIdBytes = 64;

// The one value of parameter `key`, or an answer: missing and repeated parameters are refused.
bool single(const QueryParams& params, const char* key, std::string& out, std::string& reason) {
  // All pairs are counted, so egg=3&egg=4 is refused instead of one value winning by position. On
  // failure `out` may already hold a value, which callers must not use.
  int n = 0;
  for (const auto& [k, v] : params)
    if (k == key) {
      ++n;
      out = v;
    }
  if (n != 1) {
    reason = std::string(n == 0 ? "missing parameter " : "repeated parameter ") + key;
    return false;
  }
  return true;
}

// The list ends each field with ';' and has no escaping, so an id containing one would shift the
// fields after it.
bool validId(std::string_view id) {
  return !id.empty() && id.size() <= kMaxIdBytes && servers::isVisibleAscii(id) && id.find(';') == id.npos;
}

// Decimal text exactly as printed: no sign on zero, no leading zeros, nothing else.
std::optional<long long> canonicalDecimal(std::string_view s, long long min, long long max) {
  // The parsed value is printed again and compared with the input: 007 could only print as 7 and
  // is refused, so each number has one accepted spelling.
  auto v = servers::parseDecimal(s, min, max);
  if (!v || std::to_string(*v) != s) return std::nullopt;
  return v;
}

}  // namespace

// Status 400 stands for malformed input, 403 for a wrong hash and 422 for signed values outside
// the configured ranges. `out` is filled after the last check, so a refusal leaves it untouched.
int checkAddScore(std::string_view target, const ScoreboardConfig& cfg, ScoreEntry& out,
                  std::string& reason) {
  const auto params = servers::parseQuery(target);
  if (!params) {
    reason = "malformed query";
    return 400;
  }
  std::string id, name, egg, score, hash;
  if (!single(*params, "uniqueID", id, reason) || !single(*params, "name", name, reason) ||
      !single(*params, "egg", egg, reason) || !single(*params, "score", score, reason) ||
      !single(*params, "hash", hash, reason))
    return 400;
  if (!validId(id)) {
    reason = "uniqueID must be 1 to 64 visible ASCII characters without ';'";
    return 400;
  }
  if (!servers::isValidUtf8(name)) {
    reason = "name is not valid UTF-8";
    return 400;
  }
  const size_t chars = servers::utf8Length(name);
  if (chars < 1 || chars > kMaxNameChars || servers::hasControlChars(name) || name.find(';') != name.npos) {
    reason = "name must be 1 to 24 characters without control characters or ';'";
    return 400;
  }
  // Well-formed numbers first; their ranges are checked once the request is known to be signed.
  const auto eggValue = canonicalDecimal(egg, -999999999, 999999999);
  // These bounds only keep the number representable: with minScore 0, a score of -5 passes here
  // and, if its hash is right, gets 422 below, not 400.
  const auto scoreValue = canonicalDecimal(score, -(1LL << 53), 1LL << 53);
  if (!eggValue || !scoreValue) {
    reason = "egg and score must be decimal integers";
    return 400;
  }
  if (!servers::isLowerHex(hash, 32)) {
    reason = "hash must be 32 lower-case hexadecimal digits";
    return 400;
  }
  // The digest is taken over the parameter texts, not the parsed numbers, with the secret last; a
  // client must join them in the same order.
  const std::string expected = servers::md5Hex(name + egg + score + cfg.secret);
  if (!servers::constantTimeEquals(expected, hash)) {
    reason = "hash does not match";
    return 403;
  }
  if (*eggValue < 0 || *eggValue >= cfg.eggCount) {
    reason = "no such egg";
    return 422;
  }
  if (*scoreValue < cfg.minScore || *scoreValue > cfg.maxScore) {
    reason = "implausible score";
    return 422;
  }
  out.name = std::move(name);
  out.uniqueID = std::move(id);
  out.egg = static_cast<int>(*eggValue);
  out.score = *scoreValue;
  return 0;
}

// devices_ reads config_ because the parameter has been moved from by then; this relies on config_
// being declared before devices_. The handlers capture this, so the service must exist as long as
// the server calls them.
ScoreService::ScoreService(httplib::Server& server, ScoreStore& store, ScoreboardConfig config)
    : store_(store), config_(std::move(config)), devices_(config_.deviceRate, config_.deviceBurst) {
  server.Get("/addscore2.php", [this](const httplib::Request& q, httplib::Response& r) { addScore(q, r); });
  server.Get("/display2.php", [this](const httplib::Request&, httplib::Response& r) {
    try {
      r.set_content(listBody(), "text/plain; charset=utf-8");
    } catch (const StoreError& e) {
      std::fprintf(stderr, "tumbledown-scoreboard: %s\n", e.what());
      servers::answer(r, 503, "score store unavailable");
    }
  });
  server.Get("/rank", [this](const httplib::Request& q, httplib::Response& r) { rank(q, r); });
}

void ScoreService::addScore(const httplib::Request& req, httplib::Response& res) {
  ScoreEntry e;
  std::string reason;
  if (const int status = checkAddScore(req.target, config_, e, reason)) {
    servers::answer(res, status, reason);
    return;
  }
  // Asked only after the checks, so a malformed or wrongly signed post does not count against the
  // device it names.
  if (!devices_.allow(e.uniqueID)) {
    res.set_header("Retry-After", "2");
    servers::answer(res, 429, "too many posts from this device");
    return;
  }
  try {
    const bool changed = store_.addScore(e);
    // A post that did not beat the stored best leaves the list as it was, so the cached body stays
    // usable.
    if (changed) {
      std::lock_guard lock(cacheMutex_);
      cached_.reset();
    }
    servers::answer(res, 200, changed ? "new best" : "kept");
  } catch (const StoreError& err) {
    std::fprintf(stderr, "tumbledown-scoreboard: %s\n", err.what());
    servers::answer(res, 503, "score store unavailable");
  }
}

// The store is read without holding cacheMutex_, so a slow read does not block cached answers;
// several threads that find the cache stale may each rebuild it. StoreError passes through to the
// route's handler.
std::string ScoreService::listBody() {
  const auto now = std::chrono::steady_clock::now();
  {
    std::lock_guard lock(cacheMutex_);
    if (cached_ && now - cachedAt_ < std::chrono::milliseconds(config_.listCacheMs)) return *cached_;
  }
  std::string body;
  for (const ScoreEntry& e : store_.top(config_.topN)) {
    body += e.name;
    body += ';';
    body += std::to_string(e.egg);
    body += ';';
    body += std::to_string(e.score);
    body += ';';
    body += e.uniqueID;
    body += ';';
  }
  std::lock_guard lock(cacheMutex_);
  cached_ = std::make_shared<const std::string>(body);
  // The age counts from before the store read, so a slow read makes the list expire sooner, not
  // later.
  cachedAt_ = now;
  return body;
}

void ScoreService::rank(const httplib::Request& req, httplib::Response& res) {
  std::string id, egg, reason;
  const auto params = servers::parseQuery(req.target);
  if (!params || !single(*params, "uniqueID", id, reason) || !single(*params, "egg", egg, reason)) {
    if (!params) reason = "malformed query";
    servers::answer(res, 400, reason);
    return;
  }
  const auto eggValue = canonicalDecimal(egg, 0, config_.eggCount - 1);
  if (!validId(id) || !eggValue) {
    servers::answer(res, 400, "uniqueID must be 1 to 64 visible ASCII characters; egg an egg index");
    return;
  }
  try {
    auto info = store_.rank(id, static_cast<int>(*eggValue));
    if (!info) {
      res.status = 404;
      res.set_content(R"({"error":"no entry"})", "application/json");
      return;
    }
    // betterThan is the share of entries ranked below this one: rank 2 of 5 gives (5 - 2) / 5 =
    // 0.6, and the last entry gets 0.
    nlohmann::json j{{"rank", info->rank},
                     {"total", info->total},
                     {"betterThan", info->total > 0 ? static_cast<double>(info->total - info->rank) /
                                                          static_cast<double>(info->total)
                                                    : 0.0}};
    res.set_content(j.dump(), "application/json");
  } catch (const StoreError& err) {
    std::fprintf(stderr, "tumbledown-scoreboard: %s\n", err.what());
    servers::answer(res, 503, "score store unavailable");
  }
}

}  // namespace scoreboard
