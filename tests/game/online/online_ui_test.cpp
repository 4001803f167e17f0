/*
 * Checks the online race screen at three levels: the OnlineUI component alone on hand-made
 * widgets, the whole online scene hosting a room, and the same scene as a client of a bare host
 * session that the test drives. The tests step a headless game by frames and then read labels,
 * active flags, the log and the time scale. Much of the state they share is static, in Constants,
 * OnlinePlayerScript and OnlineUI, so a test sets the values it depends on before it steps. In the
 * room tests a scene has to be loaded and hosted, in that order, before its screen and controllers
 * can be reached.
 */
#include "game/online/online_ui.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <thread>

#include "../screens/screens_fixture.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/net/net_fixture.h"
#include "engine/net/session_manager.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/sprite_renderer.h"
#include "engine/store/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_text.h"
#include "game/online/activate_begin_script.h"
#include "game/online/custom_hud.h"
#include "game/online/online_controller2.h"
#include "game/online/online_controller_script.h"
#include "game/online/online_player_script.h"
#include "game/online/race_messages.h"
#include "game/profile/constants.h"
#include "game/profile/pref_keys.h"
#include "game/run/controller_script.h"
#include "game/run/egg_controller_script.h"
#include "game/run/player_script.h"
#include "game/screens/game_mode_controller.h"
#include "game/world/cloud_script.h"
#include "support/headless.h"

