// The main of every test binary. CTest starts one process per test; a binary run whole does the
// same: it lists the tests its flags select and runs each in a child process of its own (this
// program again, with --gtest_filter set to that test). A test therefore never sees what an earlier
// one left behind (a frozen template catalogue, class-level state), however it is started.
// TD_TEST_IN_THIS_PROCESS=1 runs them all in one process instead (how each child runs).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace {

constexpr const char* kOneTestEnv = "TD_TEST_IN_THIS_PROCESS";

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

std::string selfPath() {
  char buf[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

/// Starts this program with `args` in this process's environment plus kOneTestEnv; with
/// `output`, its standard output is read into it. Returns the exit status (-1 when it did not run).
int runSelf(const std::string& self, const std::vector<std::string>& args, std::string* output) {
  int fds[2] = {-1, -1};
  if (output && ::pipe(fds) != 0) return -1;
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    if (output) {
      ::dup2(fds[1], 1);
      ::close(fds[0]);
      ::close(fds[1]);
    }
    ::setenv(kOneTestEnv, "1", 1);
    std::vector<char*> argv;
    std::string arg0 = self;
    argv.push_back(arg0.data());
    std::vector<std::string> copy = args;
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(self.c_str(), argv.data());
    _exit(127);
  }
  if (output) {
    ::close(fds[1]);
    char buf[4096];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) output->append(buf, static_cast<size_t>(n));
    ::close(fds[0]);
  }
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

/// Full names of the tests in --gtest_list_tests output ("Suite." lines, then "  Name" lines; a
/// parameterised one carries a "  # GetParam() = ..." comment).
std::vector<std::string> parseTestList(const std::string& listing) {
  std::vector<std::string> names;
  std::string suite;
  size_t at = 0;
  while (at < listing.size()) {
    size_t end = listing.find('\n', at);
    if (end == std::string::npos) end = listing.size();
    const std::string line = listing.substr(at, end - at);
    at = end + 1;
    if (line.empty()) continue;
    if (line[0] != ' ') {
      suite = line.substr(0, line.find(' '));
    } else {
      const size_t b = line.find_first_not_of(' ');
      const std::string name = line.substr(b, line.find(' ', b) - b);
      if (!name.empty()) names.push_back(suite + name);
    }
  }
  return names;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  ::testing::InitGoogleTest(&argc, argv);
  eng::setConsoleLog(false);  // tests read the log through LogCapture

  bool inThisProcess = std::getenv(kOneTestEnv) != nullptr;
  for (const std::string& a : args) {
    // Listing (ctest's discovery) and gtest's own re-runs stay here, and so does one test named
    // exactly, as ctest runs them.
    if (startsWith(a, "--gtest_list_tests") || startsWith(a, "--gtest_internal_")) inThisProcess = true;
    if (startsWith(a, "--gtest_filter=") && a.find_first_of("*?:-", 15) == std::string::npos)
      inThisProcess = true;
  }
  const std::string self = selfPath();
  if (inThisProcess || self.empty()) return RUN_ALL_TESTS();

  std::vector<std::string> listArgs = args;
  listArgs.push_back("--gtest_list_tests");
  std::string listing;
  if (runSelf(self, listArgs, &listing) != 0) return RUN_ALL_TESTS();
  const std::vector<std::string> tests = parseTestList(listing);
  if (tests.size() <= 1) return RUN_ALL_TESTS();

  std::vector<std::string> childArgs = {"--gtest_brief=1"};  // a passing test prints one summary
  for (const std::string& a : args)
    if (!startsWith(a, "--gtest_filter")) childArgs.push_back(a);
  std::vector<std::string> failed;
  for (const std::string& t : tests) {
    std::vector<std::string> one = childArgs;
    one.push_back("--gtest_filter=" + t);
    const int status = runSelf(self, one, nullptr);
    if (status != 0) {
      failed.push_back(t);
      std::printf("[  FAILED  ] %s (exit status %d)\n", t.c_str(), status);
    }
  }
  std::printf("%zu tests, each in its own process: %zu passed, %zu failed\n", tests.size(),
              tests.size() - failed.size(), failed.size());
  for (const std::string& t : failed) std::printf("  failed: %s\n", t.c_str());
  return failed.empty() ? 0 : 1;
}
