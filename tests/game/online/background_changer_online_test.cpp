// The online background follows the course's change points as the local egg passes them.
#include "game/online/background_changer_online.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "game/profile/constants.h"
#include "game/run/egg_controller_script.h"

namespace game {
namespace {

constexpr eng::Color kStart{0.2f, 0.3f, 0.5f, 1}, kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1};

struct ChangerFixture : ::testing::Test {
  eng::Engine e;
  eng::Camera* cam = nullptr;
  BackgroundChangerOnline* ch = nullptr;
  eng::SceneObject* egg = nullptr;

  void SetUp() override {
    auto& camObj = e.create("Main Camera");
    cam = &camObj.add<eng::Camera>();
    // The component takes its start colour from the camera, so this has to be set before the first
    // frame.
    cam->background = kStart;
    ch = &camObj.add<BackgroundChangerOnline>();
    ch->changeDist = 10;
    e.activate(camObj);
    BackgroundChangerOnline::bchanges = {{99, kGreen}};  // a list left from another visit
    // This frame, not the activation, empties the leftover list, so a test has to fill bchanges
    // after SetUp.
    e.step(1.0f / 60);
  }
  // The player reference and the list are static and outlast the engine, so without this the next
  // test would begin with them.
  void TearDown() override {
    EggControllerScript::Player = {};
    BackgroundChangerOnline::resetList();
  }
  // Makes the egg on the first call, then moves it and runs exactly one frame, so one call passes
  // at most one change point.
  void eggAt(float x) {
    if (!egg) {
      egg = &e.create("Egg");
      e.activate(*egg);
      EggControllerScript::Player = egg->ref();
    }
    egg->setPosition({x, 0});
    e.step(1.0f / 60);
  }
};

TEST_F(ChangerFixture, StartsWithTheCamerasColourAndAnEmptyList) {
  EXPECT_TRUE(BackgroundChangerOnline::bchanges.empty());
  EXPECT_EQ(BackgroundChangerOnline::currentInd, 0);
  EXPECT_EQ(ch->startCol, kStart);
}

TEST_F(ChangerFixture, BlendsAcrossTheWindowAndPassesThePoint) {
  BackgroundChangerOnline::bchanges = {{100, kRed}};
  e.step(1.0f / 60);  // no egg yet: nothing moves
  EXPECT_EQ(cam->background, kStart);
  EXPECT_EQ(BackgroundChangerOnline::currentInd, 0);

  eggAt(85);  // before the window
  EXPECT_EQ(cam->background, kStart);
  eggAt(100);  // half way
  // The window runs from 100 - 10 to 100 + 10, so 100 gives a half blend: red is 0.2 + 0.5 * (1 -
  // 0.2) = 0.6 and blue is 0.5 * 0.5 = 0.25.
  EXPECT_NEAR(cam->background.r, 0.6f, 1e-5);
  EXPECT_NEAR(cam->background.b, 0.25f, 1e-5);
  eggAt(110);  // the window's end
  EXPECT_EQ(cam->background, kRed);
  EXPECT_EQ(BackgroundChangerOnline::currentInd, 0);
  // The end of the window still belongs to the point; only an egg beyond 110 advances the index
  // and leaves the point's colour in first.
  eggAt(110.5f);
  EXPECT_EQ(BackgroundChangerOnline::currentInd, 1);
  EXPECT_EQ(ch->first, kRed);
}

TEST_F(ChangerFixture, TheHostsDuplicatePassesOnTheNextFrameWithoutAChange) {
  BackgroundChangerOnline::bchanges = {{100, kRed}, {100, kRed}, {200, kGreen}};
  eggAt(111);
  EXPECT_EQ(BackgroundChangerOnline::currentInd, 1);
  const eng::Color shown = cam->background;
  eggAt(111);
  EXPECT_EQ(BackgroundChangerOnline::currentInd, 2);
  EXPECT_EQ(cam->background, shown);
  EXPECT_EQ(ch->first, kRed);
}

TEST_F(ChangerFixture, AnEggFarAlongPassesSkippedPointsOnePerFrame) {
  BackgroundChangerOnline::bchanges = {{100, kRed}, {200, kGreen}, {300, kRed}};
  eggAt(1000);
  EXPECT_EQ(BackgroundChangerOnline::currentInd, 1);
  eggAt(1000);
  eggAt(1000);
  EXPECT_EQ(BackgroundChangerOnline::currentInd, 3);
  EXPECT_EQ(cam->background, kStart);  // never inside a window, so never blended
  // The index now equals the list's size, so a further frame must neither read an entry nor
  // advance.
  eggAt(1000);
  EXPECT_EQ(BackgroundChangerOnline::currentInd, 3);
}

TEST_F(ChangerFixture, RestartReplaysFromTheFirstPoint) {
  BackgroundChangerOnline::bchanges = {{100, kRed}, {200, kGreen}};
  eggAt(105);
  // 250 lies past both window ends, 110 and 210, but a frame passes one point, hence the second
  // call.
  eggAt(250);
  eggAt(250);
  ASSERT_EQ(BackgroundChangerOnline::currentInd, 2);
  ch->restart();
  EXPECT_EQ(BackgroundChangerOnline::currentInd, 0);
  EXPECT_EQ(cam->background, kStart);
  EXPECT_EQ(BackgroundChangerOnline::bchanges.size(), 2u);
  // Red at 0.6 again shows that the replayed blend starts from the camera's own colour, not from
  // the last one reached.
  eggAt(100);
  EXPECT_NEAR(cam->background.r, 0.6f, 1e-5);
}

TEST_F(ChangerFixture, TheLobbysResetEmptiesTheList) {
  BackgroundChangerOnline::bchanges = {{100, kRed}};
  BackgroundChangerOnline::currentInd = 1;
  Constants::ResetStaticVars();
  EXPECT_TRUE(BackgroundChangerOnline::bchanges.empty());
  EXPECT_EQ(BackgroundChangerOnline::currentInd, 0);
}

}  // namespace
}  // namespace game
