/*
 * Checks the three-line room name format on its own, then drives the lobby scene against a fake
 * matchmaking service. The fixture installs the fake before the scene loads; a test presses the
 * lobby's buttons by calling its methods, lets answer() deliver the queued replies, and reads the
 * result from the HUD, the log and the recorded requests. Until answer() runs a request stays
 * open, which is how the states between asking and being told are examined. Game settings and the
 * race's begun flag are statics shared with the running game, so several tests put them back at
 * their end.
 */
#include "game/online/custom_hud.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>

#include "engine/net/session.h"
#include "engine/net/session_manager.h"
#include "engine/render/renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/online/online_controller_script.h"
#include "game/online/room_name.h"
#include "game/profile/constants.h"
#include "game/profile/pref_keys.h"
#include "game/run/egg_controller_script.h"
#include "support/headless.h"

namespace {

using game::CustomHUD;

// ---------------------------------------------------------------- room names

TEST(RoomName, TakesApartOnlyThreeLinesWithAKnownEggAndMode) {
  // An empty parts means that the name has to be refused as a whole, not taken apart in part.
  struct Case {
    std::string name;
    std::optional<game::RoomNameParts> parts;
  };
  const Case cases[] = {
      {"Fun Run\n3\nRaceMode", game::RoomNameParts{"Fun Run", 3, "RaceMode"}},
      {"Daily Race\n-1\nDailyRace", game::RoomNameParts{"Daily Race", -1, "DailyRace"}},
      {"\n0\nZenMode", game::RoomNameParts{"", 0, "ZenMode"}},
      {"Two lines\n-1", std::nullopt},
      {"Four\n-1\nOpenMode\nmore", std::nullopt},
      {"Egg past the end\n5\nOpenMode", std::nullopt},
      {"Below any egg\n-2\nOpenMode", std::nullopt},
      {"Not a number\nthree\nOpenMode", std::nullopt},
      {"Trailing text\n3x\nOpenMode", std::nullopt},
      {"Empty rule\n\nOpenMode", std::nullopt},
      {"Unknown mode\n-1\nTagMode", std::nullopt},
  };
  for (const Case& c : cases) {
    // With 5 eggs the valid rules are 0 to 4, and -1 for any egg, so a rule of 5 is the first one
    // refused at the top and -2 the first at the bottom.
    const auto got = game::parseRoomName(c.name, 5);
    ASSERT_EQ(got.has_value(), c.parts.has_value()) << c.name;
    // A refused name has no parts to compare, and reading through the empty optional would be
    // undefined.
    if (!got) continue;
    EXPECT_EQ(got->title, c.parts->title);
    EXPECT_EQ(got->eggRule, c.parts->eggRule);
    EXPECT_EQ(got->mode, c.parts->mode);
  }
  EXPECT_EQ(game::makeRoomName("Fun Run", 3, "RaceMode"), "Fun Run\n3\nRaceMode");
  EXPECT_EQ(game::makeRoomName("Daily Race", -1, "DailyRace"), game::kDailyRaceRoomName);
}

TEST(RoomName, ButtonSaysTheEggRuleAndTheModeExceptForTheDailyRace) {
  const std::vector<std::string> eggs = {"Plain", "Gold", "Moony"};
  struct Case {
    game::RoomNameParts room;
    std::string rule;
  };
  // The rule number indexes the egg names, so 2 gives Moony, while -1 stands for any egg and must
  // not be used as an index.
  const Case cases[] = {
      {{"A", -1, "OpenMode"}, "Any egg, OpenMode"},
      {{"A", 0, "OpenMode"}, "Plain only, OpenMode"},
      {{"A", 2, "RaceMode"}, "Moony only, RaceMode"},
      {{"Daily Race", -1, "DailyRace"}, "Any egg"},
  };
  for (const Case& c : cases) EXPECT_EQ(game::roomButtonTexts(c.room, 2, 8, eggs).rule, c.rule);
  const auto t = game::roomButtonTexts({"Fun Run", -1, "ZenMode"}, 3, 15, eggs);
  EXPECT_EQ(t.title, "Fun Run");
  EXPECT_EQ(t.occupancy, "3 / 15");
}

// ---------------------------------------------------------------- the lobby

/// The matchmaking service as the lobby sees it: every request is recorded and answered when the
/// test says so (or at once, with `answerAt`).
struct FakeService : game::RoomService {
  // Kept apart from the service because the lobby owns that one through a unique_ptr; the test
  // sets the outcomes and reads the records here without needing a pointer to it.
  struct Log {
    std::vector<std::string> created;
    std::vector<std::uint64_t> joined;
    int lists = 0, destroyed = 0;
    std::vector<eng::MatchInfo> rooms;
    bool listOk = true, createOk = true, joinOk = true, reachable = false;
    eng::MatchAddress joinAt{"127.0.0.1", 1};
    // Replies in the order of the requests. Each closure holds the service's this pointer, so it
    // may run only while the lobby's service exists.
    std::deque<std::function<void()>> pending;
    bool hosting = false;
  };
  explicit FakeService(Log& l) : log(l) {}
  void createRoom(const std::string& name, int, int, CreateDone done) override {
    log.created.push_back(name);
    // The outcome is read when the reply runs, not when the room is asked for, so a test can still
    // change createOk in between. hosting is set before done, so the lobby's callback already sees
    // the new state.
    log.pending.push_back([this, done] {
      log.hosting = log.createOk;
      done(log.createOk, log.createOk ? "" : "room title is empty");
    });
  }
  void listRooms(int, int size, ListDone done) override {
    ++log.lists;
    // Pins the page size the lobby asks for; a change of it there fails every test that lists
    // rooms.
    EXPECT_EQ(size, 20);
    log.pending.push_back([this, done] { done(log.listOk, log.listOk ? "" : "no answer", log.rooms); });
  }
  void joinRoom(std::uint64_t id, JoinDone done) override {
    log.joined.push_back(id);
    log.pending.push_back(
        [this, done] { done(log.joinOk, log.joinOk ? "" : "The room is full", log.joinAt); });
  }
  void destroyRoom() override {
    ++log.destroyed;
    log.hosting = false;
  }
  void tick(double, int) override {}
  bool hosting() const override { return log.hosting; }
  bool reachable() const override { return log.reachable; }
  // The fake never reports a lost room, so a test of that path would first need a flag for it in
  // Log.
  bool roomLost() const override { return false; }
  Log& log;
};

struct Lobby : ::testing::Test {
  void SetUp() override {
    // The factory has to be in place before the scene loads, so that the lobby in it gets the fake
    // rather than a real service.
    CustomHUD::makeService = [this] { return std::make_unique<FakeService>(svc); };
    g.load("OnlineScene");
    hud = g.engine().find("Lobby")->get<CustomHUD>();
    // Hosting opens a real port in these tests; the loopback address keeps it on this machine.
    hud->manager->bindAddress = "127.0.0.1";
    g.step(2);
  }
  // The factory captures this fixture, so it must not stay behind for a lobby made after the
  // fixture is gone.
  void TearDown() override { CustomHUD::makeService = nullptr; }
  /// Answers every request made so far, then steps two frames (a routine resumes a frame later).
  void answer() {
    // The reply is moved out and removed before it is called, because it may make the lobby queue
    // another request; that one is then answered in this same loop.
    while (!svc.pending.empty()) {
      auto f = std::move(svc.pending.front());
      svc.pending.pop_front();
      f();
    }
    g.step(2);
  }
  std::vector<eng::SceneObject*> buttons() const {
    // matchGs holds references that turn null when a button is destroyed, so only the living ones
    // are returned, in the lobby's order.
    std::vector<eng::SceneObject*> out;
    for (auto& r : hud->matchGs)
      if (auto* o = r.get()) out.push_back(o);
    return out;
  }
  // A room button's children are, in order, the title, the occupancy and the rule.
  static std::string label(eng::SceneObject& b, int child) { return b.child(child).get<eng::UIText>()->text; }
  // Stands in for typing: sets the field, then calls the change handler directly, which either
  // accepts the title or puts the last good one back.
  void typeTitle(const std::string& t) {
    hud->hostRoomName->text = t;
    hud->OnRoomNameChange();
  }

