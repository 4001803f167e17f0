#pragma once
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/rect.h"
#include "engine/ui/ui_draw_context.h"

namespace eng {

/// The base of the UI components the UI system walks: it lays them out, hit-tests them and draws
/// them in hierarchy order (a parent before its children, later siblings on top).
class Widget : public Component {
 public:
  /// Places children before they are measured (layouts, scroll views). `rect` is this object's
  /// rectangle in reference units.
  virtual void layout(const Rect& /*rect*/) {}
  /// Draws into `rect` (reference units); `tint` is the colour of a button on the same object.
  virtual void draw(UIDrawContext& /*ctx*/, const Rect& /*rect*/, Color /*tint*/) {}
  /// Called before the world is drawn, with the rectangle the draw will get: a widget may start
  /// work for its draw here (text rasterised on a helper meanwhile).
  virtual void prepare(UIDrawContext& /*ctx*/, const Rect& /*rect*/) {}
  /// Catches touches: a touch on it goes to it (or the button it belongs to) and not below.
  virtual bool raycastTarget() const { return false; }
};

}  // namespace eng
