/*
 * Checks which drawables Renderer::drawOrder() lists and in what order, by comparing object names.
 * The table-driven test builds a small scene from each case, steps it once and expects the
 * farthest object first. The culling test sets up one visible sprite beside others that are out of
 * view or switched off in different ways, and expects only the first. Each test makes its own
 * engine and camera and never opens the renderer, so no pixels are involved.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_label.h"

namespace {

eng::Sprite square() {
  eng::Image img(10, 10);
  for (auto& p : img.pixels) p = 0xFFFFFFFFu;
  return eng::Sprite::fromImage(std::move(img));
}

struct Item {
  const char* name;
  float depth;
  const char* parent;  // nullptr: a root
  float sortingOffset;
};

struct OrderCase {
  const char* what;
  std::vector<Item> items;            // in creation order
  std::vector<std::string> expected;  // far first, nearest (on top) last
};

// GoogleTest finds this by argument-dependent lookup and prints the label in place of the struct's
// raw bytes.
void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.what; }

class DrawOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(DrawOrder, FarthestFirstTiesInCreationOrder) {
  eng::Engine e;
  eng::SceneObject& cam = e.create("Main Camera");
  cam.add<eng::Camera>();
  e.activate(cam);
  const eng::Sprite s = square();
  for (const Item& it : GetParam().items) {
    // The parent is looked up by name among objects already made, so it must stand before its
    // children in items.
    eng::SceneObject* parent = it.parent ? e.findIncludingInactive(it.parent) : nullptr;
    eng::SceneObject& o = e.create(it.name, parent);
    o.setDepth(it.depth);
    o.add<eng::SpriteRenderer>(s).sortingOffset = it.sortingOffset;
    e.activate(o);
  }
  e.step(1 / 60.f);
  std::vector<std::string> got;
  for (eng::Drawable* d : e.system<eng::Renderer>().drawOrder()) got.push_back(d->object().name());
  EXPECT_EQ(got, GetParam().expected) << GetParam().what;
}

// Worked depths: the child lies at 5 - 4 = 1, nearer than "near" at 2. In the last case a, b and c
// come to -0.5, 0 and 0.2 - 1 = -0.8, so c is on top although its own depth is the largest.
INSTANTIATE_TEST_SUITE_P(
    Cases, DrawOrder,
    ::testing::Values(OrderCase{"smaller depth is nearer",
                                {{"a", 0, nullptr, 0}, {"b", -1, nullptr, 0}, {"c", 2, nullptr, 0}},
                                {"c", "a", "b"}},
                      OrderCase{"equal depth keeps creation order",
                                {{"a", 1, nullptr, 0}, {"b", 1, nullptr, 0}, {"c", 1, nullptr, 0}},
                                {"a", "b", "c"}},
                      OrderCase{"a child adds to its parent's depth",
                                {{"p", 5, nullptr, 0}, {"child", -4, "p", 0}, {"near", 2, nullptr, 0}},
                                {"p", "near", "child"}},
                      OrderCase{"sorting offset shifts the depth",
                                {{"a", 0, nullptr, -0.5f}, {"b", 0, nullptr, 0}, {"c", 0.2f, nullptr, -1}},
                                {"b", "a", "c"}}));

TEST(DrawOrderCulling, OnlyRenderersInViewAndShownAreDrawn) {
  eng::Engine e;
  eng::SceneObject& cam = e.create("Main Camera");
  cam.add<eng::Camera>();
  e.activate(cam);
  const eng::Sprite s = square();
  // Returns the component after activation, so that each line below can switch off one thing on an
  // object that was already live.
  auto make = [&](const char* name, eng::Vec2 at) -> eng::SpriteRenderer& {
    eng::SceneObject& o = e.create(name);
    o.setPosition(at);
    auto& sr = o.add<eng::SpriteRenderer>(s);
    e.activate(o);
    return sr;
  };
  make("in", {0, 0});
  make("far", {40, 0});
  make("hidden", {1, 0}).visible = false;
  make("disabled", {1, 1}).setEnabled(false);
  make("inactive", {-1, 0}).object().setActive(false);
  std::vector<std::string> got;
  // No step runs between the switches and this call, so the list must reflect them at once.
  for (eng::Drawable* d : e.system<eng::Renderer>().drawOrder()) got.push_back(d->object().name());
  EXPECT_EQ(got, std::vector<std::string>{"in"});
}

}  // namespace
