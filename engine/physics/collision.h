#pragma once
#include "engine/core/math.h"

namespace eng {

class Collider;
class SceneObject;

/// What a collision hook receives: one side's view of a touch between two colliders. Each side
/// gets its own view.
///
/// Conventions, for the component receiving the hook ("this side"):
/// - `normal` is a unit vector pointing from the other collider towards this side's collider (for
///   an egg landing on the ground it points up, out of the ground).
/// - `relativeVelocity` is the other body's velocity minus this body's, at the first contact
///   point, world units/s.
/// So a head-on landing gives normal · relativeVelocity/|relativeVelocity| ≈ +1, and a grazing
/// contact ≈ 0, on both sides.
///
/// collisionEnter: taken as the touch begins, before the solver resolves it (the impact as it
/// arrives). collisionStay: taken before the solver of the step just finished. collisionExit: no
/// contact points (pointCount 0, normal zero) and the velocities of the moment the touch ended.
/// `velocity` is taken at the same moment as `relativeVelocity`: on enter it is the speed this side
/// arrived with, not the one the solver left it (after a straight drop that is about zero).
/// The pointers are valid while the hook runs; keep ObjRefs, not pointers, beyond it.
struct Collision {
  Collider* collider = nullptr;       ///< this side's collider
  Collider* otherCollider = nullptr;  ///< the other side's collider
  SceneObject* other = nullptr;       ///< the other collider's object (its tag is what games test)
  Vec2 point{};                       ///< the first contact point, world units
  Vec2 normal{};
  Vec2 relativeVelocity{};
  Vec2 velocity{};     ///< this side's body's own velocity (of its centre), world units/s; zero if static
  int pointCount = 0;  ///< contact points of the touch, 0 to 2
};

}  // namespace eng
