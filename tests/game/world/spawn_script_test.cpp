// The slope generator: tilt drift, floor draws, yolk and scenery placement, the queue of pieces,
// placing the egg and handing zone colours to the background.
#include "game/world/spawn_script.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/template.h"
#include "game/run/egg_controller_script.h"
#include "game/world/background_changer.h"
#include "support/headless.h"

namespace {

using game::SpawnScript;

// The test's own templates, outside the game's (frozen) catalogue.
const eng::Template* tagged(const char* name, const char* tag) {
  // A deque keeps its elements in place as it grows, so pointers handed out earlier stay valid,
  // and being static it outlives each test's zones.
  static std::deque<eng::Template> made;
  made.push_back({name, [tag](eng::SceneObject& o) { o.setTag(tag); }});
  return &made.back();
}

game::Zone zoneOf(std::vector<float> lengths, std::vector<float> weights, float yolkProb = 0) {
  game::Zone z;
  z.yolkProb = yolkProb;
  // Adds one template per length, so floors and lengths match by index. This has to run before
  // lengths is moved from below.
  for (size_t i = 0; i < lengths.size(); ++i) z.floors.push_back(tagged("test.floor", "Floor"));
  z.lengths = std::move(lengths);
  z.floorProb = std::move(weights);
  return z;
}

struct Generator : ::testing::Test {
  testsupport::HeadlessGame g;
  eng::SceneObject* egg = nullptr;

  void SetUp() override {
    egg = &g.engine().create("Egg");
    g.engine().activate(*egg);
    // A spot far from the start of the slope, so a test can tell whether the generator has moved
    // the egg.
    egg->setPosition({500, 500});
    game::EggControllerScript::Player = egg->ref();
  }
  // Player is static, so it is cleared before it can carry this test's egg into the next one.
  void TearDown() override { game::EggControllerScript::Player = {}; }

