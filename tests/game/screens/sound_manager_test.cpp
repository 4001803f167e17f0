/*
 * Checks that one stored preference decides whether sounds play, and that a thud's volume comes
 * from the damage. The fixture puts the manager and its four audio sources on one object, wires a
 * button whose child marks sound as off, and steps a frame before the test goes on. Tests then
 * call the manager and read play counts and volumes straight from the sources.
 */
#include "game/screens/sound_manager.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/audio_source.h"
#include "game/profile/pref_keys.h"
#include "support/headless.h"

namespace {

using game::SoundManager;

struct Sounds : ::testing::Test {
  testsupport::HeadlessGame g;
  SoundManager* sm = nullptr;
  eng::AudioSource *click = nullptr, *t1 = nullptr, *t2 = nullptr, *crack = nullptr;
  eng::SceneObject* offMark = nullptr;

  // Called by each test instead of being a SetUp override, so that a test can write the preference
  // first. The pointers above stay null until it has run.
  void start() {
    auto& e = g.engine();
    auto& o = e.create("SoundManager");
    sm = &o.add<SoundManager>();
    click = &o.add<eng::AudioSource>();
    t1 = &o.add<eng::AudioSource>();
    t2 = &o.add<eng::AudioSource>();
    crack = &o.add<eng::AudioSource>();
    auto clip = std::make_shared<eng::SoundBuffer>();
    clip->samples.assign(441, 0.1f);
    for (auto* s : {click, t1, t2, crack}) s->clip = clip;
    sm->ClickNoise = click;
    sm->Thud1 = t1;
    sm->Thud2 = t2;
    sm->CrackNoise = crack;
    auto& button = e.create("SoundButton");
    offMark = &e.create("Off", &button);
    sm->thisScenesButton = &button;
    e.activate(o);
    e.activate(button);
    g.step();
  }
  int plays() const { return click->playCount() + t1->playCount() + t2->playCount() + crack->playCount(); }
};

TEST_F(Sounds, SwitchIsStoredShownAndSilencesEverything) {
  g.prefs().setInt(game::keys::SOUND, 0);
  start();
  EXPECT_TRUE(offMark->activeSelf());
  sm->MakeClickNoise();
  sm->MakeCrackNoise();
  sm->EggThud(20);
  EXPECT_EQ(plays(), 0);

  sm->ToggleSound();
  EXPECT_EQ(g.prefs().getInt(game::keys::SOUND), 1);
  EXPECT_FALSE(offMark->activeSelf());
  sm->MakeClickNoise();
  sm->MakeCrackNoise();
  EXPECT_EQ(click->playCount(), 1);
  EXPECT_EQ(crack->playCount(), 1);

  sm->ToggleSound();
  sm->ToggleSound();
  EXPECT_TRUE(sm->soundOn());
  EXPECT_FALSE(offMark->activeSelf());
}

TEST_F(Sounds, ThudLoudnessFollowsTheDamage) {
  start();
  // The volume is damage / 30, held at 1: 3 gives 0.1, 15 gives 0.5, and 95 would pass 3 without
  // the limit.
  const std::pair<float, float> cases[] = {{15, 0.5f}, {3, 0.1f}, {30, 1}, {95, 1}};
  for (auto [dmg, volume] : cases) {
    // The same sources serve the whole table, so only a rise against these counts tells which thud
    // this call played.
    const int before1 = t1->playCount(), before2 = t2->playCount();
    sm->EggThud(dmg);
    const bool first = t1->playCount() > before1;
    EXPECT_NE(first, t2->playCount() > before2) << "exactly one of the two thuds plays";
    EXPECT_FLOAT_EQ((first ? t1 : t2)->volume, volume) << "damage " << dmg;
  }
}

}  // namespace
