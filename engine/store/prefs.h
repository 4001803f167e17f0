#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

/// The persistent preference store: ints, floats and strings by key, in one SQLite file.
///
/// Durability: the file runs in WAL mode with synchronous=FULL, so a write (or a Transaction) that
/// has returned true survives a crash of the process and of the machine. Reads are served from an
/// in-memory copy that only successful writes update: memory never runs ahead of the file. A write
/// or transaction that fails changes neither, and is logged in one line.
///
/// A key holds one kind at a time. Reading a key with another kind than it holds answers the
/// default passed, as if the key were missing.
///
/// One process holds a store file at a time: the store keeps an exclusive lock on "<path>.lock"
/// for its whole life. Bad files are not fatal:
/// - a file that is really damaged (SQLite calls it not a database or malformed, or it fails
///   PRAGMA quick_check) is moved aside to "<path>.broken-<time>" (a name no other file has;
///   never deleted), one line is logged, and a fresh store starts;
/// - anything passing (the lock held by another instance, a read-only file, a full disk, a lock
///   held by another program, failing writes) leaves the file untouched: the store keeps what
///   it could read in memory only and `notSavedReason()` says why.
class Prefs {
 public:
  enum class Kind : std::uint8_t { Int, Float, String };

  /// Opens (or creates) the store file at `path` (":memory:" for a store that is never saved).
  /// Never fails: see the class comment.
  explicit Prefs(std::string path);
  ~Prefs();
  Prefs(const Prefs&) = delete;
  Prefs& operator=(const Prefs&) = delete;

  /// The store the game uses; set by the application (or a test fixture) at start-up.
  static Prefs& current();
  static bool hasCurrent();
  static void setCurrent(Prefs* p);

  int getInt(std::string_view key, int def = 0) const;
  float getFloat(std::string_view key, float def = 0) const;
  std::string getString(std::string_view key, std::string_view def = "") const;
  /// Each write returns whether it took effect (inside a transaction: so far; the transaction's
  /// commit decides). A failed write leaves the value as it was.
  bool setInt(std::string_view key, int v);
  bool setFloat(std::string_view key, float v);
  bool setString(std::string_view key, std::string_view v);
  bool hasKey(std::string_view key) const;
  std::optional<Kind> kindOf(std::string_view key) const;
  bool deleteKey(std::string_view key);
  bool deleteAll();

  /// Groups writes so they reach the file together or not at all. Nestable: only the outermost
  /// scope commits. If the commit or any write inside fails, or the scope ends by an exception,
  /// every write of the outermost scope is undone in memory too and one line is logged.
  class Transaction {
   public:
    explicit Transaction(Prefs& p);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    /// Ends the scope now. Returns true when its writes took effect: for the outermost scope, when
    /// they are on disk (or in the in-memory store); for an inner one, when nothing failed so far.
    bool commit();

   private:
    Prefs& p_;
    int uncaught_;
    bool done_ = false;
  };

  const std::string& path() const { return path_; }
  /// The file the last broken store was moved to, or empty.
  const std::string& movedAsideTo() const { return movedAside_; }
  /// Empty while changes reach the file. Otherwise why they do not: the store then keeps them in
  /// memory only, for this launch ("the profile is in use by another instance of the game",
  /// "database or disk is full", ...).
  const std::string& notSavedReason() const { return notSaved_; }
  /// Another process holds this store's lock: the store is an in-memory copy of the file. This
  /// one case is not logged; the caller says what it does about it.
  bool inUseElsewhere() const { return inUse_; }
  /// Why the last change that did not take effect failed; empty when the latest change succeeded.
  const std::string& lastFailure() const { return lastFailure_; }
  /// Stops using the file for the rest of this launch (a passing fault): the values held now stay
  /// in memory and `notSavedReason()` becomes `reason`. The file and its lock are kept untouched.
  void keepInMemory(std::string reason);

 private:
  using Value = std::variant<int, float, std::string>;
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };

  enum class Opened { Ok, Damaged, Passing };
  Opened open(std::string& why);
  bool prepare();
  bool readAll(sqlite3* from);
  void closeDb();
  bool lock(std::string& why);
  void moveAside(const std::string& why);
  void openInMemory(std::string reason, bool copyFile);
  bool write(std::string_view key, const Value& v);
  void failed(std::string why);
  void begin();
  bool commit();
  void rollback();
  const Value* lookup(std::string_view key) const;

  std::string path_, movedAside_, notSaved_, lastFailure_, pending_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* erase_ = nullptr;
  int lockFd_ = -1;
  bool inUse_ = false;
  std::unordered_map<std::string, Value, Hash, std::equal_to<>> cache_;
  std::unordered_map<std::string, std::optional<Value>, Hash, std::equal_to<>> undo_;  // inside a transaction
  int depth_ = 0;
  bool txFailed_ = false;  // a write or the BEGIN of the open transaction failed
  static inline Prefs* current_ = nullptr;
};

}  // namespace eng