  // Declared before the game so that it is destroyed after it: the lobby's service refers to this
  // log for as long as the scene lives.
  FakeService::Log svc;
  testsupport::HeadlessGame g;
  CustomHUD* hud = nullptr;
};

TEST_F(Lobby, TitleWithALineBreakOrARudeWordIsRefusedAndACleanOneIsOfferedNextTime) {
  hud->pressHost();
  EXPECT_EQ(hud->hostRoomName->text, "Room name");
  typeTitle("Fun Run");
  struct Case {
    std::string typed;
  };
  // A line break would add a fourth line to the room name and spoil its format; a title of spaces
  // counts as empty.
  const Case refused[] = {{"Fun\nRun"}, {"big SHIT room"}, {"  "}, {""}};
  for (const Case& c : refused) {
    typeTitle(c.typed);
    EXPECT_EQ(hud->hostRoomName->text, "Fun Run") << c.typed;
    EXPECT_EQ(hud->roomName, "Fun Run");
    EXPECT_EQ(g.prefs().getString(game::keys::HOST_ROOM_NAME, ""), "Fun Run");
  }
  hud->pressBack();
  // Changed without the handler, so the field differs from the accepted title and the next
  // pressHost has to restore it.
  hud->hostRoomName->text = "something else";
  hud->pressHost();
  EXPECT_EQ(hud->hostRoomName->text, "Fun Run");
}

// Every new profile is called "Name": the first screen asks for a real one, between the field and
// the Host button, until the player has given it.
TEST_F(Lobby, AskForANameUntilThePlayerHasGivenOne) {
  eng::SceneObject* hint = g.engine().findIncludingInactive("NameHint");
  ASSERT_NE(hint, nullptr);
  EXPECT_TRUE(hint->activeInHierarchy()) << "a new profile is asked";
  auto rectOf = [](const eng::SceneObject& o) { return o.get<eng::RectTransform>()->rect(); };
  // A rect's y is its lower edge, so y + h is the top: the hint's top is held against the field's
  // bottom, and its bottom against the button's top.
  const eng::Rect at = rectOf(*hint), field = rectOf(*hud->nameObj), host = rectOf(*hud->hostButton);
  // Canvas units, y up.
  EXPECT_LE(at.y + at.h, field.y) << "below the field";
  EXPECT_GE(at.y, host.y + host.h) << "above the Host button";

  auto* field_ = hud->nameObj->getInChildren<eng::InputField>();
  ASSERT_NE(field_, nullptr);
  struct Case {
    std::string typed;
    bool asked;
  };
  // A refused name leaves the default, and the question, in place.
  for (const Case& c : {Case{"_host", true}, Case{"Ann", false}}) {
    field_->text = c.typed;
    field_->onEndEdit(c.typed);
    g.step();
    EXPECT_EQ(hint->activeInHierarchy(), c.asked) << c.typed;
  }
}

TEST_F(Lobby, TheEggOnlySwitchShowsItsStateAndTheRoomTakesIt) {
  hud->pressHost();
  auto* eggOnly = hud->hostSetUpMenu->findChild("EggOnly")->get<eng::Toggle>();
  ASSERT_NE(eggOnly, nullptr);
  // The checkmark is a reference that may be empty, so it is tested before its state is read.
  auto ticked = [eggOnly] { return eggOnly->checkmark.get() && eggOnly->checkmark->activeSelf(); };
  EXPECT_FALSE(eggOnly->isOn());
  EXPECT_FALSE(ticked());
  eggOnly->click();
  EXPECT_TRUE(game::Constants::myEggOnly);
  EXPECT_TRUE(ticked());

  // The first screen clears the choice, and the switch shows that when the menu opens again.
  hud->pressBack();
  hud->pressHost();
  EXPECT_FALSE(game::Constants::myEggOnly);
  EXPECT_FALSE(eggOnly->isOn());
  EXPECT_FALSE(ticked());

  eggOnly->click();
  typeTitle("Fun Run");
  // With the switch on, the host's egg becomes the second line of the room name, so egg 3 has to
  // appear as 3 and not as -1.
  game::Constants::currentEgg = 3;
  hud->startHosting();
  ASSERT_FALSE(svc.created.empty());
  EXPECT_EQ(svc.created.back(), "Fun Run\n3\nOpenMode");
  game::Constants::currentEgg = 0;
}

// The set-up says what the chosen mode plays like, in the free band above Start.
TEST_F(Lobby, TheSetUpSaysWhatTheChosenModeAndEggOnlyDo) {
  hud->pressHost();
  g.step();
  eng::SceneObject& menu = *hud->hostSetUpMenu;
  eng::SceneObject* hintObj = menu.findChild("ModeHint");
  ASSERT_NE(hintObj, nullptr);
  auto rectOf = [](const eng::SceneObject& o) { return o.get<eng::RectTransform>()->rect(); };
  const eng::Rect hint = rectOf(*hintObj), start = rectOf(*menu.findChild("StartButton")),
                  eggOnly = rectOf(*menu.findChild("EggOnly"));
  EXPECT_GE(hint.y, start.y + start.h) << "above Start";
  EXPECT_LE(hint.y + hint.h, eggOnly.y) << "below the race settings";
  struct Case {
    const char* button;
    bool eggOnly;
    std::string said;
  };
  const Case cases[] = {
      {"OpenMode", false, "Roll together for as long as you like."},
      {"RaceMode", false, "The first egg past the race length wins."},
      {"ZenMode", true, "No spike cloud: roll on in peace.\nEveryone races with your egg."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    menu.findChild("GameModes")->findChild(c.button)->get<eng::Button>()->click();
    // A click flips the switch and its state carries over from the case before, so it is clicked
    // only when it differs from what the case wants.
    if (menu.findChild("EggOnly")->get<eng::Toggle>()->isOn() != c.eggOnly)
      menu.findChild("EggOnly")->get<eng::Toggle>()->click();
    g.step();
    EXPECT_EQ(hintObj->get<eng::UIText>()->text, c.said);
  }
}

TEST_F(Lobby, OpeningTheSetUpMenuChoosesOpenModeAndStartNamesTheRoom) {
  struct Case {
    bool eggOnly;
    int egg;
    std::string mode, name;
  };
  const Case cases[] = {
      {false, 2, "RaceMode", "Fun Run\n-1\nRaceMode"},
      {true, 0, "ZenMode", "Fun Run\n0\nZenMode"},
      {true, 2, "", "Fun Run\n2\nOpenMode"},
  };
  for (const Case& c : cases) {
    // A mode left over from elsewhere, to prove that opening the menu replaces it instead of
    // keeping it.
    game::Constants::online_gamemode = "ZenMode";
    hud->pressHost();
    EXPECT_EQ(game::Constants::online_gamemode, "OpenMode");
    typeTitle("Fun Run");
    // An empty mode leaves the menu's own choice alone, which is why the last case expects
    // OpenMode in the name.
    if (!c.mode.empty()) game::Constants::online_gamemode = c.mode;
    game::Constants::myEggOnly = c.eggOnly;
    game::Constants::currentEgg = c.egg;
    hud->startHosting();
    ASSERT_FALSE(svc.created.empty());
    EXPECT_EQ(svc.created.back(), c.name);
    EXPECT_TRUE(hud->playingGame);
    EXPECT_FALSE(hud->hostSetUp);
    EXPECT_FALSE(hud->cover->activeSelf());
    EXPECT_FALSE(hud->menuBackButton->activeSelf());
    EXPECT_TRUE(hud->manager->isServer());  // the game port is open before the room is listed
    hud->pressLeave();
    hud->playingGame = false;
    // The create request was never answered; dropping it keeps its reply from reaching the lobby
    // during the next case.
    svc.pending.clear();
    g.step(2);
  }
}

TEST_F(Lobby, ListingMakesOneButtonPerRoomOnceAndBackRemovesThem) {
  svc.rooms = {
      {11, "Fun Run\n-1\nOpenMode", 2, 8},
      {12, "Broken name", 1, 8},
      {13, "Full\n0\nRaceMode", 8, 8},
      {14, std::string(game::kDailyRaceRoomName), 3, 15},
  };
  hud->pressJoin();
  hud->pressJoin();  // while the first listing runs
  EXPECT_TRUE(hud->processing_matches);
  answer();
  EXPECT_EQ(svc.lists, 1);
  EXPECT_FALSE(hud->processing_matches);
  EXPECT_TRUE(hud->joinGameLis);
  EXPECT_FALSE(hud->hostButton->activeSelf());
  auto b = buttons();
  // Four rooms are listed, but Broken name has one line instead of three and gets no button.
  ASSERT_EQ(b.size(), 3u);  // the name of another shape is left out
  const std::string eggName = game::Constants::Eggs[0].name;
  EXPECT_EQ(label(*b[0], 0), "Fun Run");
  EXPECT_EQ(label(*b[0], 1), "2 / 8");
  EXPECT_EQ(label(*b[0], 2), "Any egg, OpenMode");
  EXPECT_EQ(label(*b[1], 2), eggName + " only, RaceMode");
  EXPECT_EQ(label(*b[2], 0), "Daily Race");
  EXPECT_EQ(label(*b[2], 2), "Any egg");
  EXPECT_TRUE(b[0]->get<eng::Button>()->interactable);
  // At 8 of 8 the room is still shown, but its button cannot be pressed.
  EXPECT_FALSE(b[1]->get<eng::Button>()->interactable);
  EXPECT_EQ(g.log().count("Making a button for networkId 13"), 1);

  // References rather than plain pointers, because the objects are about to be destroyed and only
  // a reference can be asked afterwards whether its object is still there.
  std::vector<eng::ObjRef> refs;
  for (auto* o : b) refs.push_back(o->ref());
  hud->pressBack();
  g.step(1);
  for (auto& r : refs) EXPECT_FALSE(r.get()) << "a room button outlived Back";
  EXPECT_FALSE(hud->roomSlider->activeSelf());
  EXPECT_TRUE(hud->joinButton->activeSelf());
  hud->pressJoin();
  answer();
  // Three again and not six: the second listing must not add to buttons from the first.
  EXPECT_EQ(buttons().size(), 3u);

  // The daily race's button joins room 14, past the room that was left out.
  buttons()[2]->get<eng::Button>()->click();
  ASSERT_EQ(svc.joined.size(), 1u);
  EXPECT_EQ(svc.joined[0], 14u);
  EXPECT_TRUE(hud->playingGame);
  EXPECT_FALSE(hud->joinGameLis);
  EXPECT_FALSE(hud->cover->activeSelf());
  // The manager keeps the full three-line name, not just the title on the button.
  EXPECT_EQ(hud->manager->matchName, game::kDailyRaceRoomName);
}

TEST_F(Lobby, FailedRequestsSayWhyAndLeadBackToTheFirstScreen) {
  // A listing that fails.
  svc.listOk = false;
  hud->pressJoin();
  answer();
  ASSERT_TRUE(hud->message->activeSelf());
  // The service's own words, here no answer, are set inside the lobby's sentence.
  EXPECT_EQ(hud->messageText->text, "The room list could not be loaded: no answer.");
  EXPECT_FALSE(hud->processing_matches);
  hud->dismissMessage();
  EXPECT_FALSE(hud->message->activeSelf());
  EXPECT_TRUE(hud->hostButton->activeSelf());

  // A create that fails closes the game port it opened.
  hud->pressHost();
  svc.createOk = false;
  hud->startHosting();
  // The port is opened when hosting starts, before the service has replied, so a failed create has
  // something to close.
  EXPECT_TRUE(hud->manager->isServer());
  g.step(5);  // the service answers after the host's own player is made
  answer();
  EXPECT_TRUE(hud->message->activeSelf());
  EXPECT_NE(hud->messageText->text.find("room title is empty"), std::string::npos);
  EXPECT_FALSE(hud->manager->isServer());
  EXPECT_FALSE(g.log().has("The room has closed"));  // the failure is the news, not its end
  // Nobody left a room that never stood: the host is not told that its host has gone, over the
  // message that says what went wrong.
  g.step(10);
  EXPECT_TRUE(hud->message->activeSelf());
  EXPECT_EQ(g.engine().find("HostLeft"), nullptr) << "the host-left panel shows";
  EXPECT_FALSE(g.log().has("Server left us ;("));
}

TEST_F(Lobby, AJoinTheServiceRefusesSaysSo) {
  svc.rooms = {{11, "Fun Run\n-1\nOpenMode", 2, 8}};
  svc.joinOk = false;
  hud->pressJoin();
  answer();
  // The argument is a position in the list of rooms, not a network id; the lobby finds id 11 from
  // it.
  hud->joinMatch(0);
  answer();
  EXPECT_TRUE(hud->message->activeSelf());
  EXPECT_NE(hud->messageText->text.find("full"), std::string::npos);
  // The connection is started only after the service has given an address, so a refusal leaves no
  // client behind.
  EXPECT_FALSE(hud->manager->hasClient());
}

TEST_F(Lobby, BackWhileHostingLeavesAsServer) {
  hud->pressHost();
  hud->startHosting();
  // Without this reply the fake would not report that it is hosting.
  answer();
  g.step(3);  // the host's own player object
  ASSERT_TRUE(game::EggControllerScript::PlayerOnline.get());
  game::Constants::online_gamemode = "RaceMode";
  hud->pressBack();
  EXPECT_TRUE(g.log().has("SERVER disconnect"));
  EXPECT_FALSE(hud->manager->isServer());
  // The room has to be taken off the service exactly once.
  EXPECT_EQ(svc.destroyed, 1);
  EXPECT_EQ(game::Constants::online_gamemode, "");
  g.step(1);
  EXPECT_EQ(g.engine().sceneName(), "MainMenu");
}

TEST_F(Lobby, BackAsAClientLeavesItsConnectionOrSaysThereIsNone) {
  // Without a connection (the join was never answered).
  svc.rooms = {{11, "Fun Run\n-1\nOpenMode", 2, 8}};
  hud->pressJoin();
  answer();
  // Left unanswered on purpose: the lobby counts as joining but has no client to disconnect.
  hud->joinMatch(0);
  hud->pressLeave();
  EXPECT_TRUE(g.log().has("null client"));
  EXPECT_FALSE(g.log().has("SERVER disconnect"));

  // With one, to a server of this process.
  struct Quiet : eng::net::SessionObserver {
  } quiet;
  // A bare session with an observer that does nothing is enough, since the test only needs
  // something that accepts the connection.
  eng::net::Session server(quiet, {});
  // Port 0 lets the system pick a free port, so the real number can be read from the server only
  // after this call.
  ASSERT_TRUE(server.host("127.0.0.1", 0, false));
  svc.joinAt = {"127.0.0.1", server.port()};
  hud->joinMatch(0);
  // The first join is still queued, so both replies run now; each reads joinAt at this moment and
  // gets the live server's address.
  answer();
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // Both ends run on this thread, so each turn has to serve the server as well as step the game,
  // or the handshake would stall. The deadline is in real time, so a broken connection fails the
  // test instead of hanging it.
  while (!hud->inRoom() && std::chrono::steady_clock::now() < until) {
    server.poll();
    g.step(1);
  }
  ASSERT_TRUE(hud->inRoom());
  hud->pressBack();
  EXPECT_TRUE(g.log().has("CLIENT disconnect"));
  EXPECT_FALSE(hud->manager->hasClient());
  EXPECT_FALSE(hud->message->activeSelf());  // leaving on purpose is no news
}

TEST_F(Lobby, HostIsToldWhenTheMatchmakerCannotReachItsGamePort) {
  hud->pressHost();
  hud->startHosting();
  answer();
  EXPECT_NE(hud->hostStatus->text.find("Checking"), std::string::npos);
  // 60 frames of 0.25 s make 15 s of game time without any real waiting.
  g.step(60, 0.25f);  // 15 s of heartbeats without an answer to the probe
  EXPECT_NE(hud->hostStatus->text.find("cannot reach your game port"), std::string::npos);
  svc.reachable = true;
  g.step(1);
  EXPECT_NE(hud->hostStatus->text.find("listed"), std::string::npos);
  // Over the race the good news goes; a port that stops answering is still said.
  game::OnlineControllerScript::begun = true;
  g.step(1);
  EXPECT_EQ(hud->hostStatus->text, "");
  svc.reachable = false;
  g.step(60, 0.25f);
  EXPECT_NE(hud->hostStatus->text.find("cannot reach your game port"), std::string::npos);
  // The flag is static, so leaving it set would start the next lobby as if its race were already
  // running.
  game::OnlineControllerScript::begun = false;
}

// The race's HUD shows the egg's life once this player's race has begun, under the race's badge.
TEST_F(Lobby, TheLifeBarShowsOnceTheRaceHasBegun) {
  hud->pressHost();
  hud->startHosting();
  answer();
  eng::SceneObject* bar = g.engine().findIncludingInactive("LifeBar");
  ASSERT_NE(bar, nullptr);
  EXPECT_FALSE(bar->activeInHierarchy()) << "no egg to show while waiting";
  game::OnlineControllerScript::begun = true;
  g.step(2);
  EXPECT_TRUE(bar->activeInHierarchy());
  eng::SceneObject* badge = g.engine().findIncludingInactive("RaceGoal");
  ASSERT_NE(badge, nullptr);
  // The bar's top edge may touch the badge's lower edge but not pass it.
  const eng::Rect b = badge->get<eng::RectTransform>()->rect(), l = bar->get<eng::RectTransform>()->rect();
  EXPECT_LE(l.y + l.h, b.y) << "below the badge (canvas units, y up)";
  game::OnlineControllerScript::begun = false;
}

// Each of the host's status lines is drawn inside its dark plate (the course behind it is light in
// places), the long one on two rows, and no plate shows without a line.
TEST_F(Lobby, TheHostStatusSitsOnAPlateThatHoldsIt) {
  auto& renderer = g.engine().system<eng::Renderer>();
  // The picture is needed here because the test compares drawn pixels, which layout rectangles
  // alone cannot give.
  ASSERT_TRUE(renderer.open({.windowed = false, .width = 1280, .height = 720}));
  hud->pressHost();
  hud->startHosting();
  answer();
  // The text is a child of the plate, so the plate's image and rectangle are found on the parent.
  eng::SceneObject& status = *hud->hostStatus->object().parent();
  auto* plate = status.get<eng::UIImage>();
  ASSERT_NE(plate, nullptr);
  struct Case {
    const char* what;
    float seconds;  // of heartbeats before looking
    bool reachable;
  };
  // The order matters, as the lobby is not reset between cases: checking has to be seen before
  // enough heartbeats have passed to call the port unreachable.
  const Case cases[] = {{"checking", 0, false}, {"unreachable", 15, false}, {"listed", 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    svc.reachable = c.reachable;
    // Four frames to the second and one extra: 15 s gives 61 frames, while 0 s still gives the one
    // frame that updates the line.
    g.step(static_cast<int>(c.seconds * 4) + 1, 0.25f);
    g.step(1);
    ASSERT_FALSE(hud->hostStatus->text.empty());
    EXPECT_TRUE(plate->enabled());
    const eng::Image with = renderer.capture();
    const std::string line = hud->hostStatus->text;
    // Only the text is hidden and the plate stays, so the pixels that differ between the two
    // captures are those of the text. Anything else that moved between them would be counted too.
    hud->hostStatus->object().setActive(false);
    g.step(1);
    const eng::Image without = renderer.capture();
    hud->hostStatus->object().setActive(true);
    // screenRect rather than the rect used in the layout tests, because it is compared with pixel
    // positions in the capture.
    const eng::Rect r = status.get<eng::RectTransform>()->screenRect();
    int drawn = 0, outside = 0;
    for (int y = 0; y < with.height; ++y)
      for (int x = 0; x < with.width; ++x)
        if (with.at(x, y) != without.at(x, y)) {
          ++drawn;
          if (x < r.x || x > r.x + r.w || y < r.y || y > r.y + r.h) ++outside;
        }
    // Without this the next check would pass for a line that was not drawn at all, since nothing
    // would lie outside.
    EXPECT_GT(drawn, 0);
    EXPECT_EQ(outside, 0) << line;
  }
  game::OnlineControllerScript::begun = true;  // over the race, the good news goes, and its plate
  g.step(2);
  EXPECT_EQ(hud->hostStatus->text, "");
  EXPECT_FALSE(plate->enabled());
  game::OnlineControllerScript::begun = false;
}

}  // namespace
