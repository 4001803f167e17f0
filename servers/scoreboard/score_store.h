#pragma once
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace scoreboard {

/// One device's best score with one egg.
struct ScoreEntry {
  std::string name;
  int egg = 0;
  long long score = 0;
  std::string uniqueID;
  bool operator==(const ScoreEntry&) const = default;
};

/// Where one entry stands in the whole list.
struct RankInfo {
  long long rank = 0;   ///< 1 for the best entry
  long long total = 0;  ///< entries in the list
};

/// The store could not be reached or failed; the request is answered 503 and nothing is assumed.
struct StoreError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// The score list: one best per device and egg, ordered by score, highest first, and among equal
/// scores by who reached theirs first. Every operation may be called from several threads at once
/// and throws StoreError when the store fails.
class ScoreStore {
 public:
  virtual ~ScoreStore() = default;
  /// Records `e` if it beats the device's stored best for that egg (or there is none); the name
  /// is taken with the score. Returns whether anything changed. Durable when it returns.
  virtual bool addScore(const ScoreEntry& e) = 0;
  /// The best `n` entries, in list order.
  virtual std::vector<ScoreEntry> top(int n) = 0;
  /// The place of the device's entry for `egg`, if it has one.
  virtual std::optional<RankInfo> rank(std::string_view uniqueID, int egg) = 0;
  /// What the store is, for the start-up line ("sqlite:/path", "redis://host:port").
  virtual std::string describe() const = 0;
};

/// Opens the store named by `url`: "sqlite:PATH" or "redis://HOST:PORT". `connections` is the
/// number of Redis connections to keep (one per worker thread is plenty). Throws StoreError.
std::unique_ptr<ScoreStore> openStore(std::string_view url, int connections = 8);

}  // namespace scoreboard
