// The earth under the joint of two floor pieces: drawn whole where the slope bends up or down,
// with nothing in the sky.
#include "game/world/joint_fill.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/template.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "game/run/egg_controller_script.h"
#include "game/world/ground_fill.h"
#include "game/world/spawn_script.h"
#include "support/headless.h"

namespace {

constexpr std::uint32_t kPicture = 0xFF2020E0u, kNextPicture = 0xFF20E020u;  // red, green
const eng::Color kEarth{0, 0, 1, 1}, kNextEarth{1, 1, 0, 1};
const eng::Color kSky{0.2f, 0.8f, 0.2f, 1};
constexpr float kLength = 6, kThickness = 3, kDeg = 3.1415927f / 180.0f;

// A 320x180 offscreen frame, 10 pixels per world unit, the world origin at pixel (160, 90).
struct Frame {
  eng::Engine e;

  Frame() {
    auto& cam = e.create("Main Camera");
    cam.add<eng::Camera>().orthoSize = 9;
    cam.get<eng::Camera>()->background = kSky;
    e.activate(cam);
    opened = e.system<eng::Renderer>().open({.windowed = false, .width = 320, .height = 180});
  }
  bool opened = false;
  /// A floor piece as the course lays them: its picture hangs below its surface from its start.
  eng::SceneObject& piece(eng::Vec2 start, float tilt, std::uint32_t look, eng::Color earth) {
    auto& o = e.create("Piece");
    o.setPosition(start);
    o.setRotation(tilt);
    o.setDepth(-1);
    eng::Image img(static_cast<int>(kLength * 10), static_cast<int>(kThickness * 10));
    for (auto& p : img.pixels) p = look;
    o.add<eng::SpriteRenderer>(eng::Sprite::fromImage(std::move(img), {0, 1}, 10));
    auto& fill = o.add<game::GroundFill>();
    fill.length = kLength;
    fill.colour = earth;
    fill.sortingOffset = 0.5f;
    auto& joint = o.add<game::JointFill>();
    joint.length = kLength;
    joint.thickness = kThickness;
    e.activate(o);
    return o;
  }
  /// Two pieces meeting at the origin, the second tilted `bend` degrees up from the first.
  eng::Image draw(float tilt, float bend) {
    const eng::Vec2 back{std::cos(tilt * kDeg), std::sin(tilt * kDeg)};
    piece(back * -kLength, tilt, kPicture, kEarth).get<game::JointFill>()->setBend(bend);
    piece({0, 0}, tilt + bend, kNextPicture, kNextEarth);
    e.step(1 / 60.0f);
    return e.system<eng::Renderer>().capture();
  }
  /// The pixel at (dx, dy) from the joint in the frame of a piece tilted `tilt` degrees.
  static std::uint32_t inFrame(const eng::Image& img, float tilt, float dx, float dy) {
    const float c = std::cos(tilt * kDeg), s = std::sin(tilt * kDeg);
    const float x = dx * c - dy * s, y = dx * s + dy * c;
    return img.at(static_cast<int>(std::lround(160 + 10 * x)), static_cast<int>(std::lround(90 - 10 * y)));
  }
  /// The pixel at `r` world units from the joint, `deg` degrees from straight down (towards +x).
  static std::uint32_t at(const eng::Image& img, float r, float deg) {
    const int x = static_cast<int>(std::lround(160 + 10 * r * std::sin(deg * kDeg)));
    const int y = static_cast<int>(std::lround(90 + 10 * r * std::cos(deg * kDeg)));
    return img.at(x, y);
  }
};

TEST(JointFill, BendUpwardsIsFilledWithThePiecesEarthAndNothingAbove) {
  struct Case {
    float tilt, bend;
  };
  for (const Case c : {Case{-40, 40}, Case{-50, 45}, Case{-10, 15}}) {
    SCOPED_TRACE(testing::Message() << "tilt " << c.tilt << " bend " << c.bend);
    Frame f;
    ASSERT_TRUE(f.opened);
    const eng::Image img = f.draw(c.tilt, c.bend);
    // Half-way between the first piece's end and the second piece's start, inside both pictures' depth.
    const float mid = c.tilt + c.bend * 0.5f;
    for (float r : {1.2f, 1.9f, 2.6f}) EXPECT_EQ(Frame::at(img, r, mid), kPicture) << "r " << r;
    EXPECT_EQ(Frame::at(img, 0.5f, 180), eng::Image::pack(kSky)) << "above the joint";
    EXPECT_EQ(Frame::at(img, 6, mid), eng::Image::pack(kEarth)) << "below the pictures, the earth";
  }
}

TEST(JointFill, BendDownwardsKeepsTheUpperPiecesEarthUpToUnderTheJoint) {
  for (const float bend : {-40.0f, -20.0f}) {
    SCOPED_TRACE(testing::Message() << "bend " << bend);
    Frame f;
    ASSERT_TRUE(f.opened);
    const float tilt = -5;
    const eng::Image img = f.draw(tilt, bend);
    // Where the next piece's square start lies over this piece's picture, and its corner below it.
    EXPECT_EQ(Frame::inFrame(img, tilt, -0.3f, -1.5f), kPicture);
    EXPECT_EQ(Frame::inFrame(img, tilt, -0.3f, -kThickness - 0.15f), eng::Image::pack(kEarth));
    // Past the point under the joint, the next piece as it is.
    EXPECT_EQ(Frame::inFrame(img, tilt, 0.4f, -1.5f), kNextPicture);
    EXPECT_EQ(Frame::at(img, 0.5f, 180), eng::Image::pack(kSky)) << "above the joint";
  }
}

// The renderer asks for the fills' bounds every frame and they keep them between changes: after
// any change they must be what a piece made afresh in the same state gives.
TEST(JointFill, BoundsFollowThePieceAfterTheyWereAskedFor) {
  struct Piece {
    eng::SceneObject* holder;
    eng::SceneObject* o;
    game::GroundFill* earth;
    game::JointFill* joint;
  };
  eng::Engine e;
  auto make = [&e](float bend) {
    auto& holder = e.create("Holder");
    auto& o = e.create("Piece");
    o.setParent(&holder, false);
    o.setLocalPosition({1, 2});
    o.setLocalRotation(-20);
    auto& earth = o.add<game::GroundFill>();
    earth.length = kLength;
    auto& joint = o.add<game::JointFill>();
    joint.length = kLength;
    joint.thickness = kThickness;
    joint.setBend(bend);
    e.activate(holder);
    return Piece{&holder, &o, &earth, &joint};
  };
  using Change = void (*)(Piece&);
  struct Case {
    const char* what;
    Change change;
  };
  const Case cases[] = {
      {"bent up", [](Piece& p) { p.joint->setBend(30); }},
      {"bent down", [](Piece& p) { p.joint->setBend(-25); }},
      {"straightened", [](Piece& p) { p.joint->setBend(0); }},
      {"moved",
       [](Piece& p) {
         p.o->setLocalPosition({4, -3});
       }},
      {"turned", [](Piece& p) { p.o->setLocalRotation(15); }},
      {"its holder moved",
       [](Piece& p) {
         p.holder->setPosition({-7, 5});
       }},
      {"its holder scaled",
       [](Piece& p) {
         p.holder->setLocalScale({2, 0.5f});
       }},
      {"longer", [](Piece& p) { p.earth->length = p.joint->length = 9; }},
      {"thicker and deeper", [](Piece& p) { p.joint->thickness = 5, p.earth->depth = 20; }},
  };
  auto same = [](eng::Rect a, eng::Rect b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const float bend : {10.0f, -10.0f}) {
      Piece kept = make(bend);
      kept.earth->bounds();  // asked for before the change, so both keep them
      kept.joint->bounds();
      c.change(kept);
      Piece fresh = make(bend);
      c.change(fresh);
      EXPECT_TRUE(same(kept.earth->bounds(), fresh.earth->bounds())) << "earth, from bend " << bend;
      EXPECT_TRUE(same(kept.joint->bounds(), fresh.joint->bounds())) << "joint, from bend " << bend;
    }
  }
}

