#pragma once
// A room of real programs on loopback for the race tests: a tumbledown-matchmaker and headless
// games (a host and bots), all in one process group that is killed when the fixture goes, also
// when a test fails half-way or this test program dies (each child gets SIGKILL then).
//
// The games run at --frame-dt 0.05 and --pace 4 (four seconds of game per second of the clock):
// countdowns and races take a quarter of their time, and every game-time or real-time wait keeps
// its proportions. What a peer saw is read from its log: the game's own lines, and the
// "race report: " JSON lines its online autoplay writes whenever what it sees changes.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/store/prefs.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace racetest {

inline constexpr const char* kPace = "4";

/// Children in one process group: SIGTERM to the group when it goes, SIGKILL two seconds later.
/// Each child also dies (SIGKILL) when this test program does.
class ProcessGroup {
 public:
  ~ProcessGroup() { stopAll(); }

  /// Starts argv with its output appended to logFile; the child's pid, or -1.
  pid_t start(std::vector<std::string> argv, const std::string& logFile) {
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    const pid_t parent = ::getpid();
    const pid_t leader = pgid_;
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::setpgid(0, leader > 0 ? leader : 0);
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (::getppid() != parent) _exit(1);
      const int out = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
      if (out >= 0) {
        ::dup2(out, 1);
        ::dup2(out, 2);
      }
      const int in = ::open("/dev/null", O_RDONLY);
      if (in >= 0) ::dup2(in, 0);
      ::execv(args[0], args.data());
      _exit(127);
    }
    if (pid < 0) return -1;
    // Both sides set the group, so it holds whichever runs first.
    ::setpgid(pid, pgid_ > 0 ? pgid_ : pid);
    if (pgid_ <= 0) pgid_ = pid;
    pids_.push_back(pid);
    return pid;
  }

  /// The exit status of `pid` if it has ended (reaped here), else nothing.
  std::optional<int> ended(pid_t pid) {
    auto it = status_.find(pid);
    if (it != status_.end()) return it->second;
    int st = 0;
    if (::waitpid(pid, &st, WNOHANG) == pid) {
      status_[pid] = st;
      return st;
    }
    return std::nullopt;
  }
  bool running(pid_t pid) { return !ended(pid).has_value(); }

  /// SIGTERM to `pid` alone, or SIGKILL with `hard`.
  void signal(pid_t pid, bool hard = false) { ::kill(pid, hard ? SIGKILL : SIGTERM); }

  /// Waits up to `timeout` for `pid` to end; true when it has.
  bool waitEnded(pid_t pid, std::chrono::milliseconds timeout) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (running(pid)) {
      if (std::chrono::steady_clock::now() >= until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }

  void stopAll() {
    if (pgid_ <= 0) return;
    ::kill(-pgid_, SIGTERM);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    for (pid_t p : pids_)
      while (running(p) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ::kill(-pgid_, SIGKILL);
    for (pid_t p : pids_)
      if (running(p)) ::waitpid(p, nullptr, 0);
    pgid_ = -1;
  }

 private:
  pid_t pgid_ = -1;
  std::vector<pid_t> pids_;
  std::map<pid_t, int> status_;
};

/// Lines of `log` that start with `prefix`, the prefix removed.
inline std::vector<std::string> linesAfter(const std::string& log, const std::string& prefix) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < log.size()) {
    std::size_t end = log.find('\n', at);
    if (end == std::string::npos) end = log.size();
    if (log.compare(at, prefix.size(), prefix) == 0)
      out.push_back(log.substr(at + prefix.size(), end - at - prefix.size()));
    at = end + 1;
  }
  return out;
}

inline int count(const std::string& log, const std::string& part) {
  int n = 0;
  for (std::size_t at = log.find(part); at != std::string::npos; at = log.find(part, at + 1)) ++n;
  return n;
}

/// One game in the room.
struct Peer {
  std::string name, dir, logFile;
  pid_t pid = -1;
  std::string log() const { return testsupport::fileText(logFile); }
  /// Every race report so far, oldest first.
  std::vector<nlohmann::json> reports() const {
    std::vector<nlohmann::json> out;
    for (const auto& l : linesAfter(log(), "race report: ")) {
      auto j = nlohmann::json::parse(l, nullptr, false);
      if (!j.is_discarded()) out.push_back(std::move(j));
    }
    return out;
  }
  nlohmann::json lastReport() const {
    auto r = reports();
    return r.empty() ? nlohmann::json::object() : r.back();
  }
};

