#pragma once
#include <fmt/format.h>

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

/// Writes one plain line to the engine log (standard output and any capture).
void logLine(std::string_view line);

/// Formats and logs one line: eng::logf("Count now at {}", n).
template <class... Args>
void logf(fmt::format_string<Args...> f, Args&&... args) {
  logLine(fmt::format(f, std::forward<Args>(args)...));
}

/// Silences or restores the console copy of the log (captures still see every line).
void setConsoleLog(bool on);

/// Records every logged line while it lives; tests read what the game said.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> lines() const;
  /// Number of lines exactly equal to `line`.
  int count(std::string_view line) const;
  bool has(std::string_view line) const { return count(line) > 0; }
  /// Number of lines that contain `part`.
  int countContaining(std::string_view part) const;
  void clear();

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace eng
