/*
 * Keeps ints, floats and strings by key in one SQLite file, with a full copy in cache_ that
 * answers reads; a change goes to the database first and to the copy after. Construction takes the
 * lock file, then opens and checks the database, and on trouble moves a damaged file aside or
 * falls back to an in-memory database, so the write methods run the same way on either.
 * Transactions count their nesting in depth_, remember old values in undo_, and refuse further
 * writes once txFailed_ is set.
 */
#include "engine/store/prefs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <vector>

#include "engine/core/log.h"

namespace eng {

namespace {

bool exec(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Only these mean the bytes of the file are bad; every other error (busy, locked, full, I/O,
// permissions, out of memory) passes and must never cost the player the file.
bool isDamage(int rc) {
  // Extended codes carry the primary code in their low byte: SQLITE_CORRUPT_INDEX is 779, and 779
  // & 0xff is 11, SQLITE_CORRUPT.
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// SQLite leaves the handle null when it cannot allocate one; only the code's generic text is left
// then.
std::string errorOf(sqlite3* db, int rc) { return db ? sqlite3_errmsg(db) : sqlite3_errstr(rc); }

// lstat does not follow links, so a dangling symlink still counts as a taken name.
bool exists(const std::string& p) {
  struct stat st {};
  return lstat(p.c_str(), &st) == 0;
}

// rename() that fails instead of replacing an existing target.
bool renameNoReplace(const std::string& from, const std::string& to, int& err) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  err = errno;
  if (err != EINVAL && err != ENOSYS) return false;
  // A file system without RENAME_NOREPLACE: link() refuses an existing target too.
  if (link(from.c_str(), to.c_str()) != 0) {
    err = errno;
    return false;
  }
  // Until this unlink both names lead to the same file, so stopping between the two calls loses no
  // data.
  unlink(from.c_str());
  return true;
}

// `path` as a file: URI (query characters and spaces escaped).
std::string fileUri(const std::string& path) {
  std::string uri = "file:";
  for (const char c : path) {
    // '%' is escaped as well, or a path holding "%20" would be decoded to a space; a real space
    // becomes "%20" and '?' becomes "%3F".
    if (c == '%' || c == '?' || c == '#' || c == ' ') {
      char esc[4];
      std::snprintf(esc, sizeof esc, "%%%02X", static_cast<unsigned char>(c));
      uri += esc;
    } else {
      uri += c;
    }
  }
  return uri;
}

}  // namespace

Prefs& Prefs::current() {
  assert(current_ && "no preference store");
  return *current_;
}
bool Prefs::hasCurrent() { return current_ != nullptr; }
void Prefs::setCurrent(Prefs* p) { current_ = p; }

Prefs::Prefs(std::string path) : path_(std::move(path)) {
  if (path_ == ":memory:") {
    openInMemory("", false);
    return;
  }
  std::string why;
  // Without the lock the file is only read, for a copy to play on.
  if (!lock(why)) {
    openInMemory(why, true);
    return;
  }
  switch (open(why)) {
    case Opened::Ok:
      return;
    case Opened::Passing:
      closeDb();
      openInMemory(why, true);
      return;
    case Opened::Damaged:
      closeDb();
      moveAside(why);
      break;
  }
  // The path being free is the sign that moveAside() worked, or that there was no file to move.
  // Only then may open() create a new one; otherwise it would open the damaged file again.
  if (!exists(path_)) {
    if (open(why) == Opened::Ok) return;
    closeDb();
    openInMemory(why, false);
    return;
  }
  closeDb();
  openInMemory("the profile is damaged and could not be moved aside", false);
}

// The database is closed before the lock is released, so another instance cannot take the lock
// while this one still has the file open.
Prefs::~Prefs() {
  if (current_ == this) current_ = nullptr;
  closeDb();
  if (lockFd_ >= 0) close(lockFd_);
}

// The lock lasts as long as lockFd_ stays open. It sits on a file of its own, so moving the
// database aside does not disturb it. LOCK_NB makes a second instance fail at once instead of
// waiting.
bool Prefs::lock(std::string& why) {
  const std::string lockPath = path_ + ".lock";
  lockFd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (lockFd_ < 0) {
    why = "cannot create " + lockPath + ": " + std::strerror(errno);
    return false;
  }
  if (flock(lockFd_, LOCK_EX | LOCK_NB) == 0) return true;
  // Saved first because close() may overwrite errno.
  const int err = errno;
  close(lockFd_);
  lockFd_ = -1;
  if (err == EWOULDBLOCK) {
    inUse_ = true;
    why = "the profile is in use by another instance of the game";
  } else {
    why = "cannot lock " + lockPath + ": " + std::strerror(err);
  }
  return false;
}

// Statements go first: sqlite3_close refuses a connection that still has unfinalized ones. Null
// pointers are accepted throughout, so this can be called repeatedly or after a half-finished
// open().
void Prefs::closeDb() {
  sqlite3_finalize(upsert_);
  sqlite3_finalize(erase_);
  upsert_ = erase_ = nullptr;
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

// Opens the file, checks it and fills cache_. On any result but Ok the connection may be left
// open, and the caller must close it.
Prefs::Opened Prefs::open(std::string& why) {
  closeDb();
  cache_.clear();
  int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // The message belongs to the connection, so it is copied into `why` before anyone closes db_.
  auto fail = [&](int code) {
    why = errorOf(db_, code);
    return isDamage(code) ? Opened::Damaged : Opened::Passing;
  };
  if (rc != SQLITE_OK) return fail(rc);
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, 2000);
  // SQLite falls back to a read-only connection when the file is write-protected and still reports
  // success, so this has to be asked.
  if (sqlite3_db_readonly(db_, "main") == 1) {
    why = "the profile file is read-only";
    return Opened::Passing;
  }
  // WAL + FULL: a committed write is on disk before the call returns, and a torn write is rolled
  // back at the next open; NORMAL would lose the last commits on power loss.
  sqlite3_stmt* s = nullptr;
  if ((rc = sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &s, nullptr)) != SQLITE_OK)
    return fail(rc);
  rc = sqlite3_step(s);
  const bool wal = rc == SQLITE_ROW && sqlite3_column_text(s, 0) &&
                   std::strcmp(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "wal") == 0;
  sqlite3_finalize(s);
  if (rc != SQLITE_ROW) return fail(rc);
  if (!wal) {
    why = "the profile cannot be put in WAL mode";
    return Opened::Passing;
  }
  if ((rc = sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr)) != SQLITE_OK)
    return fail(rc);
  // A file can open and still be torn inside; quick_check reads every page once.
  if ((rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check(1)", -1, &s, nullptr)) != SQLITE_OK) return fail(rc);
  rc = sqlite3_step(s);
  std::string verdict;
  if (rc == SQLITE_ROW && sqlite3_column_text(s, 0))
    verdict = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
  sqlite3_finalize(s);
  if (rc != SQLITE_ROW) return fail(rc);
  if (verdict != "ok") {
    why = "quick_check: " + verdict;
    return Opened::Damaged;
  }
  if ((rc = sqlite3_exec(
           db_, "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID",
           nullptr, nullptr, nullptr)) != SQLITE_OK)
    return fail(rc);
  // The statements name the prefs table, so they can be compiled only once it exists.
  if (!prepare()) return fail(sqlite3_extended_errcode(db_));
  if (!readAll(db_)) return fail(sqlite3_extended_errcode(db_));
  return Opened::Ok;
}

bool Prefs::prepare() {
  return sqlite3_prepare_v3(db_,
                            "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                            "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                            -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr) == SQLITE_OK &&
         sqlite3_prepare_v3(db_, "DELETE FROM prefs WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT, &erase_,
                            nullptr) == SQLITE_OK;
}

// Adds the rows of `from` to cache_, which the caller has emptied. When it returns false, cache_
// may hold the rows read before the error.
bool Prefs::readAll(sqlite3* from) {
  sqlite3_stmt* all = nullptr;
  if (sqlite3_prepare_v2(from, "SELECT key, value FROM prefs", -1, &all, nullptr) != SQLITE_OK) return false;
  int rc;
  while ((rc = sqlite3_step(all)) == SQLITE_ROW) {
    const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(all, 0));
    if (!k) continue;
    // The value column has no declared type, so SQLite keeps each value in the class it was bound
    // with: a float 1.0 comes back as SQLITE_FLOAT, not as an integer, and a key keeps its kind
    // across launches.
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

// Replaces the connection with an in-memory database and loads it with what could be read from the
// file. An empty reason means nothing is reported as unsaved.
void Prefs::openInMemory(std::string reason, bool copyFile) {
  closeDb();
  cache_.clear();
  if (copyFile) {
    // Play on with what the file holds, if it can be read at all; it is never written.
    auto copy = [&](const std::string& name, int flags) {
      sqlite3* ro = nullptr;
      bool ok = sqlite3_open_v2(name.c_str(), &ro, flags, nullptr) == SQLITE_OK;
      if (ok) {
        sqlite3_busy_timeout(ro, 200);
        ok = readAll(ro);
      }
      sqlite3_close(ro);
      // Rows from a read that broke off are dropped, so the second attempt starts empty and a
      // partial profile is never played on.
      if (!ok) cache_.clear();
      return ok;
    };
    // When even reading needs what fails (the journal's index on a full disk, a lock), the main file
    // alone is read as it stands; the journal keeps what it holds for the next launch.
    if (!copy(path_, SQLITE_OPEN_READONLY))
      copy(fileUri(path_) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
  }
  // The values are taken out and written back through write(), which fills the new database and
  // cache_ together.
  auto keep = std::move(cache_);
  cache_.clear();
  if (sqlite3_open(":memory:", &db_) != SQLITE_OK ||
      !exec(db_, "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID") || !prepare())
    std::terminate();  // an in-memory database only fails without memory
  for (auto& [k, v] : keep) write(k, v);
  notSaved_ = std::move(reason);
  // A second instance is told by its caller, which usually stops there: no line of its own.
  if (!notSaved_.empty() && !inUse_)
    logf("Preference store {}: progress will not be saved ({}); playing on a copy in memory", path_,
         notSaved_);
}

// Not allowed inside a transaction, because an open one would end with the connection closed here.
void Prefs::keepInMemory(std::string reason) {
  assert(depth_ == 0 && "not inside a transaction");
  // A copy, since openInMemory() clears cache_. The empty reason passed to it keeps it quiet, so
  // the one log line is the one below.
  auto keep = cache_;
  closeDb();
  openInMemory("", false);
  for (auto& [k, v] : keep) write(k, v);
  notSaved_ = std::move(reason);
  logf("Preference store {}: progress will not be saved ({}); playing on a copy in memory", path_, notSaved_);
}

void Prefs::moveAside(const std::string& why) {
  if (!exists(path_)) {
    logf("Preference store {} cannot be opened ({}); starting a fresh one", path_, why);
    return;
  }
  const std::string stamp = path_ + ".broken-" + std::to_string(std::time(nullptr));
  int err = 0;
  for (int n = 1; n < 10000; ++n) {
    // The first try is "<path>.broken-<time>", the second adds "-2", then "-3". A name is passed
    // over if its -wal or -shm is taken, so the moved files keep a common stem.
    const std::string target = n == 1 ? stamp : stamp + "-" + std::to_string(n);
    if (exists(target) || exists(target + "-wal") || exists(target + "-shm")) continue;
    if (!renameNoReplace(path_, target, err)) {
      if (err == EEXIST) continue;  // taken since we looked
      break;
    }
    // The journal files belong to the damaged file: left beside a fresh one they would be replayed
    // into it.
    for (const char* side : {"-wal", "-shm"}) {
      int sideErr = 0;
      if (exists(path_ + side) && !renameNoReplace(path_ + side, target + side, sideErr))
        logf("Preference store: could not move {}{} aside: {}", path_, side, std::strerror(sideErr));
    }
    movedAside_ = target;
    logf("Preference store {} is damaged ({}); moved it to {} and started a fresh profile", path_, why,
         target);
    return;
  }
  logf("Preference store {} is damaged ({}) and could not be moved aside ({})", path_, why,
       err ? std::strerror(err) : "no free name");
}

// The hash and comparison accept a string_view, so no string is built. The pointer holds until the
// key is erased or cache_ is replaced.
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
  // Relies on Kind listing its values in the order of Value's alternatives: int 0, float 1, string
  // 2. The switch in write() uses the same indexes.
  return static_cast<Kind>(v->index());
}

bool Prefs::setInt(std::string_view key, int v) { return write(key, Value{v}); }
bool Prefs::setFloat(std::string_view key, float v) { return write(key, Value{v}); }
bool Prefs::setString(std::string_view key, std::string_view v) { return write(key, Value{std::string(v)}); }

// Inside a transaction the first reason is kept for commit() to log; outside one it is logged
// here.
void Prefs::failed(std::string why) {
  lastFailure_ = why;
  if (depth_ > 0) {
    // Logged once, when the transaction ends.
    if (!txFailed_) pending_ = std::move(why);
    txFailed_ = true;
  } else {
    logf("Preference store: could not save a change ({}); it was dropped", why);
  }
}

bool Prefs::write(std::string_view key, const Value& v) {
  // After a failure SQLite may already have rolled the transaction back; anything written now
  // would commit on its own.
  if (txFailed_) return false;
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
  const int rc = sqlite3_step(upsert_);
  sqlite3_reset(upsert_);
  sqlite3_clear_bindings(upsert_);
  if (rc != SQLITE_DONE) {
    failed(sqlite3_errmsg(db_));
    return false;
  }
  // Only the first old value in a transaction is kept: a key going 1, 2, 3 is put back to 1. An
  // empty optional records that the key did not exist.
  if (depth_ > 0 && !undo_.count(key)) {
    const Value* old = lookup(key);
    undo_.emplace(std::string(key), old ? std::optional<Value>(*old) : std::nullopt);
  }
  if (depth_ == 0) lastFailure_.clear();
  auto it = cache_.find(key);
  if (it == cache_.end())
    cache_.emplace(std::string(key), v);
  else
    it->second = v;
  return true;
}

bool Prefs::deleteKey(std::string_view key) {
  const Value* old = lookup(key);
  // A missing key counts as deleted, even in a transaction that has already failed.
  if (!old) return true;
  if (txFailed_) return false;
  sqlite3_bind_text(erase_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  const int rc = sqlite3_step(erase_);
  sqlite3_reset(erase_);
  if (rc != SQLITE_DONE) {
    failed(sqlite3_errmsg(db_));
    return false;
  }
  if (depth_ > 0 && !undo_.count(key)) undo_.emplace(std::string(key), *old);
  if (depth_ == 0) lastFailure_.clear();
  cache_.erase(cache_.find(key));
  return true;
}

bool Prefs::deleteAll() {
  Transaction t(*this);
  // The keys are copied because deleteKey() erases from cache_, which would invalidate a loop over
  // it. Its results can be ignored: a failure sets txFailed_, and commit() reports that.
  std::vector<std::string> keys;
  for (auto& [k, v] : cache_) keys.push_back(k);
  for (auto& k : keys) deleteKey(k);
  return t.commit();
}

// Only the outermost call reaches SQLite. If BEGIN fails the depth stays raised, so the matching
// commit() or rollback() is still due, and writes until then are refused.
void Prefs::begin() {
  if (depth_++ > 0) return;
  undo_.clear();
  txFailed_ = false;
  pending_.clear();
  if (!exec(db_, "BEGIN IMMEDIATE")) failed(sqlite3_errmsg(db_));
}

bool Prefs::commit() {
  assert(depth_ > 0);
  if (--depth_ > 0) return !txFailed_;
  bool ok = !txFailed_;
  if (ok && !exec(db_, "COMMIT")) {
    ok = false;
    // Read before the ROLLBACK below, which replaces the connection's message.
    pending_ = sqlite3_errmsg(db_);
  }
  if (!ok) {
    exec(db_, "ROLLBACK");  // may answer that none is open: a failed commit can end it itself
    for (auto& [k, old] : undo_) {
      if (old)
        cache_[k] = *old;
      else if (auto it = cache_.find(k); it != cache_.end())
        cache_.erase(it);
    }
    lastFailure_ = pending_;
    logf("Preference store: could not save a change ({}); it was dropped", pending_);
  } else {
    lastFailure_.clear();
  }
  undo_.clear();
  txFailed_ = false;
  pending_.clear();
  return ok;
}

// An inner rollback undoes nothing yet; it marks the whole transaction failed, and the outermost
// commit() then restores everything.
void Prefs::rollback() {
  assert(depth_ > 0);
  if (depth_ > 1) {
    // The enclosing scope must not commit half of what was meant to go together.
    --depth_;
    if (!txFailed_) pending_ = "an error inside the change";
    txFailed_ = true;
    return;
  }
  --depth_;
  exec(db_, "ROLLBACK");
  for (auto& [k, old] : undo_) {
    if (old)
      cache_[k] = *old;
    else if (auto it = cache_.find(k); it != cache_.end())
      cache_.erase(it);
  }
  undo_.clear();
  txFailed_ = false;
  pending_.clear();
}

// The exception count is noted at the start, so a scope opened during unwinding (1 then, 1 at its
// end) still commits; only a rise means an exception is leaving this scope.
Prefs::Transaction::Transaction(Prefs& p) : p_(p), uncaught_(std::uncaught_exceptions()) { p_.begin(); }

bool Prefs::Transaction::commit() {
  assert(!done_);
  // Set before the call so the destructor does not end the scope a second time.
  done_ = true;
  return p_.commit();
}

Prefs::Transaction::~Transaction() {
  if (done_) return;
  if (std::uncaught_exceptions() > uncaught_)
    p_.rollback();
  else
    p_.commit();
}

}  // namespace eng