namespace {

using game::Constants;
using game::OnlinePlayerScript;
using game::OnlineUI;

// Takes the first label found in the object's children. A missing label comes back as a marker
// text, so a comparison fails with a readable message instead of dereferencing null.
std::string textOf(eng::SceneObject& o) {
  auto* t = o.getInChildren<eng::UIText>();
  return t ? t->text : std::string("<no text>");
}

/// How the waiting card holds its Begin button: the empty height between the button and the card's
/// bottom edge, and whether the button overlaps the countdown above it (canvas units, y up).
struct BeginFit {
  // A rect's y is its bottom edge, so this is the button's y minus the card's y.
  float under;
  bool onCountdown;
};
// The three objects have to exist in the loaded scene, since the results of find are dereferenced
// directly. The countdown is measured by the timer's first child, the label itself, not by its
// container.
BeginFit beginFit(eng::Engine& e) {
  auto rectOf = [](const eng::SceneObject& o) { return o.get<eng::RectTransform>()->rect(); };
  const eng::Rect card = rectOf(*e.find("BeginWindow")), begin = rectOf(*e.find("BeginButton"));
  const eng::Rect timer = rectOf(e.find("RaceTimer")->child(0));
  // With the button at y 40 and 30 high, its top is at 70; a countdown starting at y 60 would then
  // count as overlapped, one starting at 70 would not.
  return {begin.y - card.y, begin.y + begin.h > timer.y};
}

// ---------------------------------------------------------------- the screen alone

/// A race screen with its labels, button and panels, and nothing else.
struct Screen : ::testing::Test {
  // Every widget is created and wired before the root is activated, so OnlineUI has all its
  // pointers set by then. The last step gives the screen one frame before the test body runs.
  void SetUp() override {
    g.load("MainMenu");
    auto& e = g.engine();
    auto& root = e.create("Cont2");
    ui = &root.add<OnlineUI>();
    auto& widgets = e.create("Widgets");
    // Without a parent the label goes under Widgets, so activating that one object later covers
    // the whole set.
    auto label = [&e, &widgets](const std::string& name, eng::SceneObject* parent = nullptr) -> eng::UIText& {
      return e.create(name, parent ? parent : &widgets).add<eng::UIText>();
    };
    ui->p_tex = &label("Players");
    ui->raceToText = &label("Goal");
    auto& timer = e.create("Timer", &widgets);
    label("Text", &timer);
    ui->raceTimerObj = &timer;
    auto& begin = e.create("Begin", &widgets);
    ui->beginB = &begin.add<eng::Button>();
    ui->beginB_text = &label("Caption", &begin);
    auto& win = e.create("Win", &widgets);
    // The order matters: the win panel test reads these children by index, 0 for the title, 1 for
    // the coins, 2 for the icon and 3 for the XP.
    for (const char* c : {"Title", "Coins", "CoinIcon", "XP"}) label(c, &win);
    win.setActive(false);
    ui->winPanel = &win;
    auto& wrong = e.create("Wrong", &widgets);
    label("Text", &wrong);
    wrong.setActive(false);
    ui->wrongVer_p = &wrong;
    auto& left = e.create("Left", &widgets);
    left.setActive(false);
    ui->serverLeftWindow_p = &left;
    e.activate(widgets);
    e.activate(root);
    g.step();
  }
  testsupport::HeadlessGame g;
  // Points to the component added to the root in SetUp, which belongs to the game above.
  OnlineUI* ui = nullptr;
};

TEST_F(Screen, BeginWaitsForTheCountTheSettingsAndTheCountdown) {
  struct Case {
    const char* mode;
    int playerNo;
    bool setUp;
    float timer;
    const char* players;
    const char* caption;
    bool interactive;
    const char* countdown;  // nullptr: hidden; "?": left as it was
    const char* goal;       // nullptr: hidden
  };
  // The button opens only once the timer is below zero: 0.04 and 0 both show "Begin in 0.0" with
  // the button still locked, while -0.01 shows "GO!". One decimal is shown, so 42.36 reads 42.4.
  // The daily goal stays 800 although the loop sets raceMode_end to 400 for every row.
  const Case cases[] = {
      // A lone race host: count 1, the countdown from 25, then Begin.
      {"RaceMode", 1, true, 25, "Players : 1", "Begin", false, "Begin in 25.0", "Race to 400"},
      {"RaceMode", 1, true, 0.04f, "Players : 1", "Begin", false, "Begin in 0.0", "Race to 400"},
      {"RaceMode", 1, true, 0, "Players : 1", "Begin", false, "Begin in 0.0", "Race to 400"},
      {"RaceMode", 1, true, -0.01f, "Players : 1", "Begin", true, "GO!", "Race to 400"},
      // The daily race leaves its unattended host out of the count.
      {"DailyRace", 3, true, 42.36f, "Players : 2", "Begin", false, "Begin in 42.4",
       "Daily race : first to 800"},
      // Before the count or the room's settings arrive: the goal is known already.
      {"DailyRace", 0, true, 60, "Players : 0", "Loading", false, "?", "Daily race : first to 800"},
      {"RaceMode", 0, true, -1, "Players : 0", "Loading", false, "?", "Race to 400"},
      {"RaceMode", 2, false, -1, "Players : 2", "Loading", false, "?", "Race to 400"},
      // No countdown and no goal without a winner.
      {"OpenMode", 2, true, 100, "Players : 2", "Begin", true, nullptr, nullptr},
      {"ZenMode", 1, true, 100, "Players : 1", "Begin", true, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + c.players + " timer " + std::to_string(c.timer));
    Constants::online_gamemode = c.mode;
    Constants::raceMode_end = 400;
    // This static flag is separate from the fixture's ui pointer. It goes back to true for each
    // row, since a begun race clears it.
    OnlineUI::ui = true;
    OnlineUI::playerNo = c.playerNo;
    OnlinePlayerScript::setUp = c.setUp;
    OnlinePlayerScript::race_timer = c.timer;
    // Both labels are switched on before the frame, so a hidden one was hidden by this step and is
    // not left over from the row before.
    ui->raceTimerObj->setActive(true);
    ui->raceToText->object().setActive(true);
    g.step();
    EXPECT_EQ(ui->p_tex->text, c.players);
    EXPECT_EQ(ui->beginB_text->text, c.caption);
    EXPECT_EQ(ui->beginB->interactable, c.interactive);
    // beginReady() has to agree with the button, as both stand for the same decision.
    EXPECT_EQ(ui->beginReady(), c.interactive);
    // While the caption is "Loading" the countdown is not specified, so neither its visibility nor
    // its text is compared.
    const bool unchecked = c.countdown && std::string(c.countdown) == "?";
    if (!unchecked) {
      EXPECT_EQ(ui->raceTimerObj->activeSelf(), c.countdown != nullptr);
    }
    if (c.countdown && !unchecked) {
      EXPECT_EQ(textOf(*ui->raceTimerObj), c.countdown);
    }
    EXPECT_EQ(ui->raceToText->object().activeSelf(), c.goal != nullptr);
    if (c.goal) {
      EXPECT_EQ(ui->raceToText->text, c.goal);
    }
  }
}

TEST_F(Screen, AnEndedWaitingScreenNoLongerTouchesTheButton) {
  // With these values a running screen would unlock the button, as the OpenMode row of the table
  // above shows. The button staying locked after a frame therefore proves that stopIt() ended the
  // updates.
  Constants::online_gamemode = "OpenMode";
  OnlineUI::playerNo = 1;
  OnlinePlayerScript::setUp = true;
  OnlineUI::stopIt();
  ui->beginB->interactable = false;
  g.step();
  EXPECT_FALSE(ui->beginB->interactable);
  EXPECT_FALSE(ui->beginReady());
}

TEST_F(Screen, TheWinnersPanelKeepsItsRewardsWhenTheAnnouncementFollows) {
  struct Case {
    // Each call is a name, coins and XP, with -1 for both amounts when there is no reward to show.
    std::vector<std::tuple<std::string, int, int>> calls;
    std::string title;
    bool rewards;
    std::string coins, xp;
  };
  // The first call after unWin() decides the panel. Ann's rewards survive the plain announcement
  // that follows, and Bob's panel without rewards is not replaced by Cid's 16000 coins.
  const Case cases[] = {
      {{{"Ann", 2400, 1200}, {"Ann", -1, -1}}, "WINNER\nAnn", true, "2400", "XP : 1200"},
      {{{"Bob", -1, -1}}, "WINNER\nBob", false, "", ""},
      {{{"Bob", -1, -1}, {"Cid", 16000, 12800}}, "WINNER\nBob", false, "", ""},
  };
  auto& win = *ui->winPanel;
  for (const Case& c : cases) {
    // Closing the panel lets the next showWin() fill it again. The children are then shown and
    // blanked, so hidden rewards must have been hidden by the call, and an empty text means that
    // nothing was written.
    ui->unWin();
    for (int i = 0; i < win.childCount(); ++i) {
      win.child(i).setActive(true);
      win.child(i).get<eng::UIText>()->text = "";
    }
    g.log().clear();
    for (const auto& [name, coins, xp] : c.calls) ui->showWin(name, coins, xp);
    EXPECT_TRUE(win.activeSelf());
    EXPECT_EQ(textOf(win.child(0)), c.title);
    for (int i = 1; i < 4; ++i) EXPECT_EQ(win.child(i).activeSelf(), c.rewards) << "child " << i;
    EXPECT_EQ(textOf(win.child(1)), c.coins);
    EXPECT_EQ(textOf(win.child(3)), c.xp);
    // Every call says who won and what was offered, also the ones that leave the panel alone.
    EXPECT_EQ(g.log().countContaining("WINNER : "), static_cast<int>(c.calls.size()));
  }
  ui->unWin();
  EXPECT_FALSE(win.activeSelf());
}

TEST_F(Screen, AWrongVersionStopsTimeAndSaysBothVersions) {
  // Starts from running time, so that the 0 checked at the end can only come from WrongVersion().
  g.engine().time.timeScale = 1;
  OnlineUI::WrongVersion("1.15", "1.12");
  EXPECT_TRUE(g.log().has("WRONG VERSION"));
  EXPECT_TRUE(ui->wrongVer_p->activeSelf());
  EXPECT_EQ(textOf(*ui->wrongVer_p), "Please update the game\n\nYour version : 1.15\nHost's version : 1.12");
  EXPECT_EQ(g.engine().time.timeScale, 0);
}

// ---------------------------------------------------------------- in a hosted room

/// The matchmaking service, answering every request at once.
struct InstantService : game::RoomService {
  /// The name of the last room asked for.
  static inline std::string created;
  // Calls done before returning, so a room counts as created within the same call. The name is
  // kept in a static because the service object itself is handed over to the lobby and the tests
  // hold no pointer to it.
  void createRoom(const std::string& name, int, int, CreateDone done) override {
    created = name;
    hosting_ = true;
    done(true, "");
  }
  void listRooms(int, int, ListDone done) override { done(true, "", {}); }
  // Joining through the service fails every time; the client test connects straight to an address
  // and port instead.
  void joinRoom(std::uint64_t, JoinDone done) override { done(false, "not here", {}); }
  void destroyRoom() override { hosting_ = false; }
  void tick(double, int) override {}
  bool hosting() const override { return hosting_; }
  bool reachable() const override { return true; }
  // The service never reports a lost room, so a room in these tests ends through the session and
  // not through the matchmaking side.
  bool roomLost() const override { return false; }
  bool hosting_ = false;
};

/// The online scene, hosting a room of `mode` alone on loopback.
struct Room : ::testing::Test {
  // The factory is installed before the scene loads, so the lobby has the instant service
  // available from its start. Binding to loopback keeps the session on this machine.
  void load() {
    game::CustomHUD::makeService = [] { return std::make_unique<InstantService>(); };
    g.load("OnlineScene");
    hud = g.engine().find("Lobby")->get<game::CustomHUD>();
    hud->manager->bindAddress = "127.0.0.1";
  }
  void host(const std::string& mode, int length = 400) {
    load();
    g.step(2);
    hud->pressHost();
    // Mode and length are written after the Host button's handler and just before hosting starts,
    // so that these are the values the room opens with.
    Constants::online_gamemode = mode;
    Constants::raceMode_end = length;
    hud->startHosting();
    g.step(3);
    // A failed ASSERT ends only host() itself, not the test that called it.
    ASSERT_TRUE(hud->inRoom());
    screen = OnlineUI::instance();
    ASSERT_NE(screen, nullptr);
    ctl = g.engine().find("OnlineController")->get<game::OnlineControllerScript>();
    run = g.engine().find("Controller")->get<game::ControllerScript>();
  }
  // The factory is static, so it would otherwise carry over into tests that run after this one.
  void TearDown() override { game::CustomHUD::makeService = nullptr; }
  /// Steps `seconds` in frames of 0.1 s (real and game time alike).
  void wait(float seconds) { g.step(static_cast<int>(seconds * 10 + 0.5f), 0.1f); }
  int eggs() { return static_cast<int>(g.engine().findAllWithTag("Player").size()); }

