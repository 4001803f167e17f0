// The networked player in a race room: the race scene hosting on loopback, with joined peers that
// have no engine and speak the race's messages directly.
#include "game/online/online_player_script.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/net/net_object.h"
#include "engine/net/session.h"
#include "engine/net/session_manager.h"
#include "engine/render/drawable.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_label.h"
#include "game/online/background_changer_online.h"
#include "game/online/name_text_script.h"
#include "game/online/online_controller_script.h"
#include "game/online/online_ui.h"
#include "game/online/race_messages.h"
#include "game/online/spawn_script_online.h"
#include "game/profile/constants.h"
#include "game/profile/pref_keys.h"
#include "game/run/controller_script.h"
#include "game/run/egg_controller_script.h"
#include "game/run/player_script.h"
#include "game/version.h"
#include "game/world/world_templates.h"
#include "support/headless.h"

namespace game {
namespace {

namespace msg = race_messages;
using testsupport::HeadlessGame;
using testsupport::inFreshProcess;

struct GameModeMsg {
  std::string gm;
  int players = 0, egg = 0;
  std::string ver;
  int req = 0;
  float y = 0;
};

/// A joined peer without an engine: records what the host tells it and sends commands on its own
/// player object.
class Joiner : public eng::net::SessionObserver {
 public:
  Joiner() : session(*this, config()) { msg::registerAll(); }
  static eng::net::SessionConfig config() {
    eng::net::SessionConfig c;
    c.matchName = "Race room";
    return c;
  }
  void objectSpawned(const eng::net::ObjectInfo& o) override { objects[o.netId] = o; }
  void objectDespawned(const eng::net::ObjectInfo& o) override { objects.erase(o.netId); }
  void callReceived(const eng::net::ObjectInfo& o, const eng::net::Call& c, eng::net::ConnId) override {
    using eng::net::invokeWith;
    const std::uint32_t id = c.decl->id;
    if (id == msg::RpcSetName.id)
      invokeWith(msg::RpcSetName, c, [&](const std::string& n, int lv) { names[o.netId] = {n, lv}; });
    if (id == msg::RpcSetSprite.id)
      invokeWith(msg::RpcSetSprite, c, [&](int egg, int ind) { sprites[o.netId] = {egg, ind}; });
    if (id == msg::RpcUpdateGameMode.id)
      invokeWith(msg::RpcUpdateGameMode, c,
                 [&](const std::string& gm, int players, int egg, const std::string& ver, int req, float y) {
                   modes.push_back({gm, players, egg, ver, req, y});
                 });
    if (id == msg::RpcUpdateTimer.id)
      invokeWith(msg::RpcUpdateTimer, c, [&](float t, int end) { timers.emplace_back(t, end); });
    if (id == msg::RpcBC.id)
      invokeWith(msg::RpcBC, c, [&](const eng::net::ColourStop& b) { stops.push_back(b); });
    if (id == msg::RpcSomeoneWon.id)
      invokeWith(msg::RpcSomeoneWon, c, [&](const std::string& n) { wins.push_back(n); });
  }
  std::uint32_t own() const {
    for (const auto& [id, o] : objects)
      if (o.owner == session.localConnection()) return id;
    return 0;
  }
  /// Floor pieces and yolk sites: every networked object but the players.
  std::map<std::uint32_t, eng::net::ObjectInfo> course() const {
    const int player = eng::TemplateCatalogue::find(kOnlinePlayerTemplate)->id;
    std::map<std::uint32_t, eng::net::ObjectInfo> out;
    for (const auto& [id, o] : objects)
      if (o.templateId != player) out[id] = o;
    return out;
  }

  eng::net::Session session;
  std::map<std::uint32_t, eng::net::ObjectInfo> objects;
  std::map<std::uint32_t, std::pair<std::string, int>> names;
  std::map<std::uint32_t, std::pair<int, int>> sprites;
  std::vector<GameModeMsg> modes;
  std::vector<std::pair<float, int>> timers;
  std::vector<std::string> wins;
  std::vector<eng::net::ColourStop> stops;
};

/// A host without an engine that keeps, in order, the furthest-x reports and the win claims its
/// racers send.
class RecordingHost : public eng::net::SessionObserver {
 public:
  RecordingHost() : session(*this, config()) { msg::registerAll(); }
  static eng::net::SessionConfig config() {
    eng::net::SessionConfig c;
    c.matchName = "Recorded";
    c.matchSize = 4;
    c.playerTemplate = eng::TemplateCatalogue::find(kOnlinePlayerTemplate)->id;
    return c;
  }
  void callReceived(const eng::net::ObjectInfo&, const eng::net::Call& c, eng::net::ConnId) override {
    if (c.decl->id == msg::CmdSetMaxX.id)
      eng::net::invokeWith(msg::CmdSetMaxX, c, [&](float x) { maxes.push_back(x); });
    if (c.decl->id == msg::CmdSomeoneWon.id) claimAfter.push_back(maxes.size());
  }
  eng::net::Session session;
  std::vector<float> maxes;
  std::vector<std::size_t> claimAfter;  // how many reports had come before each claim
};

/// The race scene hosting a room on loopback (as the lobby's Start does, without a matchmaker).
class Room {
 public:
  explicit Room(const std::string& mode, int raceEnd = -1, bool eggOnly = false) {
    g.load("OnlineScene");
    g.step();
    Constants::playerName = "Ann";
    Constants::online_gamemode = mode;
    Constants::raceMode_end = raceEnd;
    Constants::myEggOnly = eggOnly;
    mgr = g.engine().findComponent<eng::net::SessionManager>();
    mgr->bindAddress = "127.0.0.1";
    // Frames here run far faster than real time: the network is serviced at every one, so what the
    // checks count in frames is not stretched by a real-time service rate.
    mgr->serviceRate = 0;
    EXPECT_TRUE(mgr->startHost(0));
    EXPECT_TRUE(run([&] { return host() != nullptr; }));
    OnlineControllerScript::beg();  // the host presses Begin
  }
  ~Room() {
    for (auto& j : joiners) j.session.disconnect();
    if (mgr) mgr->stopHost();
  }

