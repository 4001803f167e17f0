#pragma once
#include "engine/core/math.h"

namespace eng {

class Collider;
class SceneObject;

/// What a collision hook receives: one side's view of a contact between two colliders.
///
/// Conventions, for the component receiving the hook ("this side"):
/// - `normal` is a unit vector pointing from the other collider towards this side's collider (for
///   an egg landing on the ground it points up, out of the ground).
/// - `relativeVelocity` is the other body's velocity minus this body's, at the contact point,
///   taken before the solver resolves the contact.
/// So a head-on landing gives normal · relativeVelocity/|relativeVelocity| ≈ +1, and a grazing
/// contact ≈ 0.
struct Collision {
  Collider* collider = nullptr;       ///< this side's collider
  Collider* otherCollider = nullptr;  ///< the other side's collider
  SceneObject* other = nullptr;       ///< the other collider's object (its tag is what games test)
  Vec2 point{};                       ///< the first contact point, world units
  Vec2 normal{};
  Vec2 relativeVelocity{};
  int pointCount = 0;
};

}  // namespace eng