  testsupport::HeadlessGame g;
  // load() sets this pointer, while the three below are set only by host(). All of them point into
  // the current scene, so each load() needs them fetched again.
  game::CustomHUD* hud = nullptr;
  OnlineUI* screen = nullptr;
  game::OnlineControllerScript* ctl = nullptr;
  game::ControllerScript* run = nullptr;
};

TEST_F(Room, TheWaitingScreenIsOnlyForARoomWhoseRaceHasNotBegun) {
  load();
  g.step(2);
  // The window starts hidden, so the search has to include inactive objects.
  eng::SceneObject* window = g.engine().findIncludingInactive("BeginWindow");
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->activeSelf()) << "the lobby's first screen is not covered";
  // Goes through real input instead of calling pressHost(), because a window lying over the lobby
  // would swallow the tap.
  testsupport::tap(g, *hud->hostButton);
  EXPECT_TRUE(hud->hostSetUp) << "a tap on Host reaches it";
  Constants::online_gamemode = "OpenMode";
  hud->startHosting();
  g.step(3);
  EXPECT_TRUE(window->activeSelf());
  wait(1.5f);
  g.engine().find("OnlineController")->get<game::OnlineControllerScript>()->butPressed();
  g.step(2);
  EXPECT_TRUE(game::OnlineControllerScript::begun);
  EXPECT_FALSE(window->activeSelf());
}

