// Once a scene has settled into its contacts, a physics step allocates nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "physics_fixture.h"

namespace {
// Only differences between two readings of this count are used, so the allocations made at
// start-up and by the test framework do not matter.
std::atomic<long> g_allocations{0};
}

// Counting replacements for this test binary; every other test just pays one atomic add.
void* operator new(std::size_t n) {
  // Relaxed order is enough, because the count guards no other data.
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, so a zero-size request asks for one byte and null is left to mean
  // failure.
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// Forwards to the single-object form, so an array is counted once.
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

using namespace physicstest;

TEST_F(PhysicsTest, SteppingASettledSceneAllocatesNothing) {
  floor({0, 0});
  auto& pickup = e.create("trigger");
  pickup.setPosition({0, 1});
  pickup.add<eng::BoxCollider>(Vec2{40, 1}).isTrigger = true;
  e.activate(pickup);
  // Thirty balls from x = -15 to 14, at heights 1.00, 1.01 and 1.02 in turn.
  for (int i = 0; i < 30; ++i) {
    auto& b = ball({static_cast<float>(i) - 15, 1.0f + 0.01f * static_cast<float>(i % 3)});
    eng::RigidBody& r = rb(b);
    r.setVelocity({0.5f, 0});
  }
  // Buffers that grow as contacts form must do so before the baseline is read.
  seconds(2);
  ASSERT_GT(world().touchCount(), 50);  // resting on the floor and inside the trigger
  const long before = g_allocations.load();
  for (int i = 0; i < 100; ++i) {
    // This walk lies inside the measured span, so it must not allocate either.
    for (auto* c : e.components())
      if (auto* r = dynamic_cast<eng::RigidBody*>(c)) r->addForce({0.1f, 0});
    e.step(0.02f);
  }
  EXPECT_EQ(g_allocations.load() - before, 0);
  EXPECT_GT(log(*e.find("body")).stays, 100);
}
