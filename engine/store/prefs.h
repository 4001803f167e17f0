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
/// has returned survives a crash of the process and of the machine. Reads are served from an
/// in-memory copy that every write updates, so reading never touches the disk.
///
/// A key holds one kind at a time. Reading a key with another kind than it holds answers the
/// default passed, as if the key were missing.
///
/// Bad files are not fatal: a file that cannot be opened or is not a database is moved aside
/// (renamed with a ".broken-<time>" suffix, never deleted), one line is logged, and a fresh store
/// starts.
class Prefs {
 public:
  enum class Kind : std::uint8_t { Int, Float, String };

  /// Opens (or creates) the store file at `path`. Never fails: see the class comment.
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
  void setInt(std::string_view key, int v);
  void setFloat(std::string_view key, float v);
  void setString(std::string_view key, std::string_view v);
  bool hasKey(std::string_view key) const;
  std::optional<Kind> kindOf(std::string_view key) const;
  void deleteKey(std::string_view key);
  void deleteAll();

  /// Groups writes so they reach the file together or not at all. Nestable: only the outermost
  /// scope commits. If the scope ends by an exception, its writes are rolled back (memory too).
  class Transaction {
   public:
    explicit Transaction(Prefs& p);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

   private:
    Prefs& p_;
    int uncaught_;
  };

  const std::string& path() const { return path_; }
  /// The file the last broken store was moved to, or empty.
  const std::string& movedAsideTo() const { return movedAside_; }

 private:
  using Value = std::variant<int, float, std::string>;
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  struct Stmt;

  bool open();
  void moveAside(const char* why);
  void loadAll();
  void write(std::string_view key, const Value& v);
  void begin();
  void commit();
  void rollback();
  const Value* lookup(std::string_view key) const;

  std::string path_, movedAside_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* erase_ = nullptr;
  std::unordered_map<std::string, Value, Hash, std::equal_to<>> cache_;
  std::unordered_map<std::string, std::optional<Value>, Hash, std::equal_to<>> undo_;  // inside a transaction
  int depth_ = 0;
  static inline Prefs* current_ = nullptr;
};

}  // namespace eng