TEST_F(Room, ALoneRaceHostCountsItselfCountsDownFrom25AndThenMayBegin) {
  host("RaceMode");
  // 1.5 s makes 15 frames of 0.1 s, time enough for the player count and the room's settings to
  // arrive.
  wait(1.5f);
  EXPECT_EQ(screen->p_tex->text, "Players : 1");
  EXPECT_EQ(screen->beginB_text->text, "Begin");
  EXPECT_FALSE(screen->beginB->interactable);
  // Cuts off the leading words and parses the number. After 1.5 s a countdown from 25 stands near
  // 23.5, and the bounds leave room for the frames around it.
  const float shown = std::stof(textOf(*screen->raceTimerObj).substr(std::string("Begin in ").size()));
  EXPECT_GT(shown, 22.5f);
  EXPECT_LE(shown, 25.0f);
  // The host's row fills the card under Begin.
  const BeginFit fit = beginFit(g.engine());
  EXPECT_FALSE(fit.onCountdown);
  const eng::Rect row = g.engine().find("BeginAll")->get<eng::RectTransform>()->rect();
  // Adding the card's y back to the gap gives the button's bottom edge, so this compares the top
  // of the host's row with the bottom of Begin.
  EXPECT_LE(row.y + row.h, fit.under + g.engine().find("BeginWindow")->get<eng::RectTransform>()->rect().y)
      << "the host's row sits under Begin";
  EXPECT_FALSE(game::EggControllerScript::Player) << "no egg before Begin";
  EXPECT_EQ(game::CloudScript::cloud_spd, 0) << "the cloud waits for the race";

  // Together with the first 1.5 s this makes 25.5 s, which takes the countdown from 25 past zero.
  wait(24);
  EXPECT_TRUE(screen->beginB->interactable);
  // Two clicks before the next frame must still begin the race once, which the single "spawné" in
  // the log proves.
  screen->beginB->click();
  screen->beginB->click();
  g.step();
  EXPECT_TRUE(game::OnlineControllerScript::begun);
  EXPECT_EQ(g.log().count("spawné"), 1);
  ASSERT_TRUE(game::EggControllerScript::Player);
  EXPECT_FALSE(OnlineUI::ui);
  EXPECT_FALSE(ctl->beginWindow->activeSelf());
  EXPECT_GT(game::CloudScript::cloud_spd, 0);

  // The host's begin signal reaches a peer that has begun already: nothing changes.
  const eng::ObjRef egg = game::EggControllerScript::Player;
  // Sends the signal by hand after the race has begun. The log shows that it was spawned and
  // received, while the spawn count and the egg stay the same.
  g.engine().find("Cont2")->get<game::OnlineController2>()->OnBegin();
  g.step(3);
  EXPECT_TRUE(g.log().has("Spwn"));
  EXPECT_TRUE(g.log().has("hello hello"));
  EXPECT_EQ(g.log().count("spawné"), 1);
  EXPECT_EQ(game::EggControllerScript::Player.get(), egg.get());
  EXPECT_TRUE(g.engine().findAllWithTag("Player").size() <= 1);
}