  Joiner& join() {
    Joiner& j = joiners.emplace_back();
    EXPECT_TRUE(j.session.join("127.0.0.1", mgr->port()));
    EXPECT_TRUE(run([&] { return j.own() != 0 && copyOf(j.own()) != nullptr; }));
    return j;
  }
  /// Steps the host a frame at a time (1/60 s of game and real time) and services the joiners.
  bool run(const std::function<bool()>& done, double seconds = 4) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      frame();
      if (done()) return true;
    }
    return done();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  void frame() {
    g.step();
    for (auto& j : joiners) j.session.poll();
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }

  /// The host's own player object.
  OnlinePlayerScript* host() {
    eng::SceneObject* o = EggControllerScript::PlayerOnline.get();
    return o ? o->get<OnlinePlayerScript>() : nullptr;
  }
  /// The host's copy of the object with network id `id`.
  OnlinePlayerScript* copyOf(std::uint32_t id) {
    eng::SceneObject* o = mgr->objectOf(id);
    return o ? o->get<OnlinePlayerScript>() : nullptr;
  }
  std::uint32_t hostId() { return host()->netObject()->netId(); }

  HeadlessGame g;
  eng::net::SessionManager* mgr = nullptr;
  std::deque<Joiner> joiners;
};

/// Every experience point egg `egg` ever gained: its levels' worth and its progress.
long totalXp(int egg) {
  const auto i = static_cast<std::size_t>(egg);
  long sum = Constants::experience_points[i];
  for (int l = 0; l < Constants::egg_levels[i]; ++l) sum += Constants::xpToNextLevel(l);
  return sum;
}

bool hasSprite(const OnlinePlayerScript& s) {
  auto* r = s.object().get<eng::SpriteRenderer>();
  return r && r->sprite.texture;
}

TEST(PlayerRoom, NamesEggsAndLabelsReachEveryPeerAndALabelIsRebuiltOnlyOnAChange) {
  EXPECT_TRUE(inFreshProcess([] {
    Room room("OpenMode");
    Joiner& bob = room.join();
    const std::uint32_t b = bob.own();
    // The host announces itself every second of real time.
    ASSERT_TRUE(room.run([&] { return bob.names.count(room.hostId()) && bob.sprites.count(room.hostId()); }));
    EXPECT_EQ(bob.names[room.hostId()].first, "Ann");

    ASSERT_TRUE(bob.session.sendCommand(b, msg::CmdSetName, std::string("Bob"), 2));
    ASSERT_TRUE(room.run([&] { return bob.names.count(b) && room.copyOf(b)->made; }));
    EXPECT_EQ(bob.names[b], (std::pair<std::string, int>{"Bob", 2}));
    OnlinePlayerScript& copy = *room.copyOf(b);
    NameTextScript* label = copy.made.get();
    EXPECT_EQ(label->nam, "Bob");
    EXPECT_EQ(label->object().child(0).get<eng::TextLabel>()->text, "Level 3");
    EXPECT_EQ(label->follow.get(), &copy.object());

    // The same name and level every second change nothing; a new level redraws the same label.
    for (int i = 0; i < 3; ++i)
      ASSERT_TRUE(bob.session.sendCommand(b, msg::CmdSetName, std::string("Bob"), 2));
    room.frames(30);
    EXPECT_EQ(room.g.log().count("rpc setting name to Bob"), 1);
    ASSERT_TRUE(bob.session.sendCommand(b, msg::CmdSetName, std::string("Bob"), 4));
    ASSERT_TRUE(room.run([&] { return copy.myLev == 4; }));
    EXPECT_EQ(copy.made.get(), label);
    room.frames(2);
    EXPECT_EQ(label->object().child(0).get<eng::TextLabel>()->text, "Level 5");
    EXPECT_EQ(room.g.engine().findAllWithTag("OnlinePlayer").size(), 2u);

    // Egg and crack stage: drawn on the other peers, never on the owner's own copy.
    ASSERT_TRUE(bob.session.sendCommand(b, msg::CmdSetSprite, 1, 2));
    ASSERT_TRUE(room.run([&] { return bob.sprites[b] == std::pair<int, int>{1, 2}; }));
    room.frames(2);
    EXPECT_TRUE(hasSprite(copy));
    EXPECT_FALSE(hasSprite(*room.host()));
  }));
}

// Notes where its object is drawn.
struct DrawnAt : eng::Drawable {
  eng::Vec2 at{};
  eng::Rect bounds() const override { return {object().position().x - 1, object().position().y - 1, 2, 2}; }
  void draw(eng::DrawContext&) override { at = object().position(); }
};

TEST(PlayerRoom, OnAFastScreenThePlayersOwnNameLabelStaysOnItsEggAsDrawn) {
  EXPECT_TRUE(inFreshProcess([] {
    Room room("OpenMode");
    auto& renderer = room.g.engine().system<eng::Renderer>();
    eng::Renderer::Options o;
    o.windowed = false;
    o.width = 160;
    o.height = 90;
    ASSERT_TRUE(renderer.open(o));
    // The host's name arrives with its first status; its egg is then dropped onto the course.
    ASSERT_TRUE(room.run([&] { return room.host()->made && EggControllerScript::Player.get(); }));
    room.frames(60);
    NameTextScript& label = *room.host()->made.get();
    eng::SceneObject& egg = *EggControllerScript::Player.get();
    auto& eggAt = egg.add<DrawnAt>();
    auto& labelAt = label.object().add<DrawnAt>();
    constexpr float dt = 1.0f / 144;
    float moved = 0;
    for (int i = 0; i < 36; ++i) {
      const eng::Vec2 before = eggAt.at;
      room.g.step(1, dt);
      renderer.drawFrame();
      if (i > 0) moved += (eggAt.at - before).length();
      // Placed on the logic pose, the label would stand still for two or three frames and then jump
      // ahead of the egg drawn between its physics steps.
      EXPECT_LT((labelAt.at - label.offset - eggAt.at).length(), 1e-4f) << "frame " << i;
    }
    EXPECT_GT(moved, 0.05f) << "the egg should move while it is watched";
  }));
}

TEST(PlayerRoom, TheWinPanelIsShownAloneAndThePauseMenuComesBackWhenItCloses) {
  EXPECT_TRUE(inFreshProcess([] {
    Room room("OpenMode");
    auto* controller = room.g.engine().find("Controller")->get<ControllerScript>();
    auto* screen = room.g.engine().find("Cont2")->get<OnlineUI>();
    ASSERT_TRUE(controller && screen && controller->pauseMenu && screen->winPanel);
    controller->onPause();  // as when the window loses focus: the race goes on behind the menu
    room.frames(2);
    ASSERT_TRUE(controller->pauseMenu->activeSelf());
    // The win panel's card lets what is under it show through: the menu must not be there.
    screen->showWin("Bob", -1, -1);
    room.frames(2);
    EXPECT_TRUE(screen->winPanel->activeSelf());
    EXPECT_FALSE(controller->pauseMenu->activeSelf());
    screen->unWin();
    room.frames(2);
    EXPECT_TRUE(controller->pauseMenu->activeSelf()) << "the way out of the room has gone";
  }));
}

TEST(PlayerRoom, AnEggOrCrackStageOutsideTheCatalogueIsIgnored) {
  EXPECT_TRUE(inFreshProcess([] {
    Room room("OpenMode");
    Joiner& bob = room.join();
    const std::uint32_t b = bob.own();
    OnlinePlayerScript& copy = *room.copyOf(b);
    const int eggs = static_cast<int>(Constants::Eggs.size());
    for (auto [egg, ind] : {std::pair{eggs, 0}, {-1, 0}, {0, -1}, {0, 4}, {0, 1000}}) {
      ASSERT_TRUE(bob.session.sendCommand(b, msg::CmdSetSprite, egg, ind));
      ASSERT_TRUE(room.run([&] { return bob.sprites[b] == std::pair<int, int>{egg, ind}; }));
      room.frames(2);
      EXPECT_FALSE(hasSprite(copy)) << egg << " " << ind;
    }
    ASSERT_TRUE(bob.session.sendCommand(b, msg::CmdSetSprite, eggs - 1, 3));
    ASSERT_TRUE(room.run([&] { return hasSprite(copy); }));
  }));
}

TEST(PlayerRoom, TheDailyRaceHostIsInvisibleOnEveryPeer) {
  EXPECT_TRUE(inFreshProcess([] {
    Room room("OpenMode");
    Joiner& h = room.join();
    const std::uint32_t id = h.own();
    ASSERT_TRUE(h.session.sendCommand(id, msg::CmdSetSprite, 0, 0));
    ASSERT_TRUE(h.session.sendCommand(id, msg::CmdSetName, std::string("_host"), 0));
    OnlinePlayerScript& copy = *room.copyOf(id);
    ASSERT_TRUE(room.run([&] { return copy.made && h.names.count(id); }));
    room.frames(70);  // its sprite announced again after the name
    EXPECT_FALSE(hasSprite(copy));
    EXPECT_FALSE(copy.made->object().get<eng::TextLabel>()->enabled());
  }));
  // On its own peer the invisible host still feeds the course with its position.
  EXPECT_TRUE(inFreshProcess([] {
    Room room("DailyRace", 800);
    Constants::playerName = "_host";
    ASSERT_TRUE(room.run([&] { return room.host()->myName == "_host"; }));
    auto* gen = room.g.engine().find("Spawner")->get<SpawnScriptOnline>();
    eng::SceneObject* egg = EggControllerScript::Player.get();
    ASSERT_NE(egg, nullptr);
    egg->setPosition({100, EggControllerScript::mostRecentSpawned + 5});
    EXPECT_TRUE(room.run([&] { return gen->on.x >= 140; }, 2));
    EXPECT_FALSE(hasSprite(*room.host()));
  }));
}

TEST(PlayerRoom, AYolkAnotherRacerTouchesLeavesThisPeersCourse) {
  EXPECT_TRUE(inFreshProcess([] {
    Room room("OpenMode");
    Joiner& bob = room.join();
    const eng::Template* yolk = eng::TemplateCatalogue::find(world_templates::kYolkOnline);
    ASSERT_NE(yolk, nullptr);
    const eng::Vec2 at = room.copyOf(bob.own())->object().position();
    eng::ObjRef touched = room.g.engine().spawn(*yolk, at).ref();
    eng::ObjRef away = room.g.engine().spawn(*yolk, at + eng::Vec2{0, 30}).ref();
    room.frames(5);
    EXPECT_FALSE(touched);
    EXPECT_TRUE(away);
  }));
}

TEST(PlayerRoom, TheHostAnnouncesTheRoomSettingsEverySecond) {
  struct Case {
    const char* mode;
    int raceEnd;
    bool eggOnly, desktop;
    int egg;          // expected egg rule
    bool timer;       // RpcUpdateTimer follows
    float countdown;  // the host's countdown at authority
  };
  const Case cases[] = {
      {"OpenMode", -1, false, true, -1, false, 100}, {"OpenMode", -1, true, false, 2, false, 100},
      {"RaceMode", 60, false, true, -1, true, 25},   {"DailyRace", 800, false, true, -1, true, 60},
      {"ZenMode", -1, false, true, -1, false, 100},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(inFreshProcess([&c] {
      OnlinePlayerScript::isDesktop = c.desktop;
      {
        Room room(c.mode, c.raceEnd, c.eggOnly);
        Constants::currentEgg = 2;
        EXPECT_NEAR(OnlinePlayerScript::race_timer, c.countdown, 0.1f) << c.mode;
        Joiner& bob = room.join();
        ASSERT_TRUE(room.run([&] { return !bob.modes.empty(); }, 3)) << c.mode;
        const GameModeMsg& m = bob.modes.back();
        EXPECT_EQ(m.gm, c.mode);
        EXPECT_EQ(m.players, 2);
        EXPECT_EQ(m.egg, c.egg) << c.mode;
        EXPECT_EQ(m.ver, c.desktop ? "1." + std::to_string(Constants::MIN_COMPATIBLE_VERSION)
                                   : std::string(appVersion()));
        EXPECT_EQ(m.req, Constants::MIN_COMPATIBLE_VERSION);
        EXPECT_EQ(m.y, SpawnScriptOnline::minY);
        room.frames(5);
        EXPECT_EQ(bob.timers.empty(), !c.timer) << c.mode;
        if (c.timer) {
          EXPECT_EQ(bob.timers.back().second, c.raceEnd);
          EXPECT_LT(bob.timers.back().first, c.countdown);
        }
        const bool zen = std::string(c.mode) == "ZenMode";
        EXPECT_EQ(Constants::is_zen_mode, zen);
        EXPECT_EQ(room.g.engine().find("Cloud") == nullptr, zen) << c.mode;
        EXPECT_EQ(room.g.engine().findWithTag("Spiky") == nullptr, zen) << c.mode;
      }
    })) << c.mode;
  }
}

/// One copy of the host's object on a client, as the room-settings message finds it.
struct ClientCopy {
  HeadlessGame g;
  OnlinePlayerScript* s = nullptr;
  ClientCopy() {
    g.load("OnlineScene");
    g.step();
    auto& o = g.engine().create("HostsPlayer");
    s = &o.add<OnlinePlayerScript>();
    g.engine().activate(o);
  }
  void settings(int egg, const std::string& ver = "1." + std::to_string(Constants::MIN_COMPATIBLE_VERSION)) {
    s->onRpcUpdateGameMode("RaceMode", 3, egg, ver, Constants::MIN_COMPATIBLE_VERSION, -12.5f);
  }
};

TEST(RaceClient, AnEggOnlyRoomSwitchesToTheHostsEggOnceIfOwnedOtherwiseToEggZero) {
  struct Case {
    bool owned;
    int expect;
  };
  for (const Case& c : {Case{true, 3}, Case{false, 0}}) {
    EXPECT_TRUE(inFreshProcess([&c] {
      ClientCopy cl;
      cl.g.prefs().setInt(keys::egg(3), c.owned ? 1 : 0);
      Constants::currentEgg = 1;
      cl.settings(3);
      EXPECT_EQ(Constants::currentEgg, c.expect);
      EXPECT_TRUE(OnlinePlayerScript::setUp);
      EXPECT_EQ(Constants::online_gamemode, "RaceMode");
      EXPECT_EQ(EggControllerScript::mostRecentSpawned, -12.5f);
      // The player picks another egg; the rule, repeated every second, is not applied again.
      Constants::currentEgg = 1;
      cl.settings(3);
      EXPECT_EQ(Constants::currentEgg, 1);
    })) << c.owned;
  }
  EXPECT_TRUE(inFreshProcess([] {
    ClientCopy cl;
    Constants::currentEgg = 1;
    cl.settings(-1);                                        // any egg
    cl.settings(static_cast<int>(Constants::Eggs.size()));  // an egg this build lacks: not applied
    EXPECT_EQ(Constants::currentEgg, 1);
    EXPECT_FALSE(cl.s->currentEggChanged);
    cl.g.prefs().setInt(keys::egg(2), 1);
    cl.settings(2);
    EXPECT_EQ(Constants::currentEgg, 2);
  }));
}

TEST(RaceClient, AnIncompatibleHostStopsTimeAndAppliesNoEggRule) {
  EXPECT_TRUE(inFreshProcess([] {
    ClientCopy cl;
    cl.g.prefs().setInt(keys::egg(3), 1);
    Constants::currentEgg = 1;
    cl.g.engine().time.timeScale = 1;
    cl.settings(3, "1." + std::to_string(Constants::MIN_COMPATIBLE_VERSION - 1));
    EXPECT_EQ(cl.g.engine().time.timeScale, 0);
    EXPECT_EQ(Constants::currentEgg, 1);
    EXPECT_FALSE(cl.s->currentEggChanged);
  }));
}

TEST(PlayerRoom, AnEggFarBelowTheNewestPieceLosesTenLifeAFrame) {
  EXPECT_TRUE(inFreshProcess([] {
    Room room("OpenMode");
    room.frames(12);  // the course stands 40 beyond the egg: no more pieces for now
    eng::SceneObject* egg = EggControllerScript::Player.get();
    ASSERT_NE(egg, nullptr);
    auto* ps = egg->get<PlayerScript>();
    ps->immune = false;
    ps->immuneTime = -1;
    struct Case {
      float belowNewest;
      float lossPerFrame;
    };
    for (const Case& c : {Case{45, 10}, Case{39, 0}}) {
      const float life = ps->lifeOn;
      EggControllerScript::mostRecentSpawned = egg->position().y + c.belowNewest;
      SpawnScriptOnline::minY = EggControllerScript::mostRecentSpawned;
      room.frames(3);
      EXPECT_NEAR(life - ps->lifeOn, 3 * c.lossPerFrame, 0.01f) << c.belowNewest;
    }
  }));
}

TEST(PlayerRoom, EveryRacersFurthestPositionExtendsTheOneCourseEveryPeerSees) {
  EXPECT_TRUE(inFreshProcess([] {
    Room room("RaceMode", 400);
    room.frames(10);
    auto* gen = room.g.engine().find("Spawner")->get<SpawnScriptOnline>();
    ASSERT_TRUE(gen->started);
    EXPECT_GE(gen->on.x, 40 - 1.0f);  // 40 beyond the host's egg
    const float start = gen->on.x;

    // A late joiner gets every piece made so far; a report further on adds one piece per report.
    Joiner& bob = room.join();
    const std::uint32_t b = bob.own();
    ASSERT_TRUE(room.run([&] { return !bob.course().empty(); }));
    for (int i = 0; i < 200 && gen->on.x < 240; ++i) {
      ASSERT_TRUE(bob.session.sendCommand(b, msg::CmdSetMaxX, 200.0f));
      room.frame();
    }
    EXPECT_GE(gen->on.x, 240);
    EXPECT_GT(gen->on.x, start);
    EXPECT_EQ(room.copyOf(b)->maxX, 200);
    room.frames(20);
    // A zone changed on the way: its colour change reached the joiner, and the host holds it twice.
    ASSERT_FALSE(bob.stops.empty());
    ASSERT_EQ(BackgroundChangerOnline::bchanges.size(), 2 * bob.stops.size());
    EXPECT_EQ(BackgroundChangerOnline::bchanges[0].toWire(), bob.stops[0]);
    const auto hosts = room.g.engine().findAllWithTag("Floor");
    const auto damaging = room.g.engine().findAllWithTag("DamageFloor");
    std::vector<eng::Vec2> floors;
    for (auto* list : {&hosts, &damaging})
      for (auto* f : *list)
        if (f->get<eng::net::NetObject>()) floors.push_back(f->position());
    ASSERT_FALSE(floors.empty());
    std::vector<eng::Vec2> seen;
    for (const auto& [id, o] : bob.course()) seen.push_back(o.position);
    for (eng::Vec2 f : floors) {
      bool found = false;
      for (eng::Vec2 s : seen) found = found || (std::abs(s.x - f.x) < 0.02f && std::abs(s.y - f.y) < 0.02f);
      EXPECT_TRUE(found) << f.x << "," << f.y;
    }
  }));
}

TEST(PlayerRoom, AForgedOrShortWinClaimChangesNothingAndAnHonestOneEndsTheRoom) {
  EXPECT_TRUE(inFreshProcess([] {
    Room room("RaceMode", 60);
    Joiner& bob = room.join();
    Joiner& cat = room.join();
    const std::uint32_t b = bob.own();
    // Short of the length (its furthest report is 250 < 300), then on another's object.
    ASSERT_TRUE(bob.session.sendCommand(b, msg::CmdSetMaxX, 250.0f));
    ASSERT_TRUE(bob.session.sendCommand(b, msg::CmdSomeoneWon, std::string("Bob")));
    ASSERT_TRUE(cat.session.sendCommand(b, msg::CmdSomeoneWon, std::string("Cat")));
    room.frames(30);
    EXPECT_FALSE(OnlinePlayerScript::someone_has_won);
    EXPECT_TRUE(bob.wins.empty());
    EXPECT_TRUE(cat.wins.empty());
    EXPECT_EQ(room.g.engine().time.timeScale, 1);

    // Past it: everyone hears of the win, time stops, and the host leaves 2 s of real time later.
    ASSERT_TRUE(bob.session.sendCommand(b, msg::CmdSetMaxX, 300.5f));
    ASSERT_TRUE(bob.session.sendCommand(b, msg::CmdSomeoneWon, std::string("Bob")));
    ASSERT_TRUE(bob.session.sendCommand(b, msg::CmdSomeoneWon, std::string("Bob")));  // once only
    ASSERT_TRUE(room.run([&] { return !cat.wins.empty() && !bob.wins.empty(); }));
    room.frames(10);
    EXPECT_EQ(cat.wins, std::vector<std::string>{"Bob"});
    EXPECT_EQ(bob.wins, std::vector<std::string>{"Bob"});
    bob.session.disconnect();  // the winner goes at once; the room closes all the same
    ASSERT_TRUE(room.run([&] { return room.copyOf(b) == nullptr; }, 1));
    EXPECT_TRUE(OnlinePlayerScript::someone_has_won);
    EXPECT_EQ(room.g.engine().time.timeScale, 0);
    room.frames(90);  // 1.5 s
    EXPECT_TRUE(room.mgr->isServer());
    ASSERT_TRUE(room.run([&] { return !room.mgr->isServer(); }, 3));
    EXPECT_EQ(room.g.log().count("SERVER disconnect"), 1);
  }));
}

TEST(PlayerRoom, TheHostWhoWinsIsRewardedTellsEveryoneAndStays) {
  EXPECT_TRUE(inFreshProcess([] {
    Room room("RaceMode", 60);
    Joiner& bob = room.join();
    Joiner& cat = room.join();
    room.frames(70);  // the count of three has reached the host
    const int coins = Constants::GetCoins();
    const int egg = Constants::currentEgg;
    const long xp = totalXp(egg);
    eng::SceneObject* me = EggControllerScript::Player.get();
    ASSERT_NE(me, nullptr);
    me->setPosition({300.0f, me->position().y});  // a distance of 60 is no win yet
    room.frames(1);
    EXPECT_FALSE(OnlinePlayerScript::someone_has_won);
    me->setPosition({301.0f, EggControllerScript::mostRecentSpawned + 5});
    ASSERT_TRUE(room.run([&] { return !bob.wins.empty() && !cat.wins.empty(); }));
    EXPECT_EQ(bob.wins.front(), "Ann");
    EXPECT_EQ(Constants::GetCoins() - coins, 2 * 3 * 60);
    EXPECT_EQ(totalXp(egg) - xp, 3 * 60);
    EXPECT_EQ(room.g.log().count("PLAYER NO = 3"), 1);
    room.frames(200);
    EXPECT_TRUE(room.mgr->isServer());
    EXPECT_EQ(bob.wins.size(), 1u);
  }));
}

}  // namespace
}  // namespace game

