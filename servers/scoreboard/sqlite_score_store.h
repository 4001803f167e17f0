#pragma once
#include <mutex>
#include <string>

#include "servers/scoreboard/score_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace scoreboard {

/// The embedded store: one SQLite file in WAL mode with synchronous=FULL, so an answered post is on
/// disk. Values are always bound as parameters.
class SqliteScoreStore : public ScoreStore {
 public:
  /// Opens or creates the file. Throws StoreError.
  explicit SqliteScoreStore(const std::string& path);
  ~SqliteScoreStore() override;

  bool addScore(const ScoreEntry& e) override;
  std::vector<ScoreEntry> top(int n) override;
  std::optional<RankInfo> rank(std::string_view uniqueID, int egg) override;
  std::string describe() const override { return "sqlite:" + path_; }

 private:
  void exec(const char* sql);
  sqlite3_stmt* prepare(const char* sql);
  [[noreturn]] void fail(const char* what);

  std::string path_;
  std::mutex m_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* top_ = nullptr;
  sqlite3_stmt* mine_ = nullptr;
  sqlite3_stmt* ahead_ = nullptr;
  sqlite3_stmt* count_ = nullptr;
  long long nextReached_ = 1;
};

}  // namespace scoreboard
