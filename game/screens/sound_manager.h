#pragma once
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace eng {
class AudioSource;
}

namespace game {

/// The sound effects of a scene (on the object "SoundManager"), its music loop and the sound
/// switch, stored under "Sound" (1 on, 0 off), which silences both. Sources left unset are skipped.
class SoundManager : public eng::Component {
 public:
  eng::CompRef<eng::AudioSource> ClickNoise, Thud1, Thud2, CrackNoise;
  /// The scene's music: started again whenever it has played to its end, while sound is on.
  eng::CompRef<eng::AudioSource> Music;
  /// This scene's sound button; its child 0 is the sound-off mark. May be null.
  eng::SceneObject* thisScenesButton = nullptr;

  void MakeClickNoise();
  void MakeCrackNoise();
  /// Plays one of the two thuds at volume min(dmg / 30, 1).
  void EggThud(float dmg);
  void ToggleSound();
  /// Shows the sound-off mark exactly when sound is off.
  void SetSoundButton();

  bool soundOn() const { return soundOn_; }

  void start() override;
  void update() override;

 private:
  static void play(eng::AudioSource* s);
  bool soundOn_ = true;
};

}  // namespace game
