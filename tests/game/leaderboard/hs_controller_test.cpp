/*
 * Tests the online score client and the leaderboard view against a small HTTP server inside the
 * test process. FakeServer records what was asked and answers with text the test sets, while
 * ClientGame points the static client settings at a host and loads a scene. Answers are taken up
 * as frames are stepped, so the tests step in loops with a wall-clock deadline and then read the
 * log, the rows or the recorded targets. Tests of the list alone skip the network: they put split
 * text into onlineHighscore and call getScrollEntrys. A FakeServer is declared before its
 * ClientGame, so it outlives the game that talks to it.
 */
#include "game/leaderboard/hs_controller.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <mutex>
#include <thread>

#include "engine/http/http.h"
#include "engine/input/input.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/leaderboard/leaderboard_controller.h"
#include "game/leaderboard/score_entry_script.h"
#include "game/profile/constants.h"
#include "game/profile/pref_keys.h"
#include "support/child_process.h"
#include "support/headless.h"
#include "support/server_thread.h"

namespace {

constexpr const char* kSecret = "48151623420";

TEST(HSController, Md5SumAndNameEscaping) {
  EXPECT_EQ(game::HSController::Md5Sum(""), "d41d8cd98f00b204e9800998ecf8427e");
  // The signed text is name, egg, score and secret joined without separators: "Name", "3" and
  // "120" give "Name3120". The same digest is expected in the first case of the posting test
  // below.
  EXPECT_EQ(game::HSController::Md5Sum("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(game::HSController::Md5Sum(std::string("Name3120") + kSecret),
            "4010a0a7288194f3b81b39de960d6f4b");
  struct Case {
    std::string name, wire;
  };
  // A space turns into "+", so a real plus must be sent as %2b to stay distinct. Other escapes use
  // lower-case hex, one per byte, which makes the two UTF-8 bytes of é into %c3%a9. The expected
  // hashes depend on none of this, as they are taken over the raw name.
  const Case cases[] = {
      {"Name", "Name"},
      {"Big Egg", "Big+Egg"},
      {"Tom&Jo", "Tom%26Jo"},
      {"\xc3\xa9", "%c3%a9"},
      {"100%", "100%25"},
      {"a+b", "a%2bb"},
      {";:<>=?'/\\!#$,{}|^[]@\"`", "%3b%3a%3c%3e%3d%3f%27%2f%5c%21%23%24%2c%7b%7d%7c%5e%5b%5d%40%22%60"},
      {"tab\there\x7f", "tab%09here%7f"},
      {"ok-_.~*()09AZaz", "ok-_.~*()09AZaz"},
  };
  for (const Case& c : cases) EXPECT_EQ(game::HSController::escapeName(c.name), c.wire) << c.name;
}

TEST(HSController, ListSplitsAtEverySemicolon) {
  using V = std::vector<std::string>;
  // Empty fields are kept, so n semicolons give n + 1 fields: eight here make nine, the last one
  // empty. Even an empty text gives one empty field, so callers cannot take a non-empty result to
  // mean that there are records.
  EXPECT_EQ(game::HSController::splitList("Ann;2;300;id-a;Bob;0;250;id-b;"),
            (V{"Ann", "2", "300", "id-a", "Bob", "0", "250", "id-b", ""}));
  EXPECT_EQ(game::HSController::splitList("Ann;2;300;id-a"), (V{"Ann", "2", "300", "id-a"}));
  EXPECT_EQ(game::HSController::splitList(";;"), (V{"", "", ""}));
  EXPECT_EQ(game::HSController::splitList(""), (V{""}));
}

// A score server stand-in: records every request target and answers from a settable list body.
struct FakeServer {
  FakeServer() {
    // Runs on the serving side while the test thread may be reading the targets, hence the lock
    // here and in seen(), which returns a copy for the same reason.
    srv.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(m);
      targets.push_back(req.target);
      res.status = status;
      res.set_content(req.path == "/rank" && !rankBody.empty() ? rankBody : body, "text/plain");
    });
    // Binding comes before serving so that the port is known, and host() usable, as soon as the
    // constructor returns.
    port = srv.bind_to_any_port("127.0.0.1");
    serving.start(srv);
  }
  std::string host() const { return "127.0.0.1:" + std::to_string(port); }
  std::vector<std::string> seen() {
    std::lock_guard lock(m);
    return targets;
  }
  httplib::Server srv;
  std::mutex m;
  std::vector<std::string> targets;
  std::string body;
  std::string rankBody;  // the answer to /rank when set, else `body`
  int status = 200;
  int port = 0;
  // Keep this member last: members are destroyed in reverse order, so it goes before the server,
  // the mutex and the strings that the handler uses.
  testsupport::ServerThread serving;
};

