/*
 * Derives the visible world rectangle from the object's position and orthoSize, and maps points
 * between it and output pixels. The camera joins the Renderer in created() and leaves it in
 * destroyed() or the destructor.
 */
#include "engine/render/camera.h"

#include "engine/core/engine.h"
#include "engine/render/renderer.h"

namespace eng {

Rect Camera::viewRect() const {
  const Vec2 c = object().position();
  const float h = 2 * orthoSize, w = h * kAspect;
  return {c.x - w * 0.5f, c.y - h * 0.5f, w, h};
}

Vec2 Camera::screenToWorld(Vec2 pixel, const Viewport& vp) const {
  const Rect v = viewRect();
  // One scale serves both axes: 720 pixels over a view 10 units high give 72 per unit. A viewport
  // without height falls back to 1, which keeps the divisions below from dividing by zero.
  const float ppu = vp.worldHeight > 0 ? static_cast<float>(vp.worldHeight) / v.h : 1.0f;
  return {v.x + (pixel.x - static_cast<float>(vp.worldX)) / ppu,
          v.yMax() - (pixel.y - static_cast<float>(vp.worldY)) / ppu};
}

Vec2 Camera::worldToScreen(Vec2 world, const Viewport& vp) const {
  const Rect v = viewRect();
  const float ppu = vp.worldHeight > 0 ? static_cast<float>(vp.worldHeight) / v.h : 1.0f;
  return {static_cast<float>(vp.worldX) + (world.x - v.x) * ppu,
          static_cast<float>(vp.worldY) + (v.yMax() - world.y) * ppu};
}

Camera* Camera::main() {
  if (!Engine::hasCurrent()) return nullptr;
  Renderer* r = Engine::current().findSystem<Renderer>();
  return r ? r->mainCamera() : nullptr;
}

void Camera::created() {
  namedMain_ = object().name() == "Main Camera";
  engine().system<Renderer>().addCamera(*this);
}

void Camera::destroyed() {
  if (renderer_) renderer_->removeCamera(*this);
}

Camera::~Camera() {
  // renderer_ starts null, so a camera whose created() never ran skips this.
  if (renderer_) renderer_->removeCamera(*this);
}

}  // namespace eng
