#include "engine/core/log.h"

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>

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

struct Logger {
  std::shared_ptr<spdlog::logger> logger;
  std::shared_ptr<spdlog::sinks::stdout_sink_mt> console;
  std::atomic<int> captures{0};
  std::atomic<bool> consoleOn{true}, verbose{false};
  Logger() {
    console = std::make_shared<spdlog::sinks::stdout_sink_mt>();
    console->set_pattern("%v");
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

void logLine(std::string_view line) { theLogger().logger->info("{}", line); }

// Most debug lines have no reader: not even handed to the logger then (a race logs some every frame).
void logDebug(std::string_view line) {
  if (debugLogWanted()) theLogger().logger->debug("{}", line);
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
