// The race's course: only the host builds it, one piece per report of a racer near its end, and the
// pieces and yolk sites reach every device through the session (a host engine and a client on
// loopback); scenery stays on the host, zone changes go out as change points.
#include "game/online/spawn_script_online.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/net/net_fixture.h"
#include "engine/net/net_object.h"
#include "engine/net/session_manager.h"
#include "game/online/online_course.h"
#include "game/run/egg_controller_script.h"
#include "game/world/joint_fill.h"
#include "game/world/object_consts_online.h"
#include "game/world/world_templates.h"
#include "support/headless.h"

namespace {

using game::SpawnScriptOnline;

constexpr float kPiece = 10;  // length of a test floor piece

const eng::Template* tagged(const char* name, const char* tag) {
  if (const eng::Template* t = eng::TemplateCatalogue::find(name)) return t;
  return eng::TemplateCatalogue::add(name, [tag](eng::SceneObject& o) { o.setTag(tag); });
}

// The test's own templates, registered before the game's start-up freezes the catalogue.
struct TestTemplates {
  TestTemplates() {
    tagged("course.test.player", "OnlinePlayer");
    tagged("course.test.floor", "Floor");
    tagged("course.test.scenery", "Scenery");
    if (!eng::TemplateCatalogue::find("course.test.jointed"))
      eng::TemplateCatalogue::add("course.test.jointed", [](eng::SceneObject& o) {
        o.setTag("Floor");
        o.add<game::JointFill>().length = kPiece;
      });
  }
};

game::Zone zone(eng::Color sky, float yolkProb) {
  game::Zone z;
  z.yolkProb = yolkProb;
  z.background = sky;
  z.floors = {tagged("course.test.floor", "Floor")};
  z.lengths = {10};
  z.floorProb = {1};
  z.scenery = {tagged("course.test.scenery", "Scenery")};
  z.sceneryProb = {1};
  z.scenerySize = {2};
  return z;
}

/// A room hosted by this process's engine, a racer's client on loopback, and the race's generator.
struct Course : ::testing::Test {
  TestTemplates templates;
  testsupport::HeadlessGame g;
  eng::Engine& e = g.engine();
  eng::net::SessionManager* mgr = nullptr;
  SpawnScriptOnline* gen = nullptr;
  nettest::FakePeer client;
  std::vector<std::pair<float, eng::Color>> changes;

  void SetUp() override {
    tagged("course.test.player", "OnlinePlayer");
    eng::SceneObject& lobby = e.create("Lobby");
    mgr = &lobby.add<eng::net::SessionManager>();
    mgr->playerTemplate = "course.test.player";
    mgr->bindAddress = "127.0.0.1";
    e.activate(lobby);

    const game::OnlineCourse course = game::addOnlineCourse(e);
    gen = &course.generator;
    gen->zones = {zone({0.1f, 0.2f, 0.3f, 1}, 1), zone({0.9f, 0.8f, 0.7f, 1}, 1)};
    gen->zoneLen = 25;
    gen->addBackgroundChange = [this](float x, eng::Color c) { changes.emplace_back(x, c); };
    e.activate(gen->object());
    e.activate(course.consts.object());
  }
  void TearDown() override { game::EggControllerScript::mostRecentSpawned = 100; }

  void host() {
    ASSERT_TRUE(mgr->startHost(0));
    ASSERT_TRUE(client.session.join("127.0.0.1", mgr->port()));
    ASSERT_TRUE(pump([&] { return client.objects.size() == 2; }));
  }
  bool pump(const std::function<bool()>& done, double seconds = 3) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      e.step(1.0f / 60);
      client.session.poll();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }
  /// The host's networked objects made from template `name`.
  std::vector<eng::SceneObject*> made(const std::string& name) {
    std::vector<eng::SceneObject*> out;
    const eng::Template* t = eng::TemplateCatalogue::find(name);
    for (const auto& [id, info] : client.objects)
      if (eng::SceneObject* o = mgr->objectOf(id); o && info.templateId == t->id) out.push_back(o);
    return out;
  }
  int count(const char* tag) { return static_cast<int>(e.findAllWithTag(tag).size()); }
};