  // The fields are filled in before activation, because the step that follows runs start() with
  // them. The defaults of 100 pieces and 1000 units keep short tests from dropping pieces or using
  // up a zone.
  SpawnScript& make(std::vector<game::Zone> zones, int qsize = 100, float zoneLen = 1000) {
    auto& o = g.engine().create("Generator");
    auto& s = o.add<SpawnScript>();
    s.zones = std::move(zones);
    s.QSize = qsize;
    s.zoneLen = zoneLen;
    s.yolk = tagged("test.yolk", "YolkPickup");
    g.engine().activate(o);
    g.step();  // start()
    return s;
  }
  int count(const char* tag) { return static_cast<int>(g.engine().findAllWithTag(tag).size()); }
};

TEST(SpawnScriptRules, NextTiltStaysWithinBoundsAndMaxJump) {
  struct Case {
    float past, lo, hi;
  };
  // tiltRange gives offsets from the past tilt, hence the sums. From 0 a jump of 45 down reaches
  // -45, but upwards the limit of 5 cuts it short; from -55 there is only room to climb, to -10.
  for (const Case& c : {Case{0, -45, 5}, Case{-55, -55, -10}, Case{5, -40, 5}}) {
    const auto [dlo, dhi] = SpawnScript::tiltRange(c.past);
    EXPECT_FLOAT_EQ(c.past + dlo, c.lo) << "from " << c.past;
    EXPECT_FLOAT_EQ(c.past + dhi, c.hi) << "from " << c.past;
  }
}

TEST(SpawnScriptRules, FloorDrawWalksTheWeights) {
  const std::vector<float> w{1, 1, 2};
  struct Case {
    float r;
    int floor;
  };
  // The running sums are 1, 2 and 4, and a draw equal to a sum still belongs to that floor: 1.0
  // gives floor 0, 1.5 gives floor 1. A draw beyond the total, 4.5, falls back to floor 0.
  for (const Case& c :
       {Case{0, 0}, Case{1.0f, 0}, Case{1.5f, 1}, Case{2.0f, 1}, Case{4.0f, 2}, Case{4.5f, 0}})
    EXPECT_EQ(SpawnScript::floorForDraw(w, c.r), c.floor) << "draw " << c.r;
  EXPECT_EQ(SpawnScript::floorForDraw({}, 0.3f), 0);
}

TEST_F(Generator, TiltsOfAGeneratedSlopeStayInBounds) {
  auto& s = make({zoneOf({5}, {1})});
  float past = 0;
  for (int i = 0; i < 300; ++i) {
    s.GenNew();
    EXPECT_GE(s.pastAngle, SpawnScript::minAngle);
    EXPECT_LE(s.pastAngle, SpawnScript::maxAngle);
    EXPECT_LE(std::abs(s.pastAngle - past), SpawnScript::maxJump + 1e-4f);
    past = s.pastAngle;
  }
}

TEST_F(Generator, YolkOnlyFromTheFifthPieceOnAndAsOftenAsTheZoneSays) {
  for (float prob : {0.0f, 1.0f}) {
    auto& s = make({zoneOf({5}, {1}, prob)});
    // Both passes share one engine, so yolks are counted from this baseline.
    const int before = count("YolkPickup");
    for (int call = 1; call <= 12; ++call) {
      s.GenNew();
      const int made = count("YolkPickup") - before;
      // With probability 1, call 5 makes the first yolk and call 12 the eighth.
      EXPECT_EQ(made, prob == 0 || call < 5 ? 0 : call - 4) << "yolkProb " << prob << " call " << call;
    }
  }
}

TEST_F(Generator, YolkFloatsAboveTheMiddleOfItsPiece) {
  auto& s = make({zoneOf({10}, {1}, 1)});
  s.floorDist = 2;
  for (int i = 0; i < 5; ++i) s.GenNew();
  // The end of the fifth piece is the start of the sixth, so a and b span exactly the piece whose
  // yolk is checked.
  const eng::Vec2 a = s.on;
  s.GenNew();
  const eng::Vec2 b = s.on;
  auto yolks = g.engine().findAllWithTag("YolkPickup");
  ASSERT_FALSE(yolks.empty());
  const eng::Vec2 p = yolks.back()->position();
  const eng::Vec2 mid = (a + b) / 2;
  EXPECT_NEAR((p - mid).length(), 2, 1e-3);
  // Above the surface: on the left of the direction of travel.
  const eng::Vec2 d = b - a;
  // The distance alone would also accept a yolk below the surface. The cross product settles the
  // side: for travel (10, 0) and offset (0, 2) it is 20, and for (0, -2) it is -20.
  EXPECT_GT(d.x * (p - mid).y - d.y * (p - mid).x, 0);
}

TEST_F(Generator, SceneryNeedsRoomAndTheBareLavaRunGetsNone) {
  struct Case {
    float size;
    int zone;
    int floors;
    // Scenery must be shorter than its 4-unit floor: 3.9 fits, 4 does not. In zone 6 the fifth
    // floor stays bare whatever the size, while the fourth takes scenery.
    bool placed;
  };
  // With only the last floor weighted, a draw picks it (a draw of exactly 0 aside).
  for (const Case& c : {Case{3.9f, 0, 1, true}, Case{4, 0, 1, false}, Case{6, 0, 1, false},
                        Case{1, 6, 5, false}, Case{1, 6, 4, true}}) {
    std::vector<game::Zone> zones(7, zoneOf({4}, {1}));
    std::vector<float> lengths(static_cast<size_t>(c.floors), 4), weights(static_cast<size_t>(c.floors), 0);
    weights.back() = 1;
    game::Zone& z = zones[static_cast<size_t>(c.zone)];
    z = zoneOf(lengths, weights);
    z.scenery = {tagged("test.scenery", "TestScenery")};
    z.sceneryProb = {1};
    z.scenerySize = {c.size};
    auto& s = make(zones);
    // Set after make(), whose step has already run start(). Eight pieces of 4 units use 32 of the
    // zone's 1000, so the generator stays in this zone.
    s.zone = c.zone;
    const int before = count("TestScenery");
    for (int i = 0; i < 8; ++i) s.GenNew();
    EXPECT_EQ(count("TestScenery") - before, c.placed ? 8 : 0)
        << "size " << c.size << " zone " << c.zone << " floors " << c.floors;
  }
}

TEST_F(Generator, KeepsAtMostQSizePiecesDroppingTheOldestFirst) {
  auto& s = make({zoneOf({5}, {1})}, 3);
  std::vector<eng::ObjRef> made;
  for (int call = 1; call <= 10; ++call) {
    s.GenNew();
    g.step();  // destruction happens at the end of a frame
    EXPECT_LE(s.liveFloorCount(), 3);
    EXPECT_LE(count("Floor"), 3);
    made.push_back(g.engine().findAllWithTag("Floor").back()->ref());
    // With room for 3, call 4 pushes out piece 1 (index 0) and leaves piece 2 (index 1) as the
    // oldest. The references turn false once their object is destroyed.
    if (call >= 4) {
      EXPECT_FALSE(made[static_cast<size_t>(call - 4)]) << "piece " << call - 3 << " should be gone";
      EXPECT_TRUE(made[static_cast<size_t>(call - 3)]) << "piece " << call - 2 << " should remain";
    }
  }
}

TEST_F(Generator, PlacesTheEggOnceOnTheFifthPiece) {
  auto& s = make({zoneOf({5}, {1})});
  for (int call = 1; call <= 8; ++call) {
    const eng::Vec2 start = s.GenNew();
    if (call < 5) {
      EXPECT_EQ(egg->position(), (eng::Vec2{500, 500}));
    }
    if (call == 5) {
      EXPECT_NEAR(egg->position().x, start.x, 1e-4);
      EXPECT_NEAR(egg->position().y, start.y + 3.5f, 1e-4);
      // Moved away on purpose: if a later call placed the egg again, the check after the loop
      // would see it.
      egg->setPosition({-7, -7});
    }
  }
  EXPECT_EQ(egg->position(), (eng::Vec2{-7, -7}));
}

TEST_F(Generator, ZoneChangeHandsItsColourAndStartToTheBackground) {
  auto& camObj = g.engine().create("Cam");
  auto& bg = camObj.add<game::BackgroundChanger>();
  g.engine().activate(camObj);
  game::Zone a = zoneOf({6}, {1}), b = zoneOf({6}, {1});
  // Three pieces leave 20 - 18 = 2 of the budget, and the fourth brings it to -4, which triggers
  // the change.
  a.zoneProb = 0;  // the next zone is always the second
  b.background = {0.1f, 0.2f, 0.3f, 1};
  auto& s = make({a, b}, 100, 20);
  s.bChange = &bg;
  // Zone 0 budget 20: the fourth 6-unit piece takes it below zero.
  for (int i = 0; i < 3; ++i) s.GenNew();
  EXPECT_FALSE(bg.changing);
  EXPECT_EQ(s.zone, 0);
  s.GenNew();
  EXPECT_TRUE(bg.changing);
  EXPECT_EQ(s.zone, 1);
  EXPECT_EQ(bg.second, b.background);
  EXPECT_FLOAT_EQ(bg.change_x, s.on.x);
  // The new zone's budget is drawn around zoneLen, from half of it to one and a half times: 10 to
  // 30 for 20.
  EXPECT_GE(s.zoneC, 10);
  EXPECT_LE(s.zoneC, 30);
}

}  // namespace