/// What a profile holds, read after its game has ended (the game holds a lock while it runs).
struct ProfileFigures {
  int coins = 0;
  long xp = 0;  ///< of egg `egg`, over all its levels
};
inline ProfileFigures readProfile(const std::string& dir, int egg) {
  eng::Prefs p(dir + "/profile.db");
  ProfileFigures f;
  f.coins = p.getInt("COINS", 0);
  const int level = p.getInt("EGG_LV" + std::to_string(egg), 0);
  for (int l = 0; l < level; ++l) f.xp += 100 * l + 100;
  f.xp += p.getInt("EGG_LV_PROG" + std::to_string(egg), 0);
  return f;
}

class RaceRoom : public ::testing::Test {
 protected:
  void SetUp() override {
    const int port = testsupport::freeLoopbackPort();
    mm = "127.0.0.1:" + std::to_string(port);
    mmPid = group.start({TD_MATCHMAKER_BIN, "--listen", mm}, dir.file("matchmaker.log"));
    ASSERT_TRUE(testsupport::waitForPort(port, std::chrono::seconds(10)))
        << testsupport::fileText(dir.file("matchmaker.log"));
  }

  /// Starts a game named `who` (its profile directory and log are named after it) with the
  /// room's common flags and `args`.
  Peer& start(const std::string& who, std::vector<std::string> args) {
    Peer& p = peers[who];
    p.name = who;
    p.dir = dir.file(who);
    p.logFile = dir.file(who + ".log");
    std::vector<std::string> argv = {TD_APP_BINARY,  "--headless", "--profile-dir", p.dir,
                                     "--matchmaker", mm,           "--frame-dt",    "0.05",
                                     "--pace",       kPace,        "--player-name", who};
    argv.insert(argv.end(), args.begin(), args.end());
    p.pid = group.start(argv, p.logFile);
    order.push_back(who);
    return p;
  }

  /// Polls every 50 ms until `pred` holds or `seconds` of the clock have passed.
  bool waitUntil(const std::function<bool()>& pred, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!pred()) {
      if (std::chrono::steady_clock::now() >= until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
  }
  /// Waits until `who`'s log holds `part`.
  bool waitForLine(const std::string& who, const std::string& part, double seconds) {
    return waitUntil([&] { return peers[who].log().find(part) != std::string::npos; }, seconds);
  }

  /// Waits until every game has ended by itself.
  bool waitAllEnded(double seconds) {
    return waitUntil(
        [&] {
          for (auto& [who, p] : peers)
            if (group.running(p.pid)) return false;
          return true;
        },
        seconds);
  }
  /// Asks every game still running to stop (SIGTERM) and waits for it.
  void stopGames() {
    for (auto& [who, p] : peers)
      if (group.running(p.pid)) group.signal(p.pid);
    for (auto& [who, p] : peers) group.waitEnded(p.pid, std::chrono::seconds(10));
  }
  /// The first report of `who` for which `pred` holds, waiting up to `seconds` for it.
  std::optional<nlohmann::json> waitForReport(const std::string& who,
                                              const std::function<bool(const nlohmann::json&)>& pred,
                                              double seconds) {
    std::optional<nlohmann::json> found;
    waitUntil(
        [&] {
          for (const auto& r : peers[who].reports())
            if (pred(r)) {
              found = r;
              return true;
            }
          return false;
        },
        seconds);
    return found;
  }

  /// The tail of every log, for a failure's message.
  std::string logs(std::size_t tail = 4000) {
    std::string s;
    for (const auto& who : order) {
      std::string l, lastReport;
      // The once-a-second chatter says nothing about a failure; of the reports, the last tells most.
      for (const auto& line : linesAfter(peers[who].log(), "")) {
        if (line.rfind("race report: ", 0) == 0)
          lastReport = line;
        else if (line != "Local player updating all" && line.rfind("room: ", 0) != 0)
          l += line + "\n";
      }
      l += lastReport + "\n";
      if (l.size() > tail) l = "..." + l.substr(l.size() - tail);
      s += "\n===== " + who + " =====\n" + l;
    }
    return s;
  }

  void TearDown() override {
    group.stopAll();
    // RACE_LOGS=DIR keeps every log of a failed test there, for a closer look.
    const char* keep = std::getenv("RACE_LOGS");
    if (!keep || !HasFailure()) return;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string to = std::string(keep) + "/" + info->name();
    for (char& c : to)
      if (c == '/' && &c > to.data() + std::string(keep).size()) c = '_';
    std::filesystem::create_directories(to);
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
      if (e.path().extension() == ".log")
        std::filesystem::copy_file(e.path(), to + "/" + e.path().filename().string(),
                                   std::filesystem::copy_options::overwrite_existing);
  }

  testsupport::TempDir dir;
  ProcessGroup group;
  std::string mm;
  pid_t mmPid = -1;
  std::map<std::string, Peer> peers;
  std::vector<std::string> order;
};

}  // namespace racetest