TEST_F(Course, TheHostBuildsFromTheStartOnePiecePerReportNearTheEnd) {
  host();
  EXPECT_EQ(game::ObjectConstsOnline::spawnerOnline.get(), &gen->object());
  gen->Begin();
  EXPECT_TRUE(g.log().has("spawner staying : im the server"));
  EXPECT_EQ(gen->on, (eng::Vec2{-10, 0}));
  EXPECT_FLOAT_EQ(SpawnScriptOnline::minY, 100);

  // The leader advances two units per report; a piece is added exactly when it is within 40 of the end.
  int pieces = 0;
  for (float x = -80; x <= 200; x += 2) {
    const eng::Vec2 before = gen->on;
    const bool near = before.x - x < SpawnScriptOnline::lookAhead;
    ASSERT_EQ(gen->playerReached(x), near) << "leader at " << x << ", end at " << before.x;
    if (!near) continue;
    ++pieces;
    EXPECT_NEAR(std::hypot(gen->on.x - before.x, gen->on.y - before.y), 10, 1e-3f);
    EXPECT_FLOAT_EQ(SpawnScriptOnline::minY, gen->on.y);
    EXPECT_FLOAT_EQ(game::EggControllerScript::mostRecentSpawned, gen->on.y);
  }
  EXPECT_GT(gen->on.x, 200 + SpawnScriptOnline::lookAhead - 10);
  g.step();
  EXPECT_EQ(count("Floor"), pieces);  // never trimmed
}

TEST_F(Course, EveryDeviceGetsTheSamePiecesAndYolkSitesButOnlyTheHostHasScenery) {
  host();
  gen->Begin();
  // Yolk on every piece whose end lies right of x = 0, and only there.
  std::vector<std::pair<eng::Vec2, eng::Vec2>> withYolk;
  for (int i = 0; i < 30; ++i) {
    const eng::Vec2 S = gen->on;
    gen->GenNew();
    if (gen->on.x > 0) withYolk.emplace_back(S, gen->on);
  }
  ASSERT_LT(withYolk.size(), 30u);  // the first piece ends left of 0 whatever its tilt
  const size_t expected = 2 + 30 + withYolk.size();
  ASSERT_TRUE(pump([&] { return client.objects.size() == expected; }))
      << client.objects.size() << " of " << expected;

  const auto floors = made("course.test.floor");
  const auto sites = made(game::world_templates::kYolkSpawner);
  ASSERT_EQ(floors.size(), 30u);
  ASSERT_EQ(sites.size(), withYolk.size());
  for (const auto& [id, info] : client.objects) {
    eng::SceneObject* o = mgr->objectOf(id);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(info.position, o->position()) << o->name();
    EXPECT_NEAR(info.rotation, o->rotation(), 1e-3f) << o->name();
  }
  for (size_t k = 0; k < sites.size(); ++k)
    EXPECT_EQ(sites[k]->position(),
              game::SlopeBuilder::yolkSpot(withYolk[k].first, withYolk[k].second, gen->floorDist));
  EXPECT_GT(count("Scenery"), 0);
  for (const auto& [id, info] : client.objects)
    EXPECT_NE(info.templateId, eng::TemplateCatalogue::find("course.test.scenery")->id);
}

TEST_F(Course, ZoneChangesGoOutAsChangePointsOnlyOnceStarted) {
  host();
  const int zoneBefore = gen->zone;
  gen->genNewZone();
  EXPECT_EQ(gen->zone, zoneBefore);
  EXPECT_TRUE(changes.empty());

  gen->Begin();
  float lastZoneEnd = gen->on.x;
  for (int i = 0; i < 40; ++i) {
    const float zoneLeft = gen->zoneC;
    gen->GenNew();
    if (zoneLeft - 10 < 0) {
      ASSERT_FALSE(changes.empty());
      EXPECT_FLOAT_EQ(changes.back().first, gen->on.x) << "the change lies where the next piece starts";
      EXPECT_EQ(changes.back().second, gen->zones[static_cast<size_t>(gen->zone)].background);
      EXPECT_GT(gen->on.x, lastZoneEnd);
      lastZoneEnd = gen->on.x;
    }
  }
  // 400 units of slope in zones of 15 to 35.
  EXPECT_GE(changes.size(), 10u);
}