// A headless game whose score client points at `host`, in the given scene.
struct ClientGame {
  ClientGame(const std::string& host, const std::string& scene = "MainMenu") {
    // The settings are static and must be in place before the scene loads, because the Leaderboard
    // scene starts its requests by itself.
    game::HSController::settings.host = host;
    game::HSController::settings.secret = kSecret;
    game::HSController::settings.http.totalTimeout = 3;
    game::HSController::deviceUniqueIdentifier = "me";
    g.load(scene);
    g.step(2);
  }
  // Puts the shared settings back to their defaults for the next test. The body runs before g is
  // destroyed, so the game is torn down with the defaults already in place.
  ~ClientGame() { game::HSController::settings = {}; }
  game::HSController& hs() { return *game::HSController::Instance(); }
  // Steps frames until `line` is logged, at most two seconds.
  bool stepUntilLogged(const std::string& line) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!g.log().has(line) && std::chrono::steady_clock::now() < until) {
      g.step(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Asks the log again instead of assuming a timeout, so a line logged by the very last step
    // still counts.
    return g.log().has(line);
  }
  // Steps frames until no request of the score client is open, at most five seconds.
  bool stepUntilAnswered() {
    auto& http = g.engine().system<eng::Http>().client();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (http.inFlight() > 0 && std::chrono::steady_clock::now() < until) {
      g.step(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    g.step(1);  // the routines that waited take their answers
    return http.inFlight() == 0;
  }
  testsupport::HeadlessGame g;
};

TEST(HSController, PostsTheStoredBestOfTheCurrentEggSignedOverTheRawName) {
  FakeServer s;
  struct Case {
    std::string name;
    int egg, best;
    std::string query;
  };
  const Case cases[] = {
      {"Name", 3, 120, "uniqueID=me&name=Name&egg=3&score=120&hash=4010a0a7288194f3b81b39de960d6f4b"},
      {"Big Egg", 0, 0, "uniqueID=me&name=Big+Egg&egg=0&score=0&hash=87c225b932dd522b04f2fab5a9135d6c"},
      {"\xc3\xa9", 1, 250, "uniqueID=me&name=%c3%a9&egg=1&score=250&hash=5fce9d35474c0bf5b04e31b62be15546"},
  };
  ClientGame c(s.host());
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Without this, the success line of the case before would end the wait below at once, and
    // seen().back() could still be the older request.
    c.g.log().clear();
    game::Constants::playerName = k.name;
    game::Constants::currentEgg = k.egg;
    c.g.prefs().setInt(game::keys::eggScore(k.egg), k.best);
    c.hs().startPostScores();
    const std::string url = "http://" + s.host() + "/addscore2.php?" + k.query;
    // Both lines are read before any frame is stepped, so startPostScores must log them during the
    // call itself.
    EXPECT_EQ(c.g.log().lines().at(0), "post_url = " + url);
    EXPECT_EQ(c.g.log().lines().at(1), "Waiting... (post)");
    EXPECT_TRUE(c.stepUntilLogged("Posted successfully"));
    EXPECT_EQ(s.seen().back(), "/addscore2.php?" + k.query);
    EXPECT_EQ(c.g.log().countContaining(kSecret), 0);  // the secret is never logged
  }
}

TEST(HSController, AFailedPostLogsTheErrorAndNotSuccess) {
  // A port with no listener makes the connection fail, which tests the error path without a server
  // that misbehaves.
  const int closed = testsupport::freeLoopbackPort();
  ClientGame c("127.0.0.1:" + std::to_string(closed));
  c.hs().startPostScores();
  EXPECT_TRUE(c.stepUntilLogged("Waiting... (post)"));
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (c.g.log().countContaining("POST : There was an error posting the high score: ") == 0 &&
         std::chrono::steady_clock::now() < until)
    c.g.step(1);
  EXPECT_EQ(c.g.log().countContaining("POST : There was an error posting the high score: "), 1);
  EXPECT_FALSE(c.g.log().has("Posted successfully"));
}

// ---------------------------------------------------------------- the view

int rowCount() {
  auto* lb = game::LeaderboardController::Instance();
  // -1 means there is no controller or no content object, which keeps a view that was never built
  // apart from a list with 0 rows.
  return lb && lb->content.get() ? lb->content.get()->childCount() : -1;
}
game::ScoreEntryScript& row(int i) {
  // Nothing is checked on the way, so assert rowCount() before asking for a row.
  return *game::LeaderboardController::Instance()->content.get()->child(i).get<game::ScoreEntryScript>();
}

TEST(Leaderboard, FetchFillsRowsAndAFailedFetchShowsThePreviousList) {
  FakeServer s;
  // Records are four fields long: name, egg, score, device id. The second has no name and is shown
  // as "Name"; the second and third carry this device's id "me" under different names, so the
  // highlight has to follow the id.
  s.body = "Ann;2;300;id-a;;0;250;me;Cy;99;200;me;Dee;x;150;id-d;Eve;1;100;id-e;";
  ClientGame c(s.host(), "Leaderboard");
  auto* lb = game::LeaderboardController::Instance();
  ASSERT_TRUE(lb);
  EXPECT_TRUE(lb->loading);
  EXPECT_TRUE(lb->LoadingText.get()->activeSelf());  // loading text over an empty list
  EXPECT_EQ(rowCount(), 0);
  ASSERT_TRUE(c.stepUntilLogged("Got successfully"));
  // The scene also asks a second time and posts its best: those answers land before the server
  // fails below (on a loaded machine the second list came in after the failure was set up).
  ASSERT_TRUE(c.stepUntilAnswered());
  EXPECT_FALSE(lb->loading);
  EXPECT_FALSE(lb->LoadingText.get()->activeSelf());
  // Dee's egg is not a number: that record has no row.
  ASSERT_EQ(rowCount(), 4);
  const char* names[] = {"Ann", "Name", "Cy", "Eve"};
  // A record without a row still uses up its place: Dee was fourth, so Eve in the fourth row is
  // numbered "5.".
  const char* nums[] = {"1.", "2.", "3.", "5."};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(row(i).nameT->text, names[i]);
    EXPECT_EQ(row(i).num->text, nums[i]);
  }
  EXPECT_EQ(row(0).scoreT->text, "300");
  // Both of this device's rows are highlighted; the others keep the template's colour.
  const eng::Color mine = game::ScoreEntryScript::kMyScoreColour;
  EXPECT_EQ(row(1).canvasImage->color.a, mine.a);
  EXPECT_EQ(row(2).canvasImage->color.g, mine.g);
  EXPECT_NE(row(0).canvasImage->color.a, mine.a);
  EXPECT_NE(row(3).canvasImage->color.a, mine.a);
  // Egg 99 is outside the catalogue: no picture.
  EXPECT_TRUE(row(0).eggT->sprite.valid());
  EXPECT_FALSE(row(2).eggT->sprite.valid());

  // The server fails: the rows of the last list come back after the fetch.
  s.status = 500;
  // The first fetch logged "Got successfully"; clearing it lets the check below prove that the
  // failed one did not.
  c.g.log().clear();
  c.hs().startGetScores();
  EXPECT_TRUE(lb->loading);
  ASSERT_TRUE(c.stepUntilLogged("GET : There was an error getting the high score: HTTP 500"));
  EXPECT_FALSE(lb->loading);
  EXPECT_FALSE(c.g.log().has("Got successfully"));
  EXPECT_EQ(rowCount(), 4);
  EXPECT_EQ(row(0).nameT->text, "Ann");
}

