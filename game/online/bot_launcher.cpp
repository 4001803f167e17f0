#include "game/online/bot_launcher.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <thread>

#include "engine/core/log.h"

namespace game {
namespace {

struct Bot {
  pid_t pid = -1;
  std::string dir;
  bool ownsDir = false;
};

std::vector<Bot>& bots() {
  static std::vector<Bot> b;
  return b;
}

void forget(const Bot& b) {
  if (!b.ownsDir) return;
  std::error_code ec;
  std::filesystem::remove_all(b.dir, ec);
}

void reap() {
  auto& bs = bots();
  std::erase_if(bs, [](const Bot& b) {
    int status = 0;
    const pid_t r = ::waitpid(b.pid, &status, WNOHANG);
    if (r == 0) return false;  // still running
    if (r == b.pid)
      eng::logf("Bot {} ended ({} {})", b.pid, WIFEXITED(status) ? "exit status" : "signal",
                WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status));
    forget(b);
    return true;
  });
}

std::string thisProgram() {
  std::error_code ec;
  auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : p.string();
}

void stopAtExit() { stopAllBots(); }

}  // namespace

std::vector<std::string> botCommandLine(const BotLaunchOptions& o) {
  std::vector<std::string> a = {o.binary,       "--headless", "--autoplay",    "--online",  "join",
                                "--matchmaker", o.matchmaker, "--profile-dir", o.profileDir};
  if (!o.roomName.empty()) {
    a.insert(a.end(), {"--room-name", o.roomName});
  } else if (o.networkId != 0) {
    a.insert(a.end(), {"--room-id", std::to_string(o.networkId)});
  } else {
    a.insert(a.end(), {"--room", std::to_string(o.room)});
  }
  if (!o.playerName.empty()) a.insert(a.end(), {"--player-name", o.playerName});
  a.insert(a.end(), o.extraArgs.begin(), o.extraArgs.end());
  return a;
}

void aimAtHostedRoom(BotLaunchOptions& o, const std::string& matchName, std::uint64_t hostedId) {
  o.networkId = hostedId;
  o.roomName = hostedId != 0 ? std::string() : matchName;
}

bool launchBot(const BotLaunchOptions& options) {
  reap();
  const int running = static_cast<int>(bots().size());
  // Bots that are still finding the room are not in `roomPlayers` yet; the ones that joined are.
  const int taken = std::max(options.roomPlayers, 1 + running);
  if (options.matchSize > 0 && taken >= options.matchSize) {
    eng::logf("No bot added: the room is full ({} of {})", taken, options.matchSize);
    return false;
  }
  BotLaunchOptions o = options;
  if (o.binary.empty()) o.binary = thisProgram();
  if (o.binary.empty() || ::access(o.binary.c_str(), X_OK) != 0) {
    eng::logLine("No bot added: the program \"" + o.binary + "\" cannot be run");
    return false;
  }
  // A bot left to a fresh profile's "Name" would look like any player who never typed one.
  static int named = 0;
  if (o.playerName.empty()) o.playerName = "Bot " + std::to_string(++named);
  Bot bot;
  if (o.profileDir.empty()) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "tumbledown-bot-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) {
      eng::logLine("No bot added: no scratch directory for its profile");
      return false;
    }
    o.profileDir = tmpl;
    bot.ownsDir = true;
  } else {
    std::error_code ec;
    std::filesystem::create_directories(o.profileDir, ec);
  }
  bot.dir = o.profileDir;

  // Everything the child needs is made before fork: between fork and exec it only makes system calls.
  std::vector<std::string> args = botCommandLine(o);
  std::vector<char*> argv;
  for (auto& s : args) argv.push_back(s.data());
  argv.push_back(nullptr);
  const std::string logFile = o.profileDir + "/bot.log";
  const pid_t parent = ::getpid();

  const pid_t pid = ::fork();
  if (pid < 0) {
    eng::logLine("No bot added: fork failed");
    forget(bot);
    return false;
  }
  if (pid == 0) {
    // The bot must not outlive this program, however it ends.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent) _exit(1);
    // Its own process group: a terminal's Ctrl-C reaches this program, which then stops the bots.
    ::setpgid(0, 0);
    const int out = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (out >= 0) {
      ::dup2(out, 1);
      ::dup2(out, 2);
    }
    const int in = ::open("/dev/null", O_RDONLY);
    if (in >= 0) ::dup2(in, 0);
    // Neither the game socket nor the profile's lock of this program goes with the bot.
    ::close_range(3, ~0U, 0);
    ::execv(argv[0], argv.data());
    _exit(127);
  }
  bot.pid = pid;
  static const bool registered = (std::atexit(stopAtExit), true);
  (void)registered;
  bots().push_back(bot);
  eng::logf("Bot {} started for the room (profile {})", pid, o.profileDir);
  return true;
}

int runningBots() {
  reap();
  return static_cast<int>(bots().size());
}

void stopAllBots() {
  auto& bs = bots();
  if (bs.empty()) return;
  for (const Bot& b : bs) ::kill(b.pid, SIGTERM);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (!bs.empty() && std::chrono::steady_clock::now() < until) {
    reap();
    if (!bs.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  for (const Bot& b : bs) {
    ::kill(b.pid, SIGKILL);
    ::waitpid(b.pid, nullptr, 0);
    forget(b);
  }
  bs.clear();
}

}  // namespace game