TEST_F(Room, TheBeginSignalBeginsAPeerThatWaitsAndLeavesNothingBehind) {
  host("OpenMode");
  wait(1.5f);
  // OpenMode has no countdown, so the screen is ready as soon as the count and the settings are
  // in.
  EXPECT_TRUE(screen->beginReady());
  g.engine().find("Cont2")->get<game::OnlineController2>()->OnBegin();
  g.step(3);
  EXPECT_TRUE(game::OnlineControllerScript::begun);
  EXPECT_EQ(g.log().count("spawné"), 1);
  // Searches inactive objects too, so the signal must be gone and not merely hidden.
  EXPECT_EQ(g.engine().findIncludingInactive("BeginSignal"), nullptr)
      << "a player joining later must not be begun by it";
}

TEST_F(Room, TheHostGoingBeforeAWinEndsTheRunOnceAndAfterAWinOnlyShowsThePanel) {
  struct Case {
    bool won;
    bool begun;
    bool dies;
  };
  // The run dies only when it has begun and nobody has won. After a win, or before Begin, the
  // panel shows and time stops but the run is left alone.
  const Case cases[] = {{false, true, true}, {true, true, false}, {false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "won " << c.won << " begun " << c.begun);
    host("OpenMode");
    wait(1.5f);
    if (c.begun) ctl->butPressed();
    wait(1);
    OnlinePlayerScript::someone_has_won = c.won;
    // Read before the host stops, as the baseline for the cases in which no run ends.
    const int coins = Constants::GetCoins();
    g.log().clear();
    // Stops the session directly, without the lobby's leave button, so the screen treats it as the
    // host going away.
    hud->manager->stopHost();
    wait(2);
    EXPECT_EQ(g.log().count("Server left us ;("), 1);
    EXPECT_TRUE(OnlineUI::serverLeftWindow.get() && OnlineUI::serverLeftWindow->activeSelf());
    EXPECT_EQ(g.engine().time.timeScale, 0);
    EXPECT_EQ(run->dead(), c.dies);
    // The rewards of the run that ended are counted once, however long the panel shows.
    const int after = Constants::GetCoins();
    // Two more seconds with the panel open would show a reward paid again on a later frame. Only a
    // run that died may change the coins at all, hence the second check.
    wait(2);
    EXPECT_EQ(Constants::GetCoins(), after);
    if (!c.dies) {
      EXPECT_EQ(after, coins);
    }
  }
}

// A host that relays a client's win leaves the room two seconds later, through the lobby: it is the
// host, so its own room ending shows no "host has left" panel over the win panel.
TEST_F(Room, AHostLeavingItsOwnRoomIsNotToldTheHostHasLeft) {
  host("RaceMode");
  wait(1.5f);
  ctl->butPressed();
  wait(1);
  OnlinePlayerScript::someone_has_won = true;
  g.log().clear();
  // Leaves through the lobby, unlike the direct stopHost() of the test above; the session still
  // ends, but the "Server left us" message must not appear.
  hud->pressLeave();
  wait(2);
  EXPECT_EQ(g.log().count("SERVER disconnect"), 1);
  EXPECT_EQ(g.log().count("Server left us ;("), 0);
  // Either no window is set or it is set and hidden; both count as not shown.
  EXPECT_FALSE(OnlineUI::serverLeftWindow.get() && OnlineUI::serverLeftWindow->activeSelf());
}

