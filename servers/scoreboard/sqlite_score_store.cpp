/*
 * Keeps the scores in one SQLite file, through a single connection and a set of statements
 * prepared once and reused. Connection, statements and nextReached_ are shared by all callers, so
 * each operation holds m_ while it uses them. Posts arriving together are grouped: addScore queues
 * them under queueMutex_, one thread commits the whole queue in a single transaction, and the
 * others wait for their result. Reads go straight to their statements.
 */
#include "servers/scoreboard/sqlite_score_store.h"

#include <sqlite3.h>

namespace scoreboard {

namespace {
// Resets a statement when the call using it ends, however it ends.
struct Reset {
  sqlite3_stmt* s;
  // The text bindings point into the caller's strings, so they are dropped before those strings
  // can go away. The reset also ends a read left part-way, which would otherwise keep its
  // transaction open.
  ~Reset() {
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
  }
};
}  // namespace

SqliteScoreStore::SqliteScoreStore(const std::string& path) : path_(path) {
  // NOMUTEX turns off SQLite's own locking of the connection, which makes holding m_ a
  // requirement, not a precaution.
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK)
    fail("cannot open");
  // Waits up to 5 seconds for another connection's lock before a statement fails as busy.
  sqlite3_busy_timeout(db_, 5000);
  exec("PRAGMA journal_mode=WAL");
  // In WAL mode FULL syncs the log at each commit, which makes a post durable once addScore
  // returns; NORMAL could lose the latest commits in a power cut.
  exec("PRAGMA synchronous=FULL");
  // `reached` orders equal scores: the entry that got there first ranks higher.
  exec(
      "CREATE TABLE IF NOT EXISTS scores ("
      " device TEXT NOT NULL, egg INTEGER NOT NULL, name TEXT NOT NULL,"
      " score INTEGER NOT NULL, reached INTEGER NOT NULL,"
      " PRIMARY KEY (device, egg)) WITHOUT ROWID");
  exec("CREATE INDEX IF NOT EXISTS scores_by_rank ON scores (score DESC, reached ASC)");
  // The comparison is strict, so repeating a best changes nothing and keeps the earlier `reached`.
  upsert_ = prepare(
      "INSERT INTO scores (device, egg, name, score, reached) VALUES (?1, ?2, ?3, ?4, ?5)"
      " ON CONFLICT (device, egg) DO UPDATE SET name = excluded.name, score = excluded.score,"
      " reached = excluded.reached WHERE excluded.score > scores.score");
  top_ = prepare("SELECT name, egg, score, device FROM scores ORDER BY score DESC, reached ASC LIMIT ?1");
  mine_ = prepare("SELECT score, reached FROM scores WHERE device = ?1 AND egg = ?2");
  ahead_ = prepare("SELECT COUNT(*) FROM scores WHERE score > ?1 OR (score = ?1 AND reached < ?2)");
  count_ = prepare("SELECT COUNT(*) FROM scores");
  // Numbering resumes after the highest stored value: 41 continues with 42, and an empty table
  // starts at 1.
  sqlite3_stmt* maxReached = prepare("SELECT COALESCE(MAX(reached), 0) FROM scores");
  if (sqlite3_step(maxReached) == SQLITE_ROW) nextReached_ = sqlite3_column_int64(maxReached, 0) + 1;
  sqlite3_finalize(maxReached);
}

SqliteScoreStore::~SqliteScoreStore() {
  for (auto* s : {upsert_, top_, mine_, ahead_, count_}) sqlite3_finalize(s);
  sqlite3_close_v2(db_);
}

// Must follow the failed call directly, since another SQLite call could replace the error message.
void SqliteScoreStore::fail(const char* what) {
  throw StoreError(std::string("sqlite ") + what + " " + path_ + ": " +
                   (db_ ? sqlite3_errmsg(db_) : "out of memory"));
}

void SqliteScoreStore::exec(const char* sql) {
  if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) fail("cannot set up");
}

sqlite3_stmt* SqliteScoreStore::prepare(const char* sql) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
    fail("cannot prepare");
  return s;
}

// Group commit: if posts B and C arrive while A is committing, they queue and wait; then one of
// them commits both, sharing one disk sync.
bool SqliteScoreStore::addScore(const ScoreEntry& e) {
  Pending mine{&e, false, false, nullptr};
  std::unique_lock lock(queueMutex_);
  // The queue holds a pointer to this stack object, so the function must not return before `done`
  // is set.
  queue_.push_back(&mine);
  while (!mine.done) {
    if (committing_) {
      queueDone_.wait(lock);
      continue;
    }
    // No commit under way: this thread commits everything queued so far, its own post included.
    committing_ = true;
    std::vector<Pending*> batch;
    batch.swap(queue_);
    // Released during the commit so that new posts can queue up for the next batch.
    lock.unlock();
    commitBatch(batch);
    lock.lock();
    for (Pending* p : batch) p->done = true;
    committing_ = false;
    queueDone_.notify_all();
  }
  if (mine.error) std::rethrow_exception(mine.error);
  return mine.changed;
}

