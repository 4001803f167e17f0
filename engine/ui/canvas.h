#pragma once
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/rect.h"
#include "engine/ui/ui_tree.h"

namespace eng {

class UISystem;

/// The root of a screen-space UI: every widget is a descendant of a canvas object. Layout is in
/// reference units: the canvas scales so that its 1280x720 reference area fits the window (by
/// height or by width, whichever is tighter), and its rectangle extends to the window's edges on
/// the other axis, so anchored widgets follow the window's sides.
class Canvas final : public Component {
 public:
  static constexpr Vec2 kReference{1280, 720};

  /// Canvases draw in ascending order (ties in creation order): a higher one lies on top.
  int sortOrder = 0;

  /// Output pixels per reference unit for the current screen.
  static float scaleFactor();
  /// The canvas area in reference units, (0, 0) at the bottom-left; at least 1280x720.
  static Rect rect();
  /// The current screen (window or offscreen surface) size in pixels.
  static Vec2 screenSize();

  void created() override;
  void destroyed() override;
  ~Canvas() override;

 private:
  friend class UISystem;
  UISystem* system_ = nullptr;
  std::uint64_t serial_ = 0;
  UITree tree_;  // what the UI system walks, kept between frames
};

}  // namespace eng
