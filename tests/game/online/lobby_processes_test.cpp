// Two players find each other through the matchmaker, as separate programs on loopback: a
// tumbledown-matchmaker, a headless host and a headless player who lists the rooms and joins the
// first one. Every process is stopped when the test ends, also when it fails.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "support/child_process.h"
#include "support/temp_dir.h"

namespace {

bool has(const std::string& log, const std::string& line) { return log.find(line) != std::string::npos; }

TEST(LobbyProcesses, APlayerListsTheHostsRoomJoinsItAndBothSeeTwoPlayers) {
  testsupport::TempDir dir;
  const int port = testsupport::freeLoopbackPort();
  const std::string mm = "127.0.0.1:" + std::to_string(port);
  testsupport::ChildProcess matchmaker({TD_MATCHMAKER_BIN, "--listen", mm}, dir.file("mm.log"));
  ASSERT_TRUE(testsupport::waitForPort(port, std::chrono::seconds(10)))
      << testsupport::fileText(dir.file("mm.log"));

  auto game = [&](const std::string& who, std::vector<std::string> args) {
    std::vector<std::string> argv = {TD_APP_BINARY, "--headless", "--profile-dir", dir.file(who),
                                     "--matchmaker", mm, "--frames", "1200",
                                     // 20 frames a second of real time: light on a loaded machine
                                     "--frame-dt", "0.05"};
    argv.insert(argv.end(), args.begin(), args.end());
    return std::make_unique<testsupport::ChildProcess>(argv, dir.file(who + ".log"));
  };
  auto host = game("host", {"--online", "host", "--room-title", "Loopback Cup", "--mode", "RaceMode",
                            "--race-length", "120"});
  auto client = game("client", {"--online", "join", "--room", "0"});

  // The host's room is listed once the matchmaker's probe of its game port was answered.
  std::string hostLog, clientLog;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(40);
  while (std::chrono::steady_clock::now() < until) {
    hostLog = testsupport::fileText(dir.file("host.log"));
    clientLog = testsupport::fileText(dir.file("client.log"));
    // The host hears that it is listed with its next heartbeat, which may come after the join.
    if (has(hostLog, "room: 2 networked players, 2 connections") &&
        has(clientLog, "room: 2 networked players") && has(hostLog, "Your room is listed"))
      break;
    ASSERT_TRUE(host->running()) << hostLog;
    ASSERT_TRUE(client->running()) << clientLog;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(has(hostLog, "Your room is listed: players can join.")) << hostLog;
  EXPECT_TRUE(has(hostLog, "A player joined the room (2 in the room)")) << hostLog;
  EXPECT_TRUE(has(hostLog, "room: 2 networked players, 2 connections")) << hostLog;
  EXPECT_TRUE(has(clientLog, "Making a button for networkId")) << clientLog;
  EXPECT_TRUE(has(clientLog, "Joined the room")) << clientLog;
  EXPECT_TRUE(has(clientLog, "room: 2 networked players")) << clientLog;

  // The host leaving ends the player's room too, by its goodbye: a player left to find out by
  // timing out would wait many seconds more, and longer on a loaded machine.
  host->stop();
  const int code = client->wait(std::chrono::seconds(10));
  clientLog = testsupport::fileText(dir.file("client.log"));
  EXPECT_EQ(code, 0) << clientLog << "\n---- host\n" << testsupport::fileText(dir.file("host.log"));
  EXPECT_TRUE(has(clientLog, "Disconnected from the server: host stopped")) << clientLog;
  EXPECT_TRUE(has(clientLog, "The room has closed")) << clientLog;
  EXPECT_TRUE(has(clientLog, "The room has ended: quitting")) << clientLog;
}

}  // namespace