// Once the fetch is over, an empty card says why it is empty; rows or an open fetch say nothing.
TEST(Leaderboard, AnEmptyListSaysWhetherTheServerFailedOrHasNoScores) {
  struct Case {
    const char* what;
    bool serve;
    std::string body;
    const char* shown;  // nullptr: no text over the list
  };
  const Case cases[] = {
      {"no server", false, "", game::LeaderboardController::kNoServer},
      {"no scores", true, "", game::LeaderboardController::kNoScores},
      {"one score", true, "Ann;2;300;id-a;", nullptr},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    FakeServer s;
    s.body = k.body;
    // For the case without a server the FakeServer still runs, but the game is pointed at another
    // port where nothing listens.
    const std::string host =
        k.serve ? s.host() : "127.0.0.1:" + std::to_string(testsupport::freeLoopbackPort());
    ClientGame c(host, "Leaderboard");
    auto* lb = game::LeaderboardController::Instance();
    ASSERT_TRUE(lb && lb->emptyText);
    EXPECT_FALSE(lb->emptyText->object().activeInHierarchy()) << "not while loading";
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (lb->loading && std::chrono::steady_clock::now() < until) c.g.step(1);
    c.g.step(1);
    ASSERT_FALSE(lb->loading);
    EXPECT_EQ(lb->emptyText->object().activeInHierarchy(), k.shown != nullptr);
    if (k.shown) {
      EXPECT_EQ(lb->emptyText->text, k.shown);
    }
  }
}

