// The same seed gives the same simulation, bit for bit.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "engine/core/random.h"
#include "physics_fixture.h"

using namespace physicstest;

namespace {

// Thirty mixed bodies thrown onto a slope of floor pieces, 300 steps; a hash of every body's
// position, rotation and velocities, and of the contact hooks seen.
std::uint64_t simulate(std::uint64_t seed) {
  // One generator feeds both the setup and the later torques, so adding, removing or reordering a
  // draw changes everything after it.
  eng::Random rng(seed);
  eng::Engine e;
  // The running hash lives in the lambda's own capture and carries over between calls. It takes
  // the bits of each float, so even a difference in the last place shows.
  auto mix = [h = std::uint64_t{14695981039346656037ull}](float f) mutable {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    h = (h ^ bits) * 1099511628211ull;
    return h;
  };
  for (int i = 0; i < 6; ++i) {
    auto& f = e.create("floor");
    f.setTag("Floor");
    // A drop of 2.6 over 9.6 is about 15 degrees, matching the rotation. The centres are about
    // 9.95 apart, so the 10 long pieces just overlap.
    f.setPosition({static_cast<float>(i) * 9.6f, -static_cast<float>(i) * 2.6f});
    f.setRotation(-15);
    f.add<eng::BoxCollider>(Vec2{10, 1});
    e.activate(f);
  }
  for (int i = 0; i < 30; ++i) {
    auto& o = e.create("body");
    // Braces evaluate left to right, which fixes the order of the draws; plain function arguments
    // would not.
    o.setPosition({rng.range(-2, 40), rng.range(2, 12)});
    o.setRotation(rng.range(0, 360));
    auto& rb = o.add<eng::RigidBody>();
    rb.mass = rng.range(0.5f, 2);
    rb.setVelocity({rng.range(-3, 3), rng.range(-3, 3)});
    rb.setAngularVelocity(rng.range(-500, 500));
    switch (i % 3) {
      case 0:
        o.add<eng::CircleCollider>(rng.range(0.2f, 0.6f));
        break;
      case 1:
        o.add<eng::BoxCollider>(Vec2{rng.range(0.3f, 1), rng.range(0.3f, 1)});
        break;
      default:
        o.add<eng::EggCollider>();
        break;
    }
    o.get<eng::Collider>()->bounciness = rng.range(0, 0.5f);
    o.add<ContactLog>();
    e.activate(o);
  }
  for (int i = 0; i < 300; ++i) {
    // The torques are drawn in component order, so that order must repeat between runs too.
    if (i % 7 == 0)
      for (auto* c : e.components())
        if (auto* rb = dynamic_cast<eng::RigidBody*>(c)) rb->addTorque(rng.range(-2, 2));
    e.step(0.02f);
  }
  // Only receives the latest result of mix; this zero does not enter the hash.
  std::uint64_t h = 0;
  for (auto* c : e.components()) {
    if (auto* rb = dynamic_cast<eng::RigidBody*>(c)) {
      const Vec2 p = rb->object().position(), v = rb->velocity();
      for (float f : {p.x, p.y, rb->object().rotation(), v.x, v.y, rb->angularVelocity()}) h = mix(f);
    }
    if (auto* log = dynamic_cast<ContactLog*>(c))
      for (int n : {log->enters, log->stays, log->exits}) h = mix(static_cast<float>(n));
  }
  return h;
}

}  // namespace

TEST(PhysicsDeterminism, ASeededSimulationHashesTheSameEveryRun) {
  const std::uint64_t first = simulate(7);
  EXPECT_EQ(simulate(7), first);
  EXPECT_NE(simulate(8), first) << "the hash must depend on what happened";
}
