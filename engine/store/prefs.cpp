#include "engine/store/prefs.h"

#include <sqlite3.h>

#include <cassert>
#include <ctime>
#include <exception>
#include <filesystem>

#include "engine/core/log.h"

namespace eng {

namespace {
bool exec(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}
}  // namespace

Prefs& Prefs::current() {
  assert(current_ && "no preference store");
  return *current_;
}
bool Prefs::hasCurrent() { return current_ != nullptr; }
void Prefs::setCurrent(Prefs* p) { current_ = p; }

Prefs::Prefs(std::string path) : path_(std::move(path)) {
  if (open()) return;
  moveAside(sqlite3_errmsg(db_));
  if (open()) return;
  logf("Preference store {} cannot be used ({}); keeping preferences in memory only", path_,
       db_ ? sqlite3_errmsg(db_) : "out of memory");
  path_ = ":memory:";
  if (!open()) std::terminate();  // an in-memory database only fails without memory
}

Prefs::~Prefs() {
  if (current_ == this) current_ = nullptr;
  sqlite3_finalize(upsert_);
  sqlite3_finalize(erase_);
  sqlite3_close(db_);
}

bool Prefs::open() {
  sqlite3_finalize(upsert_);
  sqlite3_finalize(erase_);
  upsert_ = erase_ = nullptr;
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
  cache_.clear();
  if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
    return false;
  sqlite3_busy_timeout(db_, 2000);
  // WAL + FULL: a committed write is on disk before the call returns, and a torn write is rolled
  // back at the next open; NORMAL would lose the last commits on power loss.
  if (!exec(db_, "PRAGMA journal_mode=WAL") || !exec(db_, "PRAGMA synchronous=FULL") ||
      !exec(db_, "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID"))
    return false;
  if (sqlite3_prepare_v3(db_,
                         "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                         "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                         -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v3(db_, "DELETE FROM prefs WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT, &erase_,
                         nullptr) != SQLITE_OK)
    return false;
  sqlite3_stmt* all = nullptr;
  if (sqlite3_prepare_v2(db_, "SELECT key, value FROM prefs", -1, &all, nullptr) != SQLITE_OK) return false;
  int rc;
  while ((rc = sqlite3_step(all)) == SQLITE_ROW) {
    const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(all, 0));
    if (!k) continue;
    switch (sqlite3_column_type(all, 1)) {
      case SQLITE_INTEGER:
        cache_[k] = static_cast<int>(sqlite3_column_int64(all, 1));
        break;
      case SQLITE_FLOAT:
        cache_[k] = static_cast<float>(sqlite3_column_double(all, 1));
        break;
      case SQLITE_TEXT:
        cache_[k] = std::string(reinterpret_cast<const char*>(sqlite3_column_text(all, 1)));
        break;
      default:
        break;  // blobs and nulls are nobody's value: read as missing
    }
  }
  sqlite3_finalize(all);
  return rc == SQLITE_DONE;
}

void Prefs::moveAside(const char* why) {
  namespace fs = std::filesystem;
  const std::string reason = why ? why : "unknown error";
  sqlite3_finalize(upsert_);
  sqlite3_finalize(erase_);
  upsert_ = erase_ = nullptr;
  sqlite3_close(db_);
  db_ = nullptr;
  std::error_code ec;
  if (!fs::exists(path_, ec)) {
    logf("Preference store {} cannot be opened ({}); starting a fresh one", path_, reason);
    return;
  }
  const std::string target = path_ + ".broken-" + std::to_string(std::time(nullptr));
  fs::rename(path_, target, ec);
  for (const char* side : {"-wal", "-shm"}) {
    std::error_code ignore;
    if (fs::exists(path_ + side, ignore)) fs::rename(path_ + side, target + side, ignore);
  }
  if (ec) {
    logf("Preference store {} is unreadable ({}) and could not be moved aside ({})", path_, reason,
         ec.message());
    return;
  }
  movedAside_ = target;
  logf("Preference store {} is unreadable ({}); moved it to {} and started a fresh profile", path_, reason,
       target);
}

const Prefs::Value* Prefs::lookup(std::string_view key) const {
  auto it = cache_.find(key);
  return it == cache_.end() ? nullptr : &it->second;
}

int Prefs::getInt(std::string_view key, int def) const {
  const Value* v = lookup(key);
  return v && std::holds_alternative<int>(*v) ? std::get<int>(*v) : def;
}

float Prefs::getFloat(std::string_view key, float def) const {
  const Value* v = lookup(key);
  return v && std::holds_alternative<float>(*v) ? std::get<float>(*v) : def;
}

std::string Prefs::getString(std::string_view key, std::string_view def) const {
  const Value* v = lookup(key);
  return v && std::holds_alternative<std::string>(*v) ? std::get<std::string>(*v) : std::string(def);
}

bool Prefs::hasKey(std::string_view key) const { return lookup(key) != nullptr; }

std::optional<Prefs::Kind> Prefs::kindOf(std::string_view key) const {
  const Value* v = lookup(key);
  if (!v) return std::nullopt;
  return static_cast<Kind>(v->index());
}

void Prefs::setInt(std::string_view key, int v) { write(key, Value{v}); }
void Prefs::setFloat(std::string_view key, float v) { write(key, Value{v}); }
void Prefs::setString(std::string_view key, std::string_view v) { write(key, Value{std::string(v)}); }

void Prefs::write(std::string_view key, const Value& v) {
  if (depth_ > 0 && !undo_.count(key)) {
    const Value* old = lookup(key);
    undo_.emplace(std::string(key), old ? std::optional<Value>(*old) : std::nullopt);
  }
  sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  switch (v.index()) {
    case 0:
      sqlite3_bind_int(upsert_, 2, std::get<int>(v));
      break;
    case 1:
      sqlite3_bind_double(upsert_, 2, static_cast<double>(std::get<float>(v)));
      break;
    default: {
      const auto& s = std::get<std::string>(v);
      sqlite3_bind_text(upsert_, 2, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    }
  }
  if (sqlite3_step(upsert_) != SQLITE_DONE)
    logf("Preference store: writing {} failed: {}", key, sqlite3_errmsg(db_));
  sqlite3_reset(upsert_);
  sqlite3_clear_bindings(upsert_);
  auto it = cache_.find(key);
  if (it == cache_.end())
    cache_.emplace(std::string(key), v);
  else
    it->second = v;
}

void Prefs::deleteKey(std::string_view key) {
  if (!lookup(key)) return;
  if (depth_ > 0 && !undo_.count(key)) undo_.emplace(std::string(key), *lookup(key));
  sqlite3_bind_text(erase_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  if (sqlite3_step(erase_) != SQLITE_DONE)
    logf("Preference store: deleting {} failed: {}", key, sqlite3_errmsg(db_));
  sqlite3_reset(erase_);
  cache_.erase(cache_.find(key));
}

void Prefs::deleteAll() {
  Transaction t(*this);
  std::vector<std::string> keys;
  for (auto& [k, v] : cache_) keys.push_back(k);
  for (auto& k : keys) deleteKey(k);
}

void Prefs::begin() {
  if (depth_++ == 0) {
    undo_.clear();
    if (!exec(db_, "BEGIN IMMEDIATE"))
      logf("Preference store: cannot begin a transaction: {}", sqlite3_errmsg(db_));
  }
}

void Prefs::commit() {
  if (--depth_ == 0) {
    if (!exec(db_, "COMMIT")) logf("Preference store: commit failed: {}", sqlite3_errmsg(db_));
    undo_.clear();
  }
}

void Prefs::rollback() {
  if (--depth_ == 0) {
    exec(db_, "ROLLBACK");
    for (auto& [k, old] : undo_) {
      if (old)
        cache_[k] = *old;
      else if (auto it = cache_.find(k); it != cache_.end())
        cache_.erase(it);
    }
    undo_.clear();
  }
}

Prefs::Transaction::Transaction(Prefs& p) : p_(p), uncaught_(std::uncaught_exceptions()) { p_.begin(); }

Prefs::Transaction::~Transaction() {
  if (std::uncaught_exceptions() > uncaught_)
    p_.rollback();
  else
    p_.commit();
}

}  // namespace eng