TEST(Leaderboard, TrailingSemicolonAndUnfinishedEntriesGiveTheSameRows) {
  ClientGame c("127.0.0.1:1", "Leaderboard");
  auto* lb = game::LeaderboardController::Instance();
  // Only full groups of four fields make a row. The four texts split into 9, 8, 10 and 11 fields,
  // and each time the first eight give Ann and Bob while the rest is dropped.
  for (const char* body : {"Ann;2;300;id-a;Bob;0;250;id-b;", "Ann;2;300;id-a;Bob;0;250;id-b",
                           "Ann;2;300;id-a;Bob;0;250;id-b;Cy;1", "Ann;2;300;id-a;Bob;0;250;id-b;Cy;1;"}) {
    SCOPED_TRACE(body);
    c.hs().onlineHighscore = game::HSController::splitList(body);
    lb->getScrollEntrys();
    ASSERT_EQ(rowCount(), 2);
    EXPECT_EQ(row(1).nameT->text, "Bob");
  }
  c.hs().onlineHighscore = game::HSController::splitList("");
  lb->getScrollEntrys();
  EXPECT_EQ(rowCount(), 0);
}

// However long the answer, the list stops at its most rows and says so once.
TEST(Leaderboard, AListLongerThanTheMostRowsIsCut) {
  ClientGame c("127.0.0.1:1", "Leaderboard");
  auto* lb = game::LeaderboardController::Instance();
  const int most = game::LeaderboardController::kMaxRows;
  // A list of exactly the most rows must not log the notice; one entry more is the smallest that
  // must.
  for (int entries : {most, most + 1, 4 * most}) {
    SCOPED_TRACE(entries);
    std::string body;
    for (int i = 0; i < entries; ++i) body += "a;1;" + std::to_string(entries - i) + ";x;";
    c.hs().onlineHighscore = game::HSController::splitList(body);
    c.g.log().clear();
    lb->getScrollEntrys();
    c.g.step(1);  // the rows of the last list are freed at the frame's end
    ASSERT_EQ(rowCount(), most);
    EXPECT_EQ(row(most - 1).num->text, std::to_string(most) + ".");
    EXPECT_EQ(c.g.log().countContaining("only the first"), entries > most ? 1 : 0);
  }
}