/// This engine as a client of a fake host that speaks for the room.
struct CourseOnAClient : ::testing::Test {
  TestTemplates templates;
  testsupport::HeadlessGame g;
  eng::Engine& e = g.engine();
  nettest::FakePeer fakeHost{[] {
    eng::net::SessionConfig cfg = nettest::FakePeer::defaultConfig();
    cfg.playerTemplate = tagged("course.test.player", "OnlinePlayer")->id;
    return cfg;
  }()};
  SpawnScriptOnline* gen = nullptr;

  void SetUp() override {
    ASSERT_TRUE(fakeHost.session.host("127.0.0.1", 0));
    eng::SceneObject& lobby = e.create("Lobby");
    auto& mgr = lobby.add<eng::net::SessionManager>();
    e.activate(lobby);
    gen = &game::addOnlineCourse(e).generator;
    e.activate(gen->object());
    ASSERT_TRUE(mgr.startClient("127.0.0.1", fakeHost.session.port()));
    ASSERT_TRUE(pumpUntil([&] { return e.findAllWithTag("OnlinePlayer").size() == 2; }));
  }
  bool pumpUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 300 && !done(); ++i) {
      e.step(1.0f / 60);
      fakeHost.session.poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
  }
};

TEST_F(CourseOnAClient, BeginRemovesTheGeneratorAndNothingIsBuilt) {
  eng::ObjRef spawner = gen->object().ref();
  gen->GenNew();
  EXPECT_FALSE(gen->playerReached(0));
  gen->Begin();
  EXPECT_TRUE(g.log().has("IM A CLIENT : Spawner deleting iteself"));
  EXPECT_FALSE(g.log().has("spawner staying : im the server"));
  EXPECT_FALSE(gen->playerReached(0));
  EXPECT_TRUE(e.findAllWithTag("Floor").empty());
  e.step(1.0f / 60);
  EXPECT_FALSE(spawner);
}

// The host's pieces arrive with a place and a tilt only; each device works out the bend at every
// joint from the pieces it has, so every racer draws the same joints.
TEST_F(CourseOnAClient, EachPieceFromTheHostKnowsTheBendToTheNext) {
  gen->Begin();
  const float tilts[] = {-10, -30, -5, -45, -45, 15, -20};
  const int jointed = eng::TemplateCatalogue::find("course.test.jointed")->id;
  eng::Vec2 at{-10, 0};
  for (float tilt : tilts) {
    fakeHost.session.spawn(jointed, eng::net::kServerOwned, at, tilt);
    const float r = tilt * 3.1415927f / 180;
    at += eng::Vec2{std::cos(r), std::sin(r)} * kPiece;
  }
  // A piece away from the end of the course joins nothing.
  fakeHost.session.spawn(jointed, eng::net::kServerOwned, {500, 500}, -30);
  const size_t n = std::size(tilts) + 1;
  ASSERT_TRUE(pumpUntil([&] { return e.findAllWithTag("Floor").size() == n; }));
  e.step(1.0f / 60);
  const std::vector<eng::SceneObject*> pieces = e.findAllWithTag("Floor");
  for (size_t i = 0; i + 1 < std::size(tilts); ++i)
    EXPECT_NEAR(pieces[i]->get<game::JointFill>()->bend(), tilts[i + 1] - tilts[i], 1e-3f) << "piece " << i;
  EXPECT_EQ(pieces[n - 2]->get<game::JointFill>()->bend(), 0) << "the last piece of the course";
  EXPECT_EQ(pieces[n - 1]->get<game::JointFill>()->bend(), 0);
}

TEST(CourseAlone, BeginWithoutARoomRemovesTheGenerator) {
  testsupport::HeadlessGame g;
  SpawnScriptOnline& gen = game::addOnlineCourse(g.engine()).generator;
  g.engine().activate(gen.object());
  eng::ObjRef spawner = gen.object().ref();
  gen.Begin();
  g.step();
  EXPECT_FALSE(spawner);
  EXPECT_TRUE(g.log().has("IM A CLIENT : Spawner deleting iteself"));
}

}  // namespace
