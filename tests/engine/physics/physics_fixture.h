#pragma once
// A fresh engine with one physics step per frame, the usual objects of a physics test, and a
// component that counts the contact hooks its object receives.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace physicstest {

using eng::Vec2;

/// Counts contact hooks; keeps the first collisionEnter and the last stay (no allocation per hook).
struct ContactLog : eng::Component {
  int enters = 0, stays = 0, exits = 0, triggerEnters = 0, triggerExits = 0;
  long enterStep = -1;    // physics step of the first collisionEnter
  long triggerStep = -1;  // physics step of the first triggerEnter
  eng::Collision firstEnter, lastStay;
  void collisionEnter(const eng::Collision& c) override {
    if (enters++ == 0) {
      firstEnter = c;
      enterStep = engine().system<eng::PhysicsWorld>().steps();
    }
  }
  void collisionStay(const eng::Collision& c) override {
    ++stays;
    lastStay = c;
  }
  void collisionExit(const eng::Collision&) override { ++exits; }
  void triggerEnter(eng::Collider&) override {
    if (triggerEnters++ == 0) triggerStep = engine().system<eng::PhysicsWorld>().steps();
  }
  void triggerExit(eng::Collider&) override { ++triggerExits; }
};

/// n · r / |r| of a collision, the quantity the egg's landing damage is built on.
inline float headOn(const eng::Collision& c) {
  const float len = c.relativeVelocity.length();
  return len > 0 ? c.normal.dot(c.relativeVelocity / len) : 0.0f;
}

class PhysicsTest : public ::testing::Test {
 protected:
  eng::Engine e;

  eng::PhysicsWorld& world() { return e.system<eng::PhysicsWorld>(); }

  /// A static box floor (no RigidBody) whose top is at pos.y + size.y / 2 when not rotated.
  eng::SceneObject& floor(Vec2 pos, float rotation = 0, Vec2 size = {40, 1}, const char* tag = "Floor") {
    auto& f = e.create(tag);
    f.setTag(tag);
    f.setPosition(pos);
    f.setRotation(rotation);
    f.add<eng::BoxCollider>(size);
    f.add<ContactLog>();
    e.activate(f);
    return f;
  }

  /// A dynamic body with one collider of type C (built with `args`) and a ContactLog.
  template <class C, class... Args>
  eng::SceneObject& body(Vec2 pos, Args&&... args) {
    auto& b = e.create("body");
    b.setPosition(pos);
    b.add<eng::RigidBody>();
    b.add<C>(std::forward<Args>(args)...);
    b.add<ContactLog>();
    e.activate(b);
    return b;
  }
  eng::SceneObject& ball(Vec2 pos, float radius = 0.5f) { return body<eng::CircleCollider>(pos, radius); }

  static ContactLog& log(eng::SceneObject& o) { return *o.get<ContactLog>(); }
  static eng::RigidBody& rb(eng::SceneObject& o) { return *o.get<eng::RigidBody>(); }

  /// Frames of 0.02 s: one physics step each.
  void steps(int n) {
    for (int i = 0; i < n; ++i) e.step(0.02f);
  }
  void seconds(float s) { steps(static_cast<int>(std::lround(s * 50))); }
};

}  // namespace physicstest
