#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace game {

/// What a bot is told: which matchmaker, which room, where its profile lives.
struct BotLaunchOptions {
  /// HOST:PORT of the matchmaking service the bot lists rooms with.
  std::string matchmaker;
  /// The room to join. The first that is set wins: `roomName` (the full three-line name, or its
  /// title line alone), then `networkId` (non-zero), then `room`, an index into the bot's listing.
  std::string roomName;
  std::uint64_t networkId = 0;
  int room = 0;
  /// The bot's profile directory. Empty: a fresh scratch directory, removed when the bot has ended.
  std::string profileDir;
  /// The name the bot races under; empty: "Bot 1", "Bot 2", ... in the order this program starts them.
  std::string playerName;
  /// The room's capacity, the host included (0: no limit here; the room still refuses a full house).
  int matchSize = 0;
  /// Connections in the room now, the host and bots that already joined included.
  int roomPlayers = 1;
  /// The program to start; empty: this very program.
  std::string binary;
  /// Appended to the bot's command line (tests: "--frame-dt 0.05", a seed).
  std::vector<std::string> extraArgs;
};

/// Points a bot at the room this program hosts: by the room's id when the matchmaker gave one (a
/// room of the same name, left by an earlier run and not yet expired, can be listed before it),
/// else by its name.
void aimAtHostedRoom(BotLaunchOptions& o, const std::string& matchName, std::uint64_t hostedId);

/// Starts one bot beside this program: `tumbledown --headless --autoplay --online join ...` as a
/// child process that finds the room through the matchmaker, joins it, presses Begin as soon as it
/// can and races. Its output goes to "bot.log" in its profile directory. Refused (false, one log
/// line) when the room has no place left for it (`matchSize`, counting the bots still starting),
/// when the program cannot be found or the child cannot be made.
///
/// A bot ends by itself when its room ends or never shows up; it is stopped with SIGTERM when this
/// program exits (normally or by a signal that kills it). Main thread only.
bool launchBot(const BotLaunchOptions& options);

/// Bots started by launchBot that are still running (ended ones are reaped here).
int runningBots();

/// Stops every running bot (SIGTERM, then SIGKILL after two seconds) and reaps it.
void stopAllBots();

/// The command line launchBot runs for `options`, program first (without resolving an empty
/// `binary` or `profileDir`).
std::vector<std::string> botCommandLine(const BotLaunchOptions& options);

}  // namespace game
