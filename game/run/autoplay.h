#pragma once
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace eng {
class RigidBody;
}

namespace game {

class PlayerScript;

/// A simple driver for demos and unattended runs: steers the egg by injecting arrow keys, as a
/// player would. Rule: hold right while slow, counter-steer (left) when spinning too fast or
/// diving steeply at speed, otherwise coast. With `useSkills` it also presses every skill button
/// that is ready, at most one press per `skillGap` seconds. Added to the egg when `enabled` is set.
class Autoplay : public eng::Component {
 public:
  /// Every spawned egg gets an Autoplay (set by the app's --autoplay).
  static inline bool enabled = false;
  /// The driver also uses the skills when they are ready.
  static inline bool useSkills = false;

  float slowSpeed = 7;        ///< below this forward speed, push on (units/s)
  float spinLimit = 800;      ///< clockwise spin above this is braked (degrees/s)
  float diveSpeed = 14;       ///< falling faster than this while fast counts as a steep dive
  float skillGap = 1.5f;      ///< seconds between two skill presses

  void start() override;
  void update() override;
  void destroyed() override;

 private:
  void hold(bool left, bool right);

  eng::CompRef<eng::RigidBody> rig;
  eng::CompRef<PlayerScript> player;
  bool left_ = false, right_ = false;
  float sinceSkill_ = 0;
};

}  // namespace game
