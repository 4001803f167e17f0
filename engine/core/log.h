#pragma once
#include <fmt/format.h>

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

/// Writes one plain line to the engine log (standard output and any capture). For what a person
/// running the program wants to read: warnings, failures, the results it was asked for.
void logLine(std::string_view line);

/// Formats and logs one line: eng::logf("Count now at {}", n).
template <class... Args>
void logf(fmt::format_string<Args...> f, Args&&... args) {
  logLine(fmt::format(f, std::forward<Args>(args)...));
}

/// Writes one line at the debug level: every capture records it, the console shows it only when
/// verbose. For the program's running commentary (each spawn, each timer set, ...).
void logDebug(std::string_view line);

/// Someone would see a debug line now (the console is verbose or a capture is recording).
bool debugLogWanted();

/// Formats and logs one debug line; formats nothing when nobody would see it.
template <class... Args>
void logDebugf(fmt::format_string<Args...> f, Args&&... args) {
  if (debugLogWanted()) logDebug(fmt::format(f, std::forward<Args>(args)...));
}

/// Silences or restores the console copy of the log (captures still see every line).
void setConsoleLog(bool on);
/// Shows (true) or hides (false, the default) the debug lines on the console.
void setVerbose(bool on);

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