// The course's generator tells each piece how the next one bends from it.
TEST(JointFillOnTheCourse, EachPieceKnowsTheBendToTheNext) {
  testsupport::HeadlessGame g;
  auto& e = g.engine();
  auto& egg = e.create("Egg");
  e.activate(egg);
  egg.setPosition({500, 500});
  game::EggControllerScript::Player = egg.ref();
  static const eng::Template floorT{"test.jointed", [](eng::SceneObject& o) {
                                      o.setTag("Floor");
                                      o.add<game::JointFill>();
                                    }};
  game::Zone z;
  z.floors = {&floorT};
  z.lengths = {5};
  z.floorProb = {1};
  auto& o = e.create("Generator");
  auto& s = o.add<game::SpawnScript>();
  s.zones = {z};
  s.QSize = 100;
  e.activate(o);
  g.step();
  for (int i = 0; i < 12; ++i) s.GenNew();
  const std::vector<eng::SceneObject*> pieces = e.findAllWithTag("Floor");
  ASSERT_EQ(pieces.size(), 12u);
  for (size_t i = 0; i + 1 < pieces.size(); ++i)
    EXPECT_NEAR(pieces[i]->get<game::JointFill>()->bend(), pieces[i + 1]->rotation() - pieces[i]->rotation(),
                1e-4f)
        << "piece " << i;
  EXPECT_EQ(pieces.back()->get<game::JointFill>()->bend(), 0) << "the newest piece has no next one yet";
  game::EggControllerScript::Player = {};
}

}  // namespace
