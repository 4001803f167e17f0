#pragma once
#include <cstdint>

#include "engine/core/component.h"
#include "engine/render/draw_context.h"
#include "engine/render/rect.h"

namespace eng {

class Renderer;

/// The base of everything drawn in the world (sprites, world text, trails). It registers with the
/// Renderer system when created and leaves it when destroyed; the renderer draws the registered
/// ones in depth order and tells their objects when they enter or leave the camera's view.
/// A subclass that overrides created() or destroyed() must call the base version.
class Drawable : public Component {
 public:
  ~Drawable() override;

  /// Drawn at all (an enabled but hidden renderer counts as out of view).
  bool visible = true;
  /// Added to the object's world depth for sorting; negative draws nearer (on top).
  float sortingOffset = 0;

  /// World-space bounding box as the renderer sees it now.
  virtual Rect bounds() const = 0;
  /// Draws into the frame. Called only with an open renderer.
  virtual void draw(DrawContext& ctx) = 0;

  /// Depth used for sorting: world depth plus sortingOffset. Smaller is nearer.
  float sortDepth() const;
  /// In the camera's view as of the last frame end; tested only for an object with a component
  /// that has a visibility hook (Component::watchesVisibility), false for others.
  bool isVisible() const { return seen_; }
  /// Drawn and would be tested against the view: enabled, on an active object, `visible` set.
  bool shown() const { return visible && isActiveAndEnabled(); }

  void created() override;
  void destroyed() override;

 private:
  friend class Renderer;
  Renderer* renderer_ = nullptr;
  std::uint64_t serial_ = 0;  // creation order, breaks depth ties
  size_t index_ = 0;          // in the renderer's list
  bool seen_ = false;
};

}  // namespace eng
