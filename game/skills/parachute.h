#pragma once
#include "engine/core/handle.h"
#include "engine/render/sprite.h"
#include "game/skills/skill.h"

namespace eng {
class RigidBody;
class SpriteRenderer;
}  // namespace eng

namespace game {

class PlayerScript;

/// Skill 1: low gravity, no steering and the parachute picture until the egg touches a "Floor".
class Parachute : public Skill {
 public:
  /// Gravity scale while the parachute is out.
  float gravityReduce = 0.2f;
  /// The egg's picture while the parachute is out.
  eng::Sprite par;
  bool parachuteOut = false;

  void start() override;
  void skillUsed() override;
  void collisionEnter(const eng::Collision& c) override;

 private:
  eng::CompRef<eng::RigidBody> rig;
  eng::CompRef<eng::SpriteRenderer> spr;
  eng::CompRef<PlayerScript> p;
  float origGravity = 1, origPow = 0, origAngD = 0;
};

}  // namespace game
