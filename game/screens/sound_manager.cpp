/*
 * Plays a scene's effects and keeps its music looping, subject to one stored sound switch. The
 * store holds the lasting value, while soundOn_ is a copy that the play methods and the per-frame
 * update test. start and ToggleSound refresh that copy, so a change written to the store elsewhere
 * is not heard until one of them runs.
 */
#include "game/screens/sound_manager.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/store/prefs.h"
#include "game/profile/pref_keys.h"

namespace game {

namespace {
// A missing entry counts as 1, so sound is on until it is first switched off.
bool storedOn() { return eng::Prefs::current().getInt(keys::SOUND, 1) == 1; }
}  // namespace

void SoundManager::start() {
  SetSoundButton();
  soundOn_ = storedOn();
}

void SoundManager::SetSoundButton() {
  if (thisScenesButton && thisScenesButton->childCount() > 0)
    thisScenesButton->child(0).setActive(!storedOn());
}

void SoundManager::ToggleSound() {
  auto& prefs = eng::Prefs::current();
  // Swaps 0 and 1, which relies on the store holding no other value.
  prefs.setInt(keys::SOUND, 1 - prefs.getInt(keys::SOUND, 1));
  SetSoundButton();
  soundOn_ = storedOn();
  // update returns early while sound is off, so the music must be stopped here. Switching on needs
  // no counterpart: the next update finds it silent and plays it.
  if (!soundOn_)
    if (auto* m = Music.get()) m->stop();
}

void SoundManager::update() {
  if (!soundOn_) return;
  if (auto* m = Music.get(); m && !m->isPlaying()) m->play();
}

void SoundManager::play(eng::AudioSource* s) {
  if (s) s->play();
}

void SoundManager::MakeClickNoise() {
  if (soundOn_) play(ClickNoise.get());
}

void SoundManager::MakeCrackNoise() {
  if (soundOn_) play(CrackNoise.get());
}

void SoundManager::EggThud(float dmg) {
  if (!soundOn_) return;
  // Damage 15 gives volume 0.5; 30 and above give full volume.
  const float volume = std::min(dmg / 30.0f, 1.0f);
  const float r = eng::Random::cosmetic().range(0, 1);
  eng::AudioSource* s = r > 0.5f ? Thud1.get() : Thud2.get();
  if (!s) return;
  s->volume = volume;
  s->play();
}

}  // namespace game