TEST(Leaderboard, BackButtonAndBackKeyLeadToStats) {
  ClientGame c("127.0.0.1:1", "Leaderboard");
  // The test checks only the scene's name, so a bare scene is enough when none is registered.
  if (!c.g.engine().hasScene("Stats"))
    c.g.engine().registerScene("Stats", [](eng::Engine& e) { e.create("StatsController"); });
  eng::Input::pressKey(eng::Key::Escape);
  c.g.step(1);
  eng::Input::releaseKey(eng::Key::Escape);
  c.g.step(1);
  EXPECT_EQ(c.g.engine().sceneName(), "Stats");
  auto* first = game::HSController::Instance();
  EXPECT_TRUE(first);  // the client survives the scene change
  // A scene that carries its own client keeps the first one: the newcomer removes itself.
  c.g.engine().loadScene("MainMenu");
  c.g.step(2);
  EXPECT_EQ(game::HSController::Instance(), first);
  int clients = 0;
  // Instance() alone would not show a second client that stayed alive, so every component in the
  // engine is looked at.
  for (auto* comp : c.g.engine().components())
    if (dynamic_cast<game::HSController*>(comp)) ++clients;
  EXPECT_EQ(clients, 1);
}

TEST(Leaderboard, ARankAnswerOfAnotherShapeLeavesTheYouLineAway) {
  FakeServer s;
  s.body = "Ann;0;5;me;";
  ClientGame c(s.host(), "MainMenu");
  struct Case {
    std::string rank;
    bool shown;
  };
  // betterThan may be left out, but if present it must be a number. The rank has to be a whole
  // number that is neither negative nor above the total, so 9 of 3 is refused, and an array in
  // place of the object is refused too.
  const Case cases[] = {
      {R"({"rank":3,"total":9,"betterThan":0.5})", true},
      {R"({"rank":3,"total":9})", true},
      {R"({"rank":3,"total":9,"betterThan":"most"})", false},  // threw out of the frame
      {R"({"rank":3,"total":9,"betterThan":null})", false},
      {R"({"rank":-9223372036854775807,"total":9})", false},
      {R"({"rank":9,"total":3})", false},
      {R"({"rank":1.5,"total":3})", false},
      {R"([3,9])", false},
  };
  auto rankAsks = [&] {
    const auto seen = s.seen();
    return std::count_if(seen.begin(), seen.end(),
                         [](const std::string& t) { return t.starts_with("/rank?"); });
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.rank);
    s.rankBody = k.rank;
    // Counted before the load, since loading the scene sends the new request; requests from
    // earlier cases are already in the number.
    const auto asked = rankAsks();
    c.g.load("Leaderboard");
    auto* lb = game::LeaderboardController::Instance();
    ASSERT_TRUE(lb && lb->youText);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    auto answered = [&] { return rankAsks() > asked; };
    // A refused answer leaves no mark in the view to wait for. Those cases wait only until the
    // server has seen the request and rely on the extra 100 frames below; accepted ones also wait
    // for the text.
    while ((!answered() || (k.shown && lb->youText->text.empty())) &&
           std::chrono::steady_clock::now() < until) {
      c.g.step(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(answered());
    for (int i = 0; i < 100; ++i) {  // the answer on its way back
      c.g.step(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(!lb->youText->text.empty(), k.shown) << lb->youText->text;
  }
}

// The share is cut down to a whole per cent, not rounded: 1147 / 1204 is about 95.3 and gives 95,
// and 0.999 gives 99, not 100. Ranks and totals get a comma at every third digit.
TEST(Leaderboard, YouLine) {
  EXPECT_EQ(game::LeaderboardController::youLine(57, 1204, 1147.0 / 1204),
            "You: #57 of 1,204 \u2014 better than 95 %");
  EXPECT_EQ(game::LeaderboardController::youLine(1, 1, 0), "You: #1 of 1 \u2014 better than 0 %");
  EXPECT_EQ(game::LeaderboardController::youLine(1234, 1234567, 0.999),
            "You: #1,234 of 1,234,567 \u2014 better than 99 %");
}

}  // namespace
