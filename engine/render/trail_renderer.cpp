#include "engine/render/trail_renderer.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace eng {

void TrailRenderer::created() {
  ring_.assign(static_cast<size_t>(std::max(2, maxPoints)), Point{});
  Drawable::created();
}

void TrailRenderer::lateUpdate() {
  const double now = engine().time.time;
  while (count_ > 0 && now - ring_[index(0)].t > time) {
    head_ = index(1);
    --count_;
  }
  const Vec2 p = object().position();
  logicAt_ = p;
  if (!emitting) return;
  if (count_ > 0 && (p - ring_[index(count_ - 1)].p).length() < minVertexDistance) return;
  if (count_ == static_cast<int>(ring_.size())) {  // full: the oldest goes
    head_ = index(1);
    --count_;
  }
  ring_[index(count_)] = {p, now};
  ++count_;
}

Rect TrailRenderer::bounds() const {
  Vec2 lo = object().position(), hi = lo;
  for (int i = 0; i < count_; ++i) {
    const Vec2 q = point(i);
    lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
    hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
  }
  const float r = std::max(startWidth, endWidth) * 0.5f;
  return Rect::fromMinMax(lo - Vec2{r, r}, hi + Vec2{r, r});
}

void TrailRenderer::draw(DrawContext& ctx) {
  if (count_ == 0) return;
  const double now = engine().time.time;
  const Vec2 head = object().position();
  // An object drawn between physics steps is drawn up to a step behind its logic place: the points
  // taken there lie ahead of it and are left out, or the ribbon would poke out in front.
  int kept = count_;
  if (head != logicAt_)
    while (kept > 0 && point(kept - 1) == logicAt_) --kept;
  if (kept == 0) return;
  // The points oldest first, then the object itself unless it sits on the newest point.
  const bool withHead = (head - point(kept - 1)).lengthSquared() > 1e-8f;
  const int n = kept + (withHead ? 1 : 0);
  if (n < 2) return;
  auto at = [&](int i) { return i < kept ? point(i) : head; };
  auto age = [&](int i) {
    const double a = i < kept ? (now - ring_[index(i)].t) / std::max(1e-4f, time) : 0.0;
    return clamp01(static_cast<float>(a));
  };
  ctx.vertices.clear();
  ctx.indices.clear();
  for (int i = 0; i < n; ++i) {
    const Vec2 dir = (at(std::min(i + 1, n - 1)) - at(std::max(i - 1, 0))).normalized();
    const Vec2 normal{-dir.y, dir.x};
    const float f = age(i);
    const float halfW = lerp(startWidth, endWidth, f) * 0.5f;
    const SDL_Color c = toSdl(Color::lerp(startColor, endColor, f));
    const Vec2 a = ctx.toScreen(at(i) + normal * halfW), b = ctx.toScreen(at(i) - normal * halfW);
    ctx.vertices.push_back({{a.x, a.y}, c, {0, 0}});
    ctx.vertices.push_back({{b.x, b.y}, c, {0, 0}});
    if (i + 1 < n) {
      const int k = 2 * i;
      ctx.indices.insert(ctx.indices.end(), {k, k + 1, k + 2, k + 1, k + 3, k + 2});
    }
  }
  SDL_RenderGeometry(ctx.sdl, nullptr, ctx.vertices.data(), static_cast<int>(ctx.vertices.size()),
                     ctx.indices.data(), static_cast<int>(ctx.indices.size()));
}

}  // namespace eng