TEST_F(Room, TheNameFieldRefusesTheHostsNameAndRudeNames) {
  host("OpenMode");
  struct Case {
    std::string typed, field, stored;
  };
  // The rows build on each other: a refused name falls back to the last accepted one, so the rude,
  // reserved and blank entries all show "Ann" again until "Bob" replaces it.
  const Case cases[] = {
      {"Ann", "Ann", "Ann"}, {"_host", "Ann", "Ann"}, {"little shit", "Ann", "Ann"},
      {"  ", "Ann", "Ann"},  {"Bob", "Bob", "Bob"},
  };
  ASSERT_NE(ctl->nameInput, nullptr);
  for (const Case& c : cases) {
    // Sets the text and then fires the end-of-edit callback by hand, as finishing the typing
    // would. The field, the current name and the stored preference must agree afterwards.
    ctl->nameInput->text = c.typed;
    ctl->nameInput->onEndEdit(c.typed);
    EXPECT_EQ(ctl->nameInput->text, c.field) << c.typed;
    EXPECT_EQ(Constants::playerName, c.stored) << c.typed;
    EXPECT_EQ(g.prefs().getString(game::keys::PLAYER_NAME, ""), c.stored) << c.typed;
  }
  EXPECT_TRUE(g.log().has("Setting playername to Bob"));
}

TEST_F(Room, TheHostsPauseKeepsTheRaceGoingAndTheMainMenuLeavesTheRoom) {
  host("OpenMode");
  wait(1.5f);
  ctl->butPressed();
  wait(0.5f);
  run->onPause();
  EXPECT_TRUE(run->pauseMenu->activeSelf());
  // Pausing in a room opens the menu but does not stop time, since the race goes on for the
  // others.
  EXPECT_EQ(g.engine().time.timeScale, 1);
  run->unPause();
  EXPECT_EQ(g.engine().time.timeScale, 1);
  // Going to the main menu has to close the hosted session as well, which the log line and
  // isServer() confirm.
  run->mainMenu();
  EXPECT_TRUE(g.log().has("SERVER disconnect"));
  EXPECT_FALSE(hud->manager->isServer());
}

TEST_F(Room, ADeathInARaceRestartsInPlace) {
  host("OpenMode");
  wait(1.5f);
  ctl->butPressed();
  wait(1);
  const eng::ObjRef egg = game::EggControllerScript::Player;
  ASSERT_TRUE(egg);
  // Moves the egg forward by hand so that there is a score to lose; after the restart the score
  // has to be 0 again.
  egg->setPosition({50.5f, egg->position().y});
  g.step();
  EXPECT_EQ(game::ControllerScript::Score, 10) << "the egg that arrived with the race scores";
  run->onDie();
  wait(2);
  EXPECT_TRUE(run->deathMenu->activeSelf());
  auto* restartButton = run->deathMenu->findChild("Restart")->get<eng::Button>();
  OnlinePlayerScript::someone_has_won = true;  // the race is over: no new attempt
  // Time is stopped first so that a refused click can be told apart: a restart would have changed
  // both the time scale and the dead state.
  g.engine().time.timeScale = 0;
  restartButton->click();
  EXPECT_TRUE(run->dead());
  EXPECT_EQ(g.engine().time.timeScale, 0);
  OnlinePlayerScript::someone_has_won = false;
  restartButton->click();
  g.step(2);
  EXPECT_FALSE(run->dead());
  EXPECT_FALSE(run->deathMenu->activeSelf());
  EXPECT_EQ(game::ControllerScript::Score, 0);
  // The lobby component is still the same object as before the death, which a reload would have
  // replaced.
  EXPECT_EQ(g.engine().find("Lobby")->get<game::CustomHUD>(), hud) << "the scene was not reloaded";
  // The same egg is reused, so the restart has to turn its script, physics and sprite back on, as
  // the next checks confirm.
  EXPECT_EQ(game::EggControllerScript::Player.get(), egg.get());
  auto* p = egg->get<game::PlayerScript>();
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->enabled());
  EXPECT_TRUE(egg->get<eng::RigidBody>()->simulated());
  EXPECT_TRUE(egg->get<eng::SpriteRenderer>()->shown());
  // The egg is back at the start near x -1; the tolerance allows for its movement in the two
  // frames since the click.
  EXPECT_NEAR(egg->position().x, -1, 0.5f);
}

