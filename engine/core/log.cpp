#include "engine/core/log.h"

#include <spdlog/sinks/base_sink.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace eng {

struct LogCapture::Impl {
  mutable std::mutex mutex;
  std::vector<std::string> lines;
};

namespace {

class CaptureSink final : public spdlog::sinks::base_sink<std::mutex> {
 public:
  explicit CaptureSink(std::shared_ptr<LogCapture::Impl> into) : into_(std::move(into)) {}
  const LogCapture::Impl* target() const { return into_.get(); }

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    std::lock_guard lock(into_->mutex);
    into_->lines.emplace_back(msg.payload.data(), msg.payload.size());
  }
  void flush_() override {}

 private:
  std::shared_ptr<LogCapture::Impl> into_;
};

/// Standard output, one line each, flushed at once. A line is written as it came: the pattern
/// formatter would only copy it into a buffer of its own first, which for a long line (a race
/// report, a couple of kilobytes) cost more than the rest of logging it.
class ConsoleSink final : public spdlog::sinks::base_sink<std::mutex> {
 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    std::fwrite(msg.payload.data(), 1, msg.payload.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  }
  void flush_() override { std::fflush(stdout); }
};

struct Logger {
  std::shared_ptr<spdlog::logger> logger;
  std::shared_ptr<ConsoleSink> console;
  std::atomic<int> captures{0};
  std::atomic<bool> consoleOn{true}, verbose{false};
  Logger() {
    console = std::make_shared<ConsoleSink>();
    logger = std::make_shared<spdlog::logger>("tumbledown", console);
    // The logger passes everything; each sink picks its level (captures record debug lines too).
    logger->set_level(spdlog::level::debug);
    logger->flush_on(spdlog::level::debug);
    applyConsoleLevel();
  }
  void applyConsoleLevel() {
    console->set_level(!consoleOn ? spdlog::level::off
                       : verbose  ? spdlog::level::debug
                                  : spdlog::level::info);
  }
};

Logger& theLogger() {
  static Logger l;
  return l;
}

}  // namespace

// The line goes to the sinks as it is: formatting it through "{}" only copied it once more (a
// full room's host logs its race report, a couple of kilobytes, a few times a second).
void logLine(std::string_view line) {
  theLogger().logger->log(spdlog::level::info, spdlog::string_view_t(line.data(), line.size()));
}

// Most debug lines have no reader: not even handed to the logger then (a race logs some every frame).
void logDebug(std::string_view line) {
  if (debugLogWanted())
    theLogger().logger->log(spdlog::level::debug, spdlog::string_view_t(line.data(), line.size()));
}

bool debugLogWanted() {
  const Logger& l = theLogger();
  return (l.consoleOn && l.verbose) || l.captures > 0;
}

void setConsoleLog(bool on) {
  theLogger().consoleOn = on;
  theLogger().applyConsoleLevel();
}

void setVerbose(bool on) {
  theLogger().verbose = on;
  theLogger().applyConsoleLevel();
}

LogCapture::LogCapture() : impl_(std::make_shared<Impl>()) {
  auto sink = std::make_shared<CaptureSink>(impl_);
  sink->set_pattern("%v");
  sink->set_level(spdlog::level::debug);
  theLogger().logger->sinks().push_back(sink);
  ++theLogger().captures;
}

LogCapture::~LogCapture() {
  --theLogger().captures;
  auto& sinks = theLogger().logger->sinks();
  std::erase_if(sinks, [this](const spdlog::sink_ptr& s) {
    auto* c = dynamic_cast<CaptureSink*>(s.get());
    return c && c->target() == impl_.get();
  });
}

std::vector<std::string> LogCapture::lines() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->lines;
}

int LogCapture::count(std::string_view line) const {
  std::lock_guard lock(impl_->mutex);
  return static_cast<int>(std::count(impl_->lines.begin(), impl_->lines.end(), line));
}

int LogCapture::countContaining(std::string_view part) const {
  std::lock_guard lock(impl_->mutex);
  return static_cast<int>(std::count_if(impl_->lines.begin(), impl_->lines.end(), [&](const std::string& l) {
    return l.find(part) != std::string::npos;
  }));
}

void LogCapture::clear() {
  std::lock_guard lock(impl_->mutex);
  impl_->lines.clear();
}

}  // namespace eng
