// The whole score board with real processes on loopback: a score server, a headless game that plays
// a run and posts, the server's list, and the leaderboard scene showing the run's row highlighted.
#include <gtest/gtest.h>
#include <httplib.h>

#include <regex>
#include <thread>

#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/leaderboard/device_id.h"
#include "game/leaderboard/hs_controller.h"
#include "game/leaderboard/leaderboard_controller.h"
#include "game/leaderboard/score_entry_script.h"
#include "support/child_process.h"
#include "support/headless.h"
#include "support/temp_dir.h"

namespace {

TEST(ScoreBoard, AHeadlessRunPostsAndTheLeaderboardHighlightsIt) {
  testsupport::TempDir dir;
  // The server, the game and this process's own client all use this one port.
  const int port = testsupport::freeLoopbackPort();
  const std::string host = "127.0.0.1:" + std::to_string(port);
  testsupport::ChildProcess server(
      {TD_SCOREBOARD_BIN, "--listen", host, "--store", "sqlite:" + dir.file("scores.db")},
      dir.file("server.log"));
  // The game starts only once the server accepts connections; otherwise its post could come too
  // early and be lost.
  ASSERT_TRUE(testsupport::waitForPort(port, std::chrono::seconds(10)))
      << testsupport::fileText(dir.file("server.log"));

  const std::string profile = dir.file("profile");
  testsupport::ChildProcess run(
      {TD_GAME_BIN, "--headless", "--autoplay", "--no-skills", "--runs", "1", "--seed", "5", "--profile-dir",
       profile, "--score-server", host, "--verbose"},
      dir.file("game.log"));
  ASSERT_EQ(run.wait(std::chrono::seconds(120)), 0) << testsupport::fileText(dir.file("game.log"));
  const std::string out = testsupport::fileText(dir.file("game.log"));
  std::smatch m;
  // Group 1 is the egg and group 2 the score. The match points into `out`, which must outlive the
  // uses of `m` below.
  ASSERT_TRUE(std::regex_search(out, m, std::regex("run 1: egg (\\d+) score (\\d+)"))) << out;
  EXPECT_NE(out.find("Posted successfully"), std::string::npos) << out;
  // Read after the game has exited; called earlier, it could create an id itself.
  const std::string id = game::loadOrCreateDeviceId(profile);  // what the game made and kept

  httplib::Client c("127.0.0.1", port);
  auto list = c.Get("/display2.php");
  ASSERT_TRUE(list);
  // The whole body is compared, so a second row or a different id fails too.
  EXPECT_EQ(list->body, "Name;" + m[1].str() + ";" + m[2].str() + ";" + id + ";");

  // The same profile opens the leaderboard: the row is there, highlighted.
  game::HSController::settings.host = host;
  // Takes the id of the finished run, so the scene can recognise that row as the player's own.
  game::HSController::deviceUniqueIdentifier = id;
  {
    testsupport::HeadlessGame g(profile);
    g.load("Leaderboard");
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The request runs in real time, so the loop sleeps between frames and gives up after 5
    // seconds.
    while (!g.log().has("Got successfully") && std::chrono::steady_clock::now() < until) {
      g.step(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // One more frame after the log line, before the rows are read.
    g.step(1);
    auto* lb = game::LeaderboardController::Instance();
    ASSERT_TRUE(lb && lb->content.get());
    ASSERT_EQ(lb->content.get()->childCount(), 1);
    auto& row = *lb->content.get()->child(0).get<game::ScoreEntryScript>();
    EXPECT_EQ(row.scoreT->text, m[2].str());
    EXPECT_EQ(row.num->text, "1.");
    // Only the alpha of the highlight colour is compared.
    EXPECT_EQ(row.canvasImage->color.a, game::ScoreEntryScript::kMyScoreColour.a);
  }
  // The settings are static and would otherwise carry this host into later tests of the same
  // process.
  game::HSController::settings = {};
}

}  // namespace