namespace game {
namespace {

/// The networked floor pieces this peer has: (x, y) of each.
std::vector<eng::Vec2> networkedFloors(eng::Engine& e) {
  std::vector<eng::Vec2> out;
  for (const char* tag : {"Floor", "DamageFloor"})
    for (auto* f : e.findAllWithTag(tag))
      if (f->get<eng::net::NetObject>()) out.push_back(f->position());
  return out;
}

// A racer that goes fast or slowly to a win claim (raceMode_end 10: passed beyond x = 50).
struct FurthestCase {
  const char* what;
  float from, perFrame;      // the egg's x at the start, and its progress in each frame of 1/60 s
  std::size_t fewest, most;  // reports before the claim
};

class FurthestTest : public ::testing::TestWithParam<FurthestCase> {};

TEST_P(FurthestTest, AClientReportsItsFurthestXAFewTimesASecondAndOnceMoreRightBeforeItsWinClaim) {
  const FurthestCase k = GetParam();
  EXPECT_TRUE(inFreshProcess([k] {
    HeadlessGame g;  // the templates first: the host spawns players from them
    RecordingHost host;
    ASSERT_TRUE(host.session.host("127.0.0.1", 0));
    g.load("OnlineScene");
    g.step();
    auto* mgr = g.engine().findComponent<eng::net::SessionManager>();
    mgr->serviceRate = 0;  // what leaves, leaves in its own frame: the reports are the script's doing
    ASSERT_TRUE(mgr->startClient("127.0.0.1", host.session.port()));
    auto frame = [&] {
      g.step();  // 1/60 s
      host.session.poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    OnlinePlayerScript* me = nullptr;
    for (int i = 0; i < 400 && !me; ++i) {
      frame();
      if (eng::SceneObject* o = EggControllerScript::PlayerOnline.get()) me = o->get<OnlinePlayerScript>();
    }
    ASSERT_NE(me, nullptr);
    Constants::online_gamemode = "RaceMode";
    Constants::raceMode_end = 10;
    const int frames = static_cast<int>(std::ceil((50.0f - k.from) / k.perFrame)) + 10;
    for (int i = 0; i <= frames; ++i) {
      eng::SceneObject* egg = EggControllerScript::Player.get();
      (egg ? *egg : me->object()).setPosition({k.from + k.perFrame * static_cast<float>(i), 0});
      frame();
    }
    for (int i = 0; i < 20; ++i) frame();
    ASSERT_EQ(host.claimAfter.size(), 1u);
    const std::size_t before = host.claimAfter[0];
    EXPECT_LE(before, k.most);
    EXPECT_GE(before, k.fewest);
    EXPECT_EQ(
        std::adjacent_find(host.maxes.begin(), host.maxes.end(), [](float a, float b) { return b <= a; }),
        host.maxes.end())
        << "a report that is not a new furthest";
    // The claim is checked against the furthest x the host has heard: the x that passed goes first.
    ASSERT_GE(before, 1u);
    EXPECT_GT(host.maxes[before - 1], 50.0f);
    EXPECT_LE(host.maxes[before - 1], 50.0f + 2 * k.perFrame);
    mgr->stopClient();
  }));
}

INSTANTIATE_TEST_SUITE_P(ClientRacer, FurthestTest,
                         ::testing::Values(
                             // A unit a frame for 50 frames: every frame's position would be 50 reports; one
                             // at each tick (every third frame) keeps the course ahead of it.
                             FurthestCase{"fast", 0, 1, 10, 25},
                             // Three units in a second: reported a few times a second, not at every tick.
                             FurthestCase{"slow", 47, 0.05f, 3, 8}),
                         [](const auto& info) { return std::string(info.param.what); });

/// A host and a joined player, each the race scene in its own process: the joiner races on the
/// host's course (every piece the host made, where the host made it) and builds none itself, and it
/// draws the host's egg where the host's egg is.
TEST(TwoProcesses, TheJoinerRacesOnTheHostsCourseAndSeesTheHostsEgg) {
  int toClient[2], snap[2];
  ASSERT_EQ(pipe(toClient), 0);
  ASSERT_EQ(pipe(snap), 0);
  std::fflush(nullptr);
  const pid_t host = fork();
  if (host == 0) {
    alarm(20);  // never outlive the test
    eng::setConsoleLog(false);
    bool ok = false;
    {
      Room room("OpenMode");
      const std::uint16_t port = room.mgr->port();
      (void)!write(toClient[1], &port, sizeof port);
      // Wait for the joiner, let it race a little, then send it what this host has built.
      ok = room.run([&] { return room.mgr->connectionCount() == 2; }, 8);
      room.run([] { return false; }, 1.5);
      std::string lines;
      for (eng::Vec2 f : networkedFloors(room.g.engine())) lines += fmt::format("{} {}\n", f.x, f.y);
      const eng::Vec2 me = room.host()->object().position();
      lines += fmt::format("egg {} {}\n.\n", me.x, me.y);
      (void)!write(snap[1], lines.data(), lines.size());
      room.run([&] { return room.mgr->connectionCount() < 2; }, 4);  // open while the joiner compares
    }
    _exit(ok ? 0 : 1);
  }
  EXPECT_TRUE(inFreshProcess([&] {
    std::uint16_t port = 0;
    ASSERT_EQ(read(toClient[0], &port, sizeof port), static_cast<ssize_t>(sizeof port));
    HeadlessGame g;
    g.load("OnlineScene");
    g.step();
    Constants::playerName = "Bob";
    auto* mgr = g.engine().findComponent<eng::net::SessionManager>();
    ASSERT_TRUE(mgr->startClient("127.0.0.1", port));
    auto frame = [&] {
      g.step();
      std::this_thread::sleep_for(std::chrono::milliseconds(4));
    };
    // Read the host's list while racing (the pipe is read once it is complete).
    std::string got;
    fcntl(snap[0], F_SETFL, O_NONBLOCK);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(12);
    while (got.find(".\n") == std::string::npos && std::chrono::steady_clock::now() < end) {
      frame();
      char buf[4096];
      const ssize_t n = read(snap[0], buf, sizeof buf);
      if (n > 0) got.append(buf, static_cast<std::size_t>(n));
    }
    ASSERT_NE(got.find(".\n"), std::string::npos) << "the host never sent its course";

    std::istringstream in(got);
    std::vector<eng::Vec2> hosts;
    eng::Vec2 hostEgg{};
    std::string first;
    while (in >> first && first != ".") {
      if (first == "egg") {
        in >> hostEgg.x >> hostEgg.y;
        continue;
      }
      eng::Vec2 f{std::stof(first), 0};
      in >> f.y;
      hosts.push_back(f);
    }
    ASSERT_GE(hosts.size(), 5u);
    auto missing = [&](const std::vector<eng::Vec2>& mine, eng::Vec2 f) {
      return std::none_of(mine.begin(), mine.end(), [&](eng::Vec2 m) {
        return std::abs(m.x - f.x) < 0.02f && std::abs(m.y - f.y) < 0.02f;
      });
    };
    // What the host made last is on its way: 20 frames at least, more on a loaded machine (the host
    // stays for 4 s after sending: this wait and the egg's below stay within that).
    auto mine = networkedFloors(g.engine());
    auto allHere = [&] {
      return std::none_of(hosts.begin(), hosts.end(), [&](eng::Vec2 f) { return missing(mine, f); });
    };
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    for (int i = 0; i < 20 || (!allHere() && std::chrono::steady_clock::now() < until); ++i) {
      frame();
      mine = networkedFloors(g.engine());
    }
    for (eng::Vec2 f : hosts)
      EXPECT_FALSE(missing(mine, f)) << "host's piece at " << f.x << "," << f.y << " missing here";
    // Every floor here came from the host; this peer's generator never started.
    EXPECT_EQ(g.engine().findAllWithTag("Floor").size() + g.engine().findAllWithTag("DamageFloor").size(),
              mine.size());
    if (auto* spawner = g.engine().find("Spawner")) {
      EXPECT_FALSE(spawner->get<SpawnScriptOnline>()->started);
    }

    // The host's egg, drawn here near where the host had it when it sent its course. It is shown
    // a little in the past (the interpolation's delay: 100 ms, longer with the jitter of a loaded
    // machine), so it may still be short of that place; within a second and a half it reaches it.
    // The host raced on meanwhile, so it may also be drawn further on, never far.
    auto hostsEgg = [&]() -> OnlinePlayerScript* {
      for (auto* o : g.engine().findAllWithTag("OnlinePlayer"))
        if (!o->get<eng::net::NetObject>()->isOwner()) return o->get<OnlinePlayerScript>();
      return nullptr;
    };
    const auto caughtUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    while (hostsEgg() && hostsEgg()->object().position().x <= hostEgg.x - 8.0f &&
           std::chrono::steady_clock::now() < caughtUp)
      frame();
    OnlinePlayerScript* hostsCopy = hostsEgg();
    ASSERT_NE(hostsCopy, nullptr);
    EXPECT_EQ(hostsCopy->myName, "Ann");
    EXPECT_TRUE(hasSprite(*hostsCopy));
    EXPECT_GT(hostsCopy->object().position().x, hostEgg.x - 8.0f);
    EXPECT_LT(hostsCopy->object().position().x, hostEgg.x + 40.0f);
    mgr->stopClient();
  }));
  int status = 0;
  waitpid(host, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "host process";
  for (int fd : {toClient[0], toClient[1], snap[0], snap[1]}) close(fd);
}

}  // namespace
}  // namespace game