TEST_F(Room, TheSetUpMenusStartRacesOverTheTypedOrTheStoredLength) {
  struct Case {
    std::string typed;  // empty: the field is left as it shows
    int stored, race, storedAfter;
  };
  // A typed 5 is raised to 10, and that value is stored. "far" is not a number, so the race takes
  // 400 while the stored 120 stays untouched. With nothing typed the field shows the stored 120,
  // and that is used.
  const Case cases[] = {
      {"5", 400, 10, 10},
      {"250", 400, 250, 250},
      {"far", 120, 400, 120},
      {"", 120, 120, 120},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Stored before the scene loads, so the menu finds it when it fills the length field.
    g.prefs().setInt(game::keys::RACE_LENGTH, c.stored);
    load();
    g.step(2);
    hud->pressHost();
    g.step(2);
    // Entry 1 is the race mode, which the next line makes sure of before the length is tried.
    hud->hostSetUpMenu->getInChildren<game::GameModeController>()->changeGM(1);
    ASSERT_EQ(Constants::online_gamemode, "RaceMode");
    auto* field = g.engine().find("RaceLength")->getInChildren<eng::InputField>();
    ASSERT_NE(field, nullptr);
    if (!c.typed.empty()) field->text = c.typed;
    g.engine().find("StartButton")->get<eng::Button>()->click();
    g.step(2);
    EXPECT_EQ(InstantService::created, "Room name\n-1\nRaceMode");
    EXPECT_EQ(Constants::raceMode_end, c.race);
    EXPECT_EQ(g.prefs().getInt(game::keys::RACE_LENGTH, 0), c.storedAfter);
  }
}

TEST_F(Room, ARaceStarterBuildOpensTheDailyRaceAsItsInvisibleHostAndQuitsWhenItCloses) {
  load();
  // The flag is static and is up only for the three frames in which the lobby reads it, so it does
  // not reach later tests.
  Constants::IS_RACE_STARTER = true;
  g.step(3);
  Constants::IS_RACE_STARTER = false;
  EXPECT_EQ(InstantService::created, "Daily Race\n-1\nDailyRace");
  EXPECT_TRUE(hud->inRoom());
  EXPECT_EQ(hud->manager->matchSize, 15);
  EXPECT_EQ(Constants::playerName, "_host");
  EXPECT_NE(g.prefs().getString(game::keys::PLAYER_NAME, ""), "_host") << "the host's name is not stored";
  EXPECT_EQ(Constants::raceMode_end, 800);
  EXPECT_EQ(Constants::online_gamemode, "DailyRace");
  wait(1.5f);
  // The only player in the room is the unattended host, which the daily race leaves out, so a
  // count of 1 shows as 0.
  EXPECT_EQ(OnlineUI::instance()->p_tex->text, "Players : 0");
  EXPECT_FALSE(g.engine().quitRequested());
  // Closing the room is what makes this build ask to quit; the check just before shows that it had
  // not asked earlier.
  hud->manager->stopHost();
  g.step(3);
  EXPECT_TRUE(g.engine().quitRequested());
  // The name is static, so it is put back to an ordinary one for the tests that follow.
  Constants::playerName = "Name";
}

// ---------------------------------------------------------------- on a client

