#include "game/world/ground_fill.h"

#include <algorithm>

#include "engine/core/scene_object.h"

namespace game {

void GroundFill::corners(eng::Vec2& a, eng::Vec2& b) const {
  // Along the surface itself (the piece's picture covers the top of the fill), a hair past both
  // ends: neighbouring pieces share their joint point, so no tilt leaves a gap between fills.
  a = object().transformPoint({-0.05f, 0});
  b = object().transformPoint({length + 0.05f, 0});
}

eng::Rect GroundFill::bounds() const {
  const eng::SceneObject& o = object();
  const BoundsKey key{o.position(), o.lossyScale(), o.rotation(), length, depth};
  if (boundsKept_ && key == boundsKey_) return bounds_;
  eng::Vec2 a, b;
  corners(a, b);
  const float x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
  const float y1 = std::max(a.y, b.y), y0 = std::min(a.y, b.y) - depth;
  boundsKey_ = key;
  bounds_ = {x0, y0, x1 - x0, y1 - y0};
  boundsKept_ = true;
  return bounds_;
}

void GroundFill::draw(eng::DrawContext& ctx) {
  eng::Vec2 a, b;
  corners(a, b);
  const SDL_Color c = eng::toSdl(colour);
  const eng::Vec2 pa = ctx.toScreen(a), pb = ctx.toScreen(b);
  const eng::Vec2 qa = ctx.toScreen({a.x, a.y - depth}), qb = ctx.toScreen({b.x, b.y - depth});
  ctx.vertices.clear();
  ctx.indices.clear();
  ctx.vertices.push_back({{pa.x, pa.y}, c, {0, 0}});
  ctx.vertices.push_back({{pb.x, pb.y}, c, {0, 0}});
  ctx.vertices.push_back({{qa.x, qa.y}, c, {0, 0}});
  ctx.vertices.push_back({{qb.x, qb.y}, c, {0, 0}});
  ctx.indices.insert(ctx.indices.end(), {0, 1, 2, 1, 3, 2});
  SDL_RenderGeometry(ctx.sdl, nullptr, ctx.vertices.data(), 4, ctx.indices.data(), 6);
}

}  // namespace game
