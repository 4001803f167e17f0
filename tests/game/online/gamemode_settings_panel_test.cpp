// The host's race settings: the race length field and its stored value, egg only.
#include "game/online/gamemode_settings_panel.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/store/prefs.h"
#include "engine/ui/input_field.h"
#include "engine/ui/toggle.h"
#include "game/profile/constants.h"
#include "game/profile/pref_keys.h"
#include "game/screens/game_mode_controller.h"

namespace game {
namespace {

// Gives each test its own in-memory preferences and engine. The constants and the current
// preferences are process-wide, so SetUp and TearDown both reset the constants, and a test that
// needs the panel calls show() itself, after storing what the panel should find.
struct SettingsFixture : ::testing::Test {
  eng::Prefs prefs{":memory:"};
  eng::Engine e;
  eng::SceneObject* menu = nullptr;
  eng::SceneObject* lengthRow = nullptr;
  eng::InputField* field = nullptr;
  eng::Toggle* toggle = nullptr;
  GamemodeSettingsPanel* gs = nullptr;

  void SetUp() override {
    eng::Prefs::setCurrent(&prefs);
    Constants::ResetStaticVars();
  }
  void TearDown() override {
    Constants::ResetStaticVars();
    // The static list holds plain pointers to scene objects, which go with this fixture's engine.
    GamemodeSettingsController::raceModeObjs.clear();
    // The current preferences point at a member of this fixture and must not outlive it.
    eng::Prefs::setCurrent(nullptr);
  }
  /// The set-up menu's settings, first shown.
  void show() {
    menu = &e.create("Settings");
    lengthRow = &e.create("LengthRow", menu);
    field = &lengthRow->add<eng::InputField>();
    toggle = &e.create("EggOnly", menu).add<eng::Toggle>();
    gs = &menu->add<GamemodeSettingsPanel>();
    // The panel's references are set before activation, since the step below shows it for the
    // first time and that fills the field.
    gs->race_len = field;
    gs->tog = toggle;
    gs->raceModeObjs_p = {lengthRow->ref()};
    e.activate(*menu);
    e.step(1.0f / 60);
  }
  // Acts as a player who finishes an edit: the text is in the field first, then the end-of-edit
  // callback runs and may replace it, as "abc" becomes "400".
  void type(const std::string& text) {
    field->text = text;
    field->onEndEdit(field->text);
  }
};

TEST_F(SettingsFixture, FirstShowTakesTheStoredLengthOr400) {
  show();
  EXPECT_EQ(field->text, "400");
  EXPECT_EQ(Constants::raceMode_end, 400);
  EXPECT_EQ(GamemodeSettingsController::raceModeObjs, std::vector<eng::SceneObject*>{lengthRow});

  prefs.setInt(keys::RACE_LENGTH, 60);
  // Clears the length the first showing left behind, so the 60 can only come from the preferences.
  Constants::ResetStaticVars();
  gs->onShown();
  EXPECT_EQ(field->text, "60");
  EXPECT_EQ(Constants::raceMode_end, 60);
}

// What is typed, and the length, field text and stored value that must follow.
struct TypedCase {
  const char* typed;
  int length;
  const char* fieldAfter;
  int stored;  // 0: nothing stored
};

TEST_F(SettingsFixture, TypedLengthIsCheckedStoredAndShown) {
  // A whole number below 10 counts as 10: "5" races over 10 and stores 10, yet the field keeps
  // "5". Spaces around the number and a leading plus are accepted. Text that is no whole number,
  // or one too large for an int, gives 400, rewrites the field and stores nothing.
  const TypedCase cases[] = {
      {"60", 60, "60", 60},           {"5", 10, "5", 10},           {"0", 10, "0", 10},
      {"-40", 10, "-40", 10},         {" 250 ", 250, " 250 ", 250}, {"+75", 75, "+75", 75},
      {"abc", 400, "400", 0},         {"", 400, "400", 0},          {"12x", 400, "400", 0},
      {"99999999999", 400, "400", 0}, {"1.5", 400, "400", 0},
  };
  show();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // Without this the value stored by the case before would still be there, and a rejected entry
    // could not be seen to store nothing.
    prefs.deleteKey(keys::RACE_LENGTH);
    Constants::raceMode_end = -1;
    type(c.typed);
    EXPECT_EQ(Constants::raceMode_end, c.length);
    EXPECT_EQ(field->text, c.fieldAfter);
    EXPECT_EQ(prefs.hasKey(keys::RACE_LENGTH), c.stored != 0);
    EXPECT_EQ(prefs.getInt(keys::RACE_LENGTH, 0), c.stored);
  }
}

TEST_F(SettingsFixture, ARaceRoomWithoutALengthThisVisitRacesOverTheStoredOne) {
  prefs.setInt(keys::RACE_LENGTH, 120);
  show();
  // Back to the lobby's first screen and straight into hosting a race again.
  Constants::ResetStaticVars();
  Constants::online_gamemode = "RaceMode";
  // -1 stands for a length not yet chosen; it is the only value applyStoredLengthIfUnset replaces
  // here, and only in RaceMode.
  ASSERT_EQ(Constants::raceMode_end, -1);
  GamemodeSettingsPanel::applyStoredLengthIfUnset();
  EXPECT_EQ(Constants::raceMode_end, 120);

  // A length chosen in this visit stands; other modes keep theirs.
  Constants::raceMode_end = 75;
  GamemodeSettingsPanel::applyStoredLengthIfUnset();
  EXPECT_EQ(Constants::raceMode_end, 75);
  Constants::online_gamemode = "OpenMode";
  Constants::raceMode_end = -1;
  GamemodeSettingsPanel::applyStoredLengthIfUnset();
  EXPECT_EQ(Constants::raceMode_end, -1);
}

TEST_F(SettingsFixture, AStoredLengthBelowTheShortestReadsAsTheShortest) {
  prefs.setInt(keys::RACE_LENGTH, -1);
  EXPECT_EQ(GamemodeSettingsPanel::storedLength(), 10);
  // The key now holds text instead of a number, which reads as the default of 400 and not as the
  // minimum of 10.
  prefs.setString(keys::RACE_LENGTH, "long");
  EXPECT_EQ(GamemodeSettingsPanel::storedLength(), 400);
}

TEST_F(SettingsFixture, EggOnlyFollowsTheToggle) {
  show();
  toggle->setOn(true);
  EXPECT_TRUE(Constants::myEggOnly);
  toggle->setOn(false);
  EXPECT_FALSE(Constants::myEggOnly);
}

}  // namespace
}  // namespace game
