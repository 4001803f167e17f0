#pragma once
// Driving the menu screens as a player would: taps at a widget's place on the screen and key presses,
// injected into the input layer, with the frames in between.
#include <string>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_text.h"
#include "support/headless.h"

namespace testsupport {

/// Taps the middle of `o`'s rectangle (a touch that begins and ends there) and runs the frames that
/// deliver it; a scene load it asked for is done on return.
inline void tap(HeadlessGame& g, eng::SceneObject& o) {
  const eng::Rect r = o.get<eng::RectTransform>()->screenRect();
  const eng::Vec2 p{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
  eng::Input::touchBegin(0, p);
  g.step();
  eng::Input::touchEnd(0, p);
  g.step(2);
}

/// Taps the object named `name` (it must exist and be active).
inline void tap(HeadlessGame& g, const std::string& name) {
  eng::SceneObject* o = g.engine().find(name);
  ASSERT_NE(o, nullptr) << name;
  tap(g, *o);
}

/// Presses and releases the device back key.
inline void back(HeadlessGame& g) {
  eng::Input::pressKey(eng::Key::Escape);
  g.step();
  eng::Input::releaseKey(eng::Key::Escape);
  g.step(2);
}

/// The first text on or under the object named `name`.
inline std::string textOf(HeadlessGame& g, const std::string& name) {
  eng::SceneObject* o = g.engine().findIncludingInactive(name);
  if (!o) return "<no " + name + ">";
  auto* t = o->getInChildren<eng::UIText>();
  return t ? t->text : "<no text>";
}

}  // namespace testsupport
