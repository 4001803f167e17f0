/*
 * Builds a small scene by hand, with a hidden pause menu, a controller pointing to it and a
 * back-key script with several flags set, then checks that one Escape press both requests the quit
 * and pauses the game.
 */
#include "game/scenes/back_button_sense_script.h"

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "game/run/controller_script.h"
#include "support/headless.h"

namespace {

TEST(BackButtonSenseScript, EverySetFlagActsOnOnePress) {
  testsupport::HeadlessGame g;
  auto& e = g.engine();
  auto& menu = e.create("PauseMenu");
  menu.setActive(false);
  auto& ctlObj = e.create("Controller");
  auto& ctl = ctlObj.add<game::ControllerScript>();
  ctl.pauseMenu = &menu;
  auto& sense = e.create("BackSense").add<game::BackButtonSenseScript>();
  sense.exitapp = true;
  sense.ingame = true;
  sense.shop = true;  // no shop screen in this scene: nothing happens for it
  e.activate(menu);
  e.activate(ctlObj);
  e.activate(sense.object());
  // A frame without the key shows that the flags alone do not quit.
  g.step();
  EXPECT_FALSE(e.quitRequested());

  eng::Input::pressKey(eng::Key::Escape);
  g.step();
  eng::Input::releaseKey(eng::Key::Escape);
  EXPECT_TRUE(e.quitRequested());
  EXPECT_TRUE(menu.activeSelf());
  EXPECT_EQ(e.time.timeScale, 0);
  eng::Input::reset();
}

}  // namespace
