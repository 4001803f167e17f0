#pragma once
// Small self-contained behaviours that authored objects carry to liven up the menus and the course:
// spinning, random sizes and pictures, colour fades and flashes, objects that appear after a while,
// and the online course's yolk spawners.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/core/template.h"
#include "engine/render/sprite.h"

namespace eng {
class SpriteRenderer;
class TrailRenderer;
class UIImage;
}  // namespace eng

namespace game {

/// Three angles or angular speeds about x, y and z, degrees.
struct Euler {
  float x = 0, y = 0, z = 0;
};

/// Turns its object about its own z axis at `rotSpd` degrees per second of game time.
class RotateScript : public eng::Component {
 public:
  float rotSpd = 30;
  void update() override;
};

/// A drifting spin of a UI rectangle: every frame each of the three Euler angles turns by a speed
/// that wanders at random by up to `spd` and never exceeds `maxSpd` degrees per frame. The UI draws
/// rectangles flat, so of the three only the turn about z shows; all three are kept in `angles`.
class Rotate3DScript : public eng::Component {
 public:
  Euler spod;
  static constexpr float spd = 0.01f, maxSpd = 0.1f;
  /// The turn so far about x, y and z, degrees.
  Euler angles;
  void update() override;
};

/// Scales its object by a random factor in [lowerBound, upperBound] when it starts.
class RandomizeScaleOnSpawn : public eng::Component {
 public:
  float lowerBound = 0.8f, upperBound = 1.2f;
  void start() override;
};

/// Shows a random one of `options` on its sprite renderer when it starts.
class RandomizeSpriteOnSpawn : public eng::Component {
 public:
  std::vector<eng::Sprite> options;
  void start() override;
};

/// Fades a UI image's colour from one light random tint to the next, each fade taking 1 / `spd`
/// seconds of game time.
class ColGlow : public eng::Component {
 public:
  float spd = 0.01f;
  eng::UIImage* im = nullptr;
  static constexpr float lower = 0.6f;

  eng::Color A{1, 1, 1, 1}, B{1, 1, 1, 1};
  float dist = 0;
  void start() override;
  void update() override;
  /// (uniform in [lower, 1] for r, g and b; alpha 1).
  static eng::Color randomColour();
};

/// Takes the trail renderer of its object when it starts; it changes nothing afterwards.
class TrailColourRainbow : public eng::Component {
 public:
  float spd = 1, lightness = 0.5f;
  eng::TrailRenderer* trail() const { return trail_; }
  void start() override;

 private:
  eng::TrailRenderer* trail_ = nullptr;
};

/// Gives its sprite a new random colour every frame.
class FlashScript : public eng::Component {
 public:
  void start() override;
  void update() override;

 private:
  eng::SpriteRenderer* spr = nullptr;
};

/// Switches `en` on `wait` seconds of game time after it starts, then switches itself off for good.
class EnableAfterTimeScript : public eng::Component {
 public:
  eng::ObjRef en;
  float wait = 1;
  void start() override;

 private:
  eng::Routine later();
};

/// Keeps a yolk at its place: makes one when it starts, and a new one `waitTime` seconds of real
/// time (the wait runs while the game is paused too) after the last was taken.
class YolkSpawnScript : public eng::Component {
 public:
  float waitTime = 5;
  const eng::Template* yolk = nullptr;

  bool making() const { return making_; }
  eng::SceneObject* current() const { return myYolk.get(); }

  void start() override;
  void update() override;

 private:
  eng::Routine make(float w);
  bool making_ = false;
  eng::ObjRef myYolk;
};

}  // namespace game
