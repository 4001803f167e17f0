// The bot launcher with a stand-in program (a shell script that notes its arguments and its pid):
// what a bot is told, the room's capacity, and that no bot outlives the program that started it.
#include "game/online/bot_launcher.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "support/temp_dir.h"

namespace {

using game::BotLaunchOptions;

bool alive(pid_t pid) { return ::kill(pid, 0) == 0; }

template <class Pred>
bool eventually(Pred p, std::chrono::milliseconds within = std::chrono::seconds(5)) {
  const auto until = std::chrono::steady_clock::now() + within;
  while (std::chrono::steady_clock::now() < until) {
    if (p()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return p();
}

class BotLauncher : public ::testing::Test {
 protected:
  void SetUp() override {
    script = dir.file("fake-bot");
    // Notes its arguments and pid in the profile directory (the argument after --profile-dir),
    // then waits to be stopped; "exit-now" as its last argument makes it end at once.
    std::ofstream(script)
        << "#!/bin/sh\n"
           "prev=; dir=; last=\n"
           "for a in \"$@\"; do [ \"$prev\" = --profile-dir ] && dir=$a; prev=$a; last=$a; done\n"
           "printf '%s\\n' \"$@\" > \"$dir/args\"\n"
           "echo $$ > \"$dir/pid\"\n"
           "[ \"$last\" = exit-now ] && exit 0\n"
           "exec sleep 30\n";
    ::chmod(script.c_str(), 0755);
  }
  void TearDown() override { game::stopAllBots(); }

  BotLaunchOptions options(const std::string& profile) {
    BotLaunchOptions o;
    o.binary = script;
    o.matchmaker = "127.0.0.1:9";
    o.profileDir = profile.empty() ? "" : dir.file(profile);
    return o;
  }
  pid_t pidOf(const std::string& profileDir) {
    pid_t pid = -1;
    eventually([&] { return std::ifstream(profileDir + "/pid") >> pid ? true : false; });
    return pid;
  }

  testsupport::TempDir dir;
  std::string script;
};

TEST_F(BotLauncher, TellsTheBotItsMatchmakerRoomAndProfile) {
  struct Case {
    const char* what;
    std::string roomName;
    std::uint64_t id;
    int room;
    std::string expected;  // the room arguments
  } cases[] = {
      {"by index", "", 0, 2, "--room\n2\n"},
      {"by network id", "", 77, 2, "--room-id\n77\n"},
      {"by name before id", "Fun Run\n-1\nRaceMode", 77, 2, "--room-name\nFun Run\n-1\nRaceMode\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto o = options(std::string("p-") + c.what);
    o.roomName = c.roomName;
    o.networkId = c.id;
    o.room = c.room;
    o.playerName = "Bot 1";
    o.extraArgs = {"--frame-dt", "0.05"};
    ASSERT_TRUE(game::launchBot(o));
    pidOf(o.profileDir);
    EXPECT_EQ(testsupport::fileText(o.profileDir + "/args"),
              "--headless\n--autoplay\n--online\njoin\n--matchmaker\n127.0.0.1:9\n--profile-dir\n" +
                  o.profileDir + "\n" + c.expected + "--player-name\nBot 1\n--frame-dt\n0.05\n");
  }
  EXPECT_EQ(game::runningBots(), 3);
}

// The host's own bots look for its room by the id the matchmaker gave it: an earlier room of the
// same name, not yet expired, may be listed first and would take them to a host that is gone.
TEST_F(BotLauncher, TheHostsBotsJoinItsRoomByIdWhenItHasOne) {
  struct Case {
    std::uint64_t id;
    std::string expected;  // the room arguments
  };
  const Case cases[] = {{42, "--room-id\n42\n"}, {0, "--room-name\nFun Run\n-1\nRaceMode\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    BotLaunchOptions o;
    o.roomName = "stale";
    game::aimAtHostedRoom(o, "Fun Run\n-1\nRaceMode", c.id);
    std::string args;
    for (const auto& a : game::botCommandLine(o)) args += a + "\n";
    EXPECT_NE(args.find(c.expected), std::string::npos) << args;
    EXPECT_EQ(args.find("stale"), std::string::npos);
  }
}

// Bots not given a name are numbered, so that they cannot be told from a player who never typed one.
TEST_F(BotLauncher, BotsWithoutANameAreNumberedInTheOrderTheyStart) {
  auto nameOf = [this](const std::string& profile, const std::string& given) {
    auto o = options(profile);
    o.playerName = given;
    EXPECT_TRUE(game::launchBot(o));
    pidOf(o.profileDir);
    const std::string args = testsupport::fileText(o.profileDir + "/args");
    const auto at = args.find("--player-name\n");
    if (at == std::string::npos) return std::string();
    const auto from = at + 14;
    return args.substr(from, args.find('\n', from) - from);
  };
  const std::string first = nameOf("n1", ""), named = nameOf("n2", "Ann"), second = nameOf("n3", "");
  ASSERT_EQ(first.rfind("Bot ", 0), 0u) << first;
  EXPECT_EQ(named, "Ann");
  EXPECT_EQ(second, "Bot " + std::to_string(std::stoi(first.substr(4)) + 1));
}

TEST_F(BotLauncher, StartsNoMoreThanTheRoomHolds) {
  // Room of 4: the host and three bots, whether the bots have joined yet or not.
  for (int i = 0; i < 3; ++i) {
    auto o = options("b" + std::to_string(i));
    o.matchSize = 4;
    o.roomPlayers = 1 + i;
    EXPECT_TRUE(game::launchBot(o)) << i;
  }
  auto o = options("b3");
  o.matchSize = 4;
  EXPECT_FALSE(game::launchBot(o)) << "three bots still joining fill a room of 4";
  o.roomPlayers = 4;
  EXPECT_FALSE(game::launchBot(o));
  EXPECT_EQ(game::runningBots(), 3);

  // A human in the room counts as well.
  game::stopAllBots();
  o.roomPlayers = 4;
  EXPECT_FALSE(game::launchBot(o)) << "four connections fill a room of 4 without any bot";
  o.roomPlayers = 3;
  EXPECT_TRUE(game::launchBot(o));
}

TEST_F(BotLauncher, AProgramThatCannotRunIsRefused) {
  auto o = options("x");
  o.binary = dir.file("no-such-program");
  EXPECT_FALSE(game::launchBot(o));
  EXPECT_EQ(game::runningBots(), 0);
}

TEST_F(BotLauncher, StoppingEndsAndReapsEveryBot) {
  auto a = options("a"), b = options("b");
  ASSERT_TRUE(game::launchBot(a));
  ASSERT_TRUE(game::launchBot(b));
  const pid_t pa = pidOf(a.profileDir), pb = pidOf(b.profileDir);
  ASSERT_GT(pa, 0);
  ASSERT_GT(pb, 0);
  game::stopAllBots();
  EXPECT_EQ(game::runningBots(), 0);
  // Reaped, not left as zombies: the pids are gone.
  EXPECT_FALSE(alive(pa));
  EXPECT_FALSE(alive(pb));
}

TEST_F(BotLauncher, ABotThatEndsByItselfIsReapedAndItsScratchProfileRemoved) {
  auto o = options("");
  o.extraArgs = {"exit-now"};
  ASSERT_TRUE(game::launchBot(o));
  EXPECT_TRUE(eventually([] { return game::runningBots() == 0; }));
  // The scratch profile lived in the temporary directory and went with the bot.
  int left = 0;
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::temp_directory_path()))
    if (e.path().filename().string().rfind("tumbledown-bot-", 0) == 0 &&
        std::filesystem::exists(e.path() / "args"))
      ++left;
  EXPECT_EQ(left, 0);
}

TEST_F(BotLauncher, BotsEndWhenTheProgramThatStartedThemIsKilled) {
  const std::string profile = dir.file("orphan");
  // A stand-in host in its own process starts a bot and is then killed outright: no exit handler.
  const pid_t host = ::fork();
  if (host == 0) {
    auto o = options("orphan");
    if (!game::launchBot(o)) _exit(1);
    ::pause();
    _exit(0);
  }
  const pid_t bot = pidOf(profile);
  ASSERT_GT(bot, 0);
  ::kill(host, SIGKILL);
  ::waitpid(host, nullptr, 0);
  // The bot is the dead host's child, reparented: it must end, not race on alone.
  EXPECT_TRUE(eventually([&] {
    return !alive(bot) ||
           testsupport::fileText("/proc/" + std::to_string(bot) + "/stat").find(" Z ") != std::string::npos;
  })) << "the bot outlived its host";
}

}  // namespace
