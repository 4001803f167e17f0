#pragma once
#include <condition_variable>
#include <exception>
#include <mutex>
#include <string>
#include <vector>

#include "servers/scoreboard/score_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace scoreboard {

/// The embedded store: one SQLite file in WAL mode with synchronous=FULL, so an answered post is on
/// disk. Values are always bound as parameters. Posts that arrive while a commit is under way wait
/// and are committed together in the next transaction (group commit): one disk flush serves them
/// all, and each is answered once its transaction is durable.
class SqliteScoreStore : public ScoreStore {
 public:
  /// Opens or creates the file. Throws StoreError.
  explicit SqliteScoreStore(const std::string& path);
  ~SqliteScoreStore() override;

  bool addScore(const ScoreEntry& e) override;
  /// addScore for every entry in one transaction (an import, a benchmark's fill).
  void addScores(const std::vector<ScoreEntry>& entries);
  std::vector<ScoreEntry> top(int n) override;
  std::optional<RankInfo> rank(std::string_view uniqueID, int egg) override;
  std::string describe() const override { return "sqlite:" + path_; }

 private:
  bool upsert(const ScoreEntry& e);
  /// BEGIN IMMEDIATE, `body`, COMMIT; rolls back and rethrows when `body` or the commit throws
  /// StoreError, so the connection is never left inside a transaction. Call with m_ held.
  template <typename Body>
  void inTransaction(Body&& body);
  void exec(const char* sql);
  sqlite3_stmt* prepare(const char* sql);
  [[noreturn]] void fail(const char* what);

  struct Pending {
    const ScoreEntry* entry;
    bool changed = false, done = false;
    std::exception_ptr error;
  };
  void commitBatch(std::vector<Pending*>& batch);

  std::string path_;
  std::mutex queueMutex_;
  std::condition_variable queueDone_;
  std::vector<Pending*> queue_;
  bool committing_ = false;
  std::mutex m_;  // the connection
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* top_ = nullptr;
  sqlite3_stmt* mine_ = nullptr;
  sqlite3_stmt* ahead_ = nullptr;
  sqlite3_stmt* count_ = nullptr;
  long long nextReached_ = 1;
};

}  // namespace scoreboard
