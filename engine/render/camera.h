#pragma once
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/rect.h"
#include "engine/render/viewport.h"

namespace eng {

class Renderer;

/// An orthographic camera looking down the depth axis from its object's position. Its view always
/// has the 16:9 reference aspect (the window is letterboxed around it), so what it sees is the same
/// with and without a window. The camera on the object named "Main Camera" is the main one.
class Camera : public Component {
 public:
  static constexpr float kAspect = 16.0f / 9.0f;

  /// Half the view height, world units.
  float orthoSize = 5.0f;
  /// Fills the view before anything is drawn.
  Color background{0.19f, 0.30f, 0.47f, 1.0f};

  /// The area seen, world units, centred on the object's position.
  Rect viewRect() const;
  /// Output pixel (x from the left, y from the top) to a world point, for the given viewport.
  Vec2 screenToWorld(Vec2 pixel, const Viewport& vp) const;
  Vec2 worldToScreen(Vec2 world, const Viewport& vp) const;

  /// The main camera: the first live one on an object named "Main Camera", else the first live
  /// camera; nullptr if none. Needs a current engine.
  static Camera* main();

  void created() override;
  void destroyed() override;
  ~Camera() override;

 private:
  friend class Renderer;
  Renderer* renderer_ = nullptr;
  bool namedMain_ = false;
};

}  // namespace eng
