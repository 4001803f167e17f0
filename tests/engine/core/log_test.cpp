/*
 * Sends file descriptor 1 to a temporary file around a block of logging, then compares the text
 * found there with what a LogCapture gathered from the same block. The console and verbose
 * switches outlast a call, so both tests set them to off before they end. A capture counts as a
 * listener only while it is in scope.
 */
#include "engine/core/log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "support/temp_dir.h"

namespace {

/// What the console shows while `body` runs (standard output sent to a file for the while).
template <class F>
std::string consoleOf(F body) {
  testsupport::TempDir dir;
  const std::string path = dir.path() + "/out.txt";
  // Text still buffered from before has to go to the real console, not into the file.
  std::fflush(stdout);
  const int saved = dup(1);
  FILE* f = std::fopen(path.c_str(), "w");
  dup2(fileno(f), 1);
  body();
  // Pushes the body's buffered output into the file while descriptor 1 still points there; after
  // the next dup2() it would reach the console.
  std::fflush(stdout);
  dup2(saved, 1);
  close(saved);
  std::fclose(f);
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(Log, DebugLinesReachTheConsoleOnlyWhenVerboseAndCapturesAlways) {
  struct Case {
    const char* what;
    bool console, verbose;
    std::string shown;
  };
  const Case cases[] = {
      {"default", true, false, "a result\n"},
      {"verbose", true, true, "a result\nchatter 7\n"},
      {"console off", false, true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    eng::LogCapture capture;
    const std::string out = consoleOf([&] {
      eng::setConsoleLog(c.console);
      eng::setVerbose(c.verbose);
      eng::logLine("a result");
      eng::logDebugf("chatter {}", 7);
    });
    eng::setVerbose(false);
    eng::setConsoleLog(false);  // as the test main leaves it
    EXPECT_EQ(out, c.shown);
    EXPECT_EQ(capture.lines(), (std::vector<std::string>{"a result", "chatter 7"}));
  }
}

TEST(Log, DebugLinesAreNotFormattedWhenNobodyWouldSeeThem) {
  eng::setVerbose(false);
  eng::setConsoleLog(false);
  EXPECT_FALSE(eng::debugLogWanted());
  {
    eng::LogCapture capture;
    EXPECT_TRUE(eng::debugLogWanted());
  }
  EXPECT_FALSE(eng::debugLogWanted());
  eng::setVerbose(true);
  EXPECT_FALSE(eng::debugLogWanted()) << "the console is off in tests";
  eng::setConsoleLog(true);
  EXPECT_TRUE(eng::debugLogWanted());
  eng::setVerbose(false);
  eng::setConsoleLog(false);
}

}  // namespace
