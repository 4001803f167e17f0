#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/template.h"
#include "engine/render/sprite.h"
#include "game/run/death_cause.h"

namespace eng {
class RigidBody;
class SpriteRenderer;
class Collider;
}  // namespace eng

namespace game {

/// The egg the player steers. Sits on the egg's template with its rigid body, collider and sprite
/// renderer. Turns arrow keys or touches into torque and sideways force, takes damage from hard
/// landings and damaging ground, cracks as life drains, collects yolk and ends the run through the
/// "Controller" object when its life falls below zero.
class PlayerScript : public eng::Component {
 public:
  // ---- set on the egg's template ----
  float pow = 25;              ///< steering torque per 60 Hz frame (applied as a rate, per physics step)
  float sidePush = 4;          ///< sideways force per 60 Hz frame while steering (likewise)
  std::vector<int> skillList;  ///< skill numbers this egg offers
  float life = 40;             ///< maximum life; raised by the egg's level at scene start
  float lifeOn = 40;           ///< current life
  float damageBound = 4;       ///< impact value a landing must exceed to hurt
  bool dmgTextInRed = false;
  std::vector<eng::Sprite> eggs;          ///< intact to most cracked
  const eng::Template* dmgObj = nullptr;  ///< the floating damage text (DamageText)
  bool immune = false;
  float immuneTime = -1;                       ///< seconds of immunity left
  std::vector<const eng::Template*> deathObs;  ///< spawned where the egg breaks
  bool spawnOnCrack = false;
  const eng::Template* crackRelease = nullptr;  ///< one shell piece with its own rigid body
  const eng::Template* cloudPref = nullptr;     ///< cloud puff; replaced by Constants::cloudPref at start

  // ---- statics: records since launch (cleared when a run starts, see ControllerScript) ----
  static inline float maxSpd = 0;  ///< highest speed of the egg
  static inline float maxDam = 0;  ///< largest single damage

  /// Applies `dmg` (negative heals). Returns true when the egg broke; `cause` is then what the run
  /// reports as the reason it ended (a landing soon after the cloud's hit counts as Thrown).
  bool takeDamage(float dmg, DeathCause cause = DeathCause::Unknown);
  /// Recomputes the crack stage from the life and shows its sprite.
  void updateSprite();
  /// Spawns a floating text `a` in colour `x` above the egg.
  void spawnDmg(const std::string& a, eng::Color x);
  /// Ends the run through the run controller on "Controller".
  void Die();
  /// Spawns one cloud puff ahead of the egg.
  void spawnCloud();

  /// Seconds after the cloud's last hit during which a cracked landing is the cloud's doing.
  static constexpr float kThrownFor = 3;

  /// Landing damage of a contact: (n·r̂ + 0.1)·|r| + |v|²/100, before the damage bound.
  static float landingImpact(eng::Vec2 normal, eng::Vec2 relativeVelocity, eng::Vec2 velocity);

  /// Crack stage currently shown.
  int crackStage() const { return prevSprite; }
  /// Last landing damage (after the bound was subtracted).
  float lastLandingDamage() const { return dmg; }
  /// The player (or the autoplay) has steered this egg at least once.
  bool hasSteered() const { return steered_; }
  /// What broke the egg; Unknown while it is whole.
  DeathCause deathCause() const { return cause_; }
  /// The damage text spawned last (may be gone).
  eng::ObjRef lastDamageText() const { return dmgO; }

  void start() override;
  void update() override;
  void fixedUpdate() override;
  void collisionEnter(const eng::Collision& c) override;
  void collisionStay(const eng::Collision& c) override;
  void triggerEnter(eng::Collider& other) override;

 private:
  void steerLeft();
  void steerRight();

  float maxRotSpd = 1500;
  eng::CompRef<eng::RigidBody> rig;
  eng::Vec2 push{};
  float width = 0;
  bool useTouch = false;
  eng::CompRef<eng::SpriteRenderer> mySprite;
  eng::Vec2 dmgOffset{0, 0.3f};
  float dmgOffsetDepth = -5;
  float hpow = 0;       // steering torque of one physics step
  eng::Vec2 hpush{};    // steering push of one physics step
  int touchSteer_ = 0;  // -1 left, +1 right, 0 none: this frame's steering finger
  float dmg = 0;
  int ind = 0;
  eng::ObjRef dmgO;
  int prevSprite = 0;
  eng::Color yel{1, 200.0f / 255.0f, 0, 1};
  float untilNextCloud = 20;
  float CloudOffsetDepth = -5;
  DeathCause cause_ = DeathCause::Unknown;
  bool steered_ = false;
  double lastCloudHit_ = -1e9;  // game time the cloud last reached the egg
};

}  // namespace game
