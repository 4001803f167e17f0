#pragma once
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace eng {
class RigidBody;
class PhysicsWorld;
}  // namespace eng

namespace game {

class PlayerScript;
class Regen;

/// A simple driver for demos and unattended runs: steers the egg by injecting arrow keys, as a
/// player would. Rule: hold right while slow, counter-steer (left) when spinning too fast or
/// diving steeply at speed, otherwise coast. With `useSkills` it also presses the skill buttons,
/// each when it helps: boost on the ground with the egg's top pointing down the slope, parachute,
/// gravity and jet pack to soften a fall that would crack the shell, regen when hurt, immune
/// before a hard landing or when the cloud is upon the egg, slow cloud when the cloud is close.
/// Steering and skills are decided once per physics step, so the bot plays the same at any frame
/// rate. Added to the egg when `enabled` is set. When the egg breaks it logs one line: how long the run
/// lasted, what broke the egg and where its life went.
class Autoplay : public eng::Component {
 public:
  /// Every spawned egg gets an Autoplay (set by the app's --autoplay).
  static inline bool enabled = false;
  /// The driver also uses the skills when they are ready.
  static inline bool useSkills = false;

  float slowSpeed = 7;     ///< below this forward speed, push on (units/s)
  float spinLimit = 650;   ///< clockwise spin above this is braked (degrees/s)
  float diveSpeed = 14;    ///< falling faster than this while fast counts as a steep dive
  float skillGap = 0.3f;   ///< seconds between two skill presses
  float boostBelow = 8;    ///< boost only below this speed (units/s)
  float boostCloud = 20;   ///< and only with the cloud this close behind (units)
  float boostAim = 0.85f;  ///< cosine of the largest angle between the egg's top and the aim
  float cloudNear = 9;     ///< the cloud's front this close behind is a threat (units)
  float hardLanding = 4;   ///< predicted landing damage worth softening

  void start() override;
  void update() override;
  void fixedUpdate() override;
  void destroyed() override;
  void collisionEnter(const eng::Collision& c) override;
  void collisionStay(const eng::Collision& c) override;

 private:
  void hold(bool left, bool right);
  void steer(eng::Vec2 v, float spin);
  void useSkills_(eng::Vec2 v);
  /// Damage the landing would do if the egg fell from here without help; 0 on the ground or when
  /// no ground lies below.
  float predictedLanding(eng::Vec2 v, float gravityScale) const;
  /// The egg's top points down the slope, where a push speeds it up.
  bool aimedDownSlope() const;
  bool wants(int skill, eng::Vec2 v, float landing) const;
  void touched(const eng::Collision& c);
  void report();
  bool hitByCloud() const;

  eng::CompRef<eng::RigidBody> rig;
  eng::CompRef<PlayerScript> player;
  eng::CompRef<Regen> regen;
  eng::ObjRef cloud;
  eng::PhysicsWorld* physics = nullptr;
  bool left_ = false, right_ = false;
  float sinceSkill_ = 0;
  double stepClock_ = 0;    // game time counted in physics steps: what the decisions are timed by
  double lastGround_ = -1;  // stepClock_ of the last touch of the ground
  eng::Vec2 groundNormal_{0, 1};

  // What the run summary reports.
  bool reported_ = false;
  float prevLife_ = 0;
  float lostToCloud_ = 0, lostToKnocks_ = 0;
  double lastCloudHit_ = -100;
  int presses_ = 0;
  double startTime_ = 0;
};

}  // namespace game