// IMMEDIATE takes the write lock at once, so waiting for another writer happens before any work is
// done. It stands outside the try because a failed BEGIN leaves nothing to roll back. A rollback
// does not rewind nextReached_; the gap is harmless, as only the order of the numbers counts.
template <typename Body>
void SqliteScoreStore::inTransaction(Body&& body) {
  exec("BEGIN IMMEDIATE");
  try {
    body();
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) fail("cannot commit");
  } catch (const StoreError&) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

void SqliteScoreStore::commitBatch(std::vector<Pending*>& batch) {
  std::lock_guard lock(m_);
  try {
    inTransaction([&] {
      for (Pending* p : batch) p->changed = upsert(*p->entry);
    });
  } catch (const StoreError&) {
    // The transaction is one unit, so a failure undoes the upserts that had succeeded, and every
    // post in the batch reports the same error.
    const auto err = std::current_exception();
    for (Pending* p : batch) {
      p->changed = false;
      p->error = err;
    }
  }
}

// All entries are stored or none: an error rolls back the whole list and reaches the caller.
void SqliteScoreStore::addScores(const std::vector<ScoreEntry>& entries) {
  std::lock_guard lock(m_);
  inTransaction([&] {
    for (const ScoreEntry& e : entries) upsert(e);
  });
}

// The caller must hold m_ and have a transaction open.
bool SqliteScoreStore::upsert(const ScoreEntry& e) {
  Reset r{upsert_};
  sqlite3_bind_text(upsert_, 1, e.uniqueID.data(), static_cast<int>(e.uniqueID.size()), SQLITE_STATIC);
  sqlite3_bind_int(upsert_, 2, e.egg);
  sqlite3_bind_text(upsert_, 3, e.name.data(), static_cast<int>(e.name.size()), SQLITE_STATIC);
  sqlite3_bind_int64(upsert_, 4, e.score);
  sqlite3_bind_int64(upsert_, 5, nextReached_);
  if (sqlite3_step(upsert_) != SQLITE_DONE) fail("cannot write");
  // Zero rows changed means the stored best was equal or higher; the arrival number is then left
  // for the next change.
  const bool changed = sqlite3_changes(db_) > 0;
  if (changed) ++nextReached_;
  return changed;
}

std::vector<ScoreEntry> SqliteScoreStore::top(int n) {
  std::lock_guard lock(m_);
  Reset r{top_};
  sqlite3_bind_int(top_, 1, n);
  std::vector<ScoreEntry> out;
  int rc;
  while ((rc = sqlite3_step(top_)) == SQLITE_ROW) {
    ScoreEntry e;
    e.name.assign(reinterpret_cast<const char*>(sqlite3_column_text(top_, 0)), sqlite3_column_bytes(top_, 0));
    e.egg = sqlite3_column_int(top_, 1);
    e.score = sqlite3_column_int64(top_, 2);
    e.uniqueID.assign(reinterpret_cast<const char*>(sqlite3_column_text(top_, 3)),
                      sqlite3_column_bytes(top_, 3));
    out.push_back(std::move(e));
  }
  // Any other end of the loop is an error, and the partial list is discarded.
  if (rc != SQLITE_DONE) fail("cannot read");
  return out;
}

// Rank is one more than the number of entries ahead: for score 50 reached 7, entries of 70 and of
// 50 reached 3 are ahead and 50 reached 9 is not, giving rank 3. Holding m_ across the three
// queries keeps this process's posts from landing between them.
std::optional<RankInfo> SqliteScoreStore::rank(std::string_view uniqueID, int egg) {
  std::lock_guard lock(m_);
  long long score = 0, reached = 0;
  {
    Reset r{mine_};
    sqlite3_bind_text(mine_, 1, uniqueID.data(), static_cast<int>(uniqueID.size()), SQLITE_STATIC);
    sqlite3_bind_int(mine_, 2, egg);
    const int rc = sqlite3_step(mine_);
    if (rc == SQLITE_DONE) return std::nullopt;
    if (rc != SQLITE_ROW) fail("cannot read");
    score = sqlite3_column_int64(mine_, 0);
    reached = sqlite3_column_int64(mine_, 1);
  }
  RankInfo info;
  {
    Reset r{ahead_};
    sqlite3_bind_int64(ahead_, 1, score);
    sqlite3_bind_int64(ahead_, 2, reached);
    if (sqlite3_step(ahead_) != SQLITE_ROW) fail("cannot read");
    info.rank = sqlite3_column_int64(ahead_, 0) + 1;
  }
  {
    Reset r{count_};
    if (sqlite3_step(count_) != SQLITE_ROW) fail("cannot read");
    info.total = sqlite3_column_int64(count_, 0);
  }
  return info;
}

}  // namespace scoreboard