/// The online scene joined to a bare host session on loopback that the test speaks for.
TEST(ClientRoom, WaitsForTheHostsCountdownBeginsOnItsSignalAndEndsItsRunWhenTheHostGoes) {
  namespace msg = game::race_messages;
  // Registers the race messages before either side sends or receives one.
  msg::registerAll();
  game::CustomHUD::makeService = [] { return std::make_unique<InstantService>(); };
  testsupport::HeadlessGame g;
  eng::net::SessionConfig cfg = nettest::FakePeer::defaultConfig();
  // The host session spawns the game's own player template, so that its players appear in the
  // client's scene as OnlinePlayer objects.
  cfg.playerTemplate = eng::TemplateCatalogue::find(game::kOnlinePlayerTemplate)->id;
  nettest::FakePeer host(cfg);
  // Port 0 lets the system pick a free port; the client asks the session for the real number
  // below.
  ASSERT_TRUE(host.session.host("127.0.0.1", 0));
  g.load("OnlineScene");
  auto* hud = g.engine().find("Lobby")->get<game::CustomHUD>();
  hud->manager->serviceRate = 0;  // frames run faster than real time here: service at every one
  ASSERT_TRUE(hud->manager->startClient("127.0.0.1", host.session.port()));
  // Advances the game by 0.05 s a frame and polls the host session after each one, as the game's
  // engine does not run it. pump(0.5f) makes 10 rounds, and the short sleep gives the loopback
  // traffic real time to arrive.
  auto pump = [&](float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 20); ++i) {
      g.step(1, 0.05f);
      host.session.poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  };
  // Waits for both players, the host's and this client's, to appear. The limit of 300 rounds turns
  // a failed connection into a failed assertion instead of an endless loop.
  for (int i = 0; i < 300 && g.engine().findAllWithTag("OnlinePlayer").size() < 2; ++i) {
    pump(0.05f);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(g.engine().findAllWithTag("OnlinePlayer").size(), 2u);
  OnlineUI* screen = OnlineUI::instance();
  pump(0.2f);
  EXPECT_EQ(screen->beginB_text->text, "Loading") << "nothing heard from the host yet";

  const std::uint32_t hostsPlayer = host.own();
  const std::string version = "1." + std::to_string(Constants::MIN_COMPATIBLE_VERSION);
  // The calls go out on the host's player object. The first brings the mode and the count of 3,
  // the second the countdown of 5 s and the goal of 400; until then the button says "Loading".
  host.session.sendRpc(hostsPlayer, msg::RpcUpdateGameMode, std::string("RaceMode"), 3, -1, version,
                       Constants::MIN_COMPATIBLE_VERSION, -12.5f);
  host.session.sendRpc(hostsPlayer, msg::RpcUpdateTimer, 5.0f, 400);
  pump(0.5f);
  EXPECT_EQ(screen->p_tex->text, "Players : 3");
  EXPECT_EQ(screen->beginB_text->text, "Begin");
  EXPECT_FALSE(screen->beginB->interactable);
  EXPECT_EQ(screen->raceToText->text, "Race to 400");
  const std::string shown = textOf(*screen->raceTimerObj);
  ASSERT_EQ(shown.rfind("Begin in ", 0), 0u) << shown;
  // "Begin in " has 9 characters, so the number starts at index 9. Half a second after a timer of
  // 5.0 it should read about 4.5, within the bounds below.
  const float left = std::stof(shown.substr(9));
  EXPECT_GT(left, 3.9f);  // counted down here since the host's timer arrived
  EXPECT_LT(left, 4.8f);
  // No host's row here: the card ends under Begin.
  const BeginFit fit = beginFit(g.engine());
  EXPECT_LE(fit.under, 30);
  EXPECT_FALSE(fit.onCountdown);
  pump(5);
  EXPECT_TRUE(screen->beginB->interactable) << "the host's countdown ran out here too";
  // An expired countdown only unlocks the button; the race here begins when the host's signal
  // arrives.
  EXPECT_FALSE(game::OnlineControllerScript::begun);

  // The begin signal is a spawned object owned by the server, so spawning it on the host session
  // is all it takes to begin the client's race.
  host.session.spawn(eng::TemplateCatalogue::find(game::kBeginSignalTemplate)->id, eng::net::kServerOwned,
                     {0, 0});
  pump(0.3f);
  EXPECT_TRUE(g.log().has("hello hello"));
  EXPECT_TRUE(game::OnlineControllerScript::begun);
  EXPECT_TRUE(game::EggControllerScript::Player);
  auto* run = g.engine().find("Controller")->get<game::ControllerScript>();
  EXPECT_FALSE(run->dead());

  // Leaving the window mid-race shows the pause menu, but this player's race goes on.
  eng::Input::setWindowFocus(false);
  pump(0.1f);
  EXPECT_TRUE(run->pauseMenu->activeSelf());
  EXPECT_EQ(g.engine().time.timeScale, 1);
  // The focus state is static, so it is given back before the rest of the test goes on.
  eng::Input::setWindowFocus(true);
  run->unPause();
  EXPECT_EQ(g.engine().time.timeScale, 1);

  host.session.stopHost();
  pump(0.5f);
  EXPECT_EQ(g.log().count("Server left us ;("), 1);
  // Unlike the pause before, the host going away ends this player's run and does stop time.
  EXPECT_TRUE(run->dead());
  EXPECT_EQ(g.engine().time.timeScale, 0);
  // This test has no fixture to clean up after it, so it clears the static factory itself.
  game::CustomHUD::makeService = nullptr;
}

}  // namespace
