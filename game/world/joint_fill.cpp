#include "game/world/joint_fill.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/render/sprite_renderer.h"

namespace game {

eng::Vec2 JointFill::joint() const { return object().transformPoint({length, 0}); }

eng::Vec2 JointFill::ray(float deg) const {
  // Straight down from the surface, in the piece's own frame, turned towards the next piece.
  const float a = deg * 3.1415927f / 180.0f;
  return object().transformPoint({length + thickness * std::sin(a), -thickness * std::cos(a)});
}

eng::Rect JointFill::bounds() const {
  if (!(bend > 0)) return {};
  const eng::Vec2 j = joint();
  float x0 = j.x, x1 = j.x, y0 = j.y, y1 = j.y;
  const int n = static_cast<int>(std::ceil(bend / kStep));
  for (int i = 0; i <= n; ++i) {
    const eng::Vec2 p = ray(bend * static_cast<float>(i) / static_cast<float>(n));
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

void JointFill::draw(eng::DrawContext& ctx) {
  if (!(bend > 0)) return;
  const auto* picture = object().get<eng::SpriteRenderer>();
  if (!picture || !picture->sprite.valid()) return;
  SDL_Texture* tex = picture->sprite.texture->sdlTexture();
  if (!tex) return;
  const eng::Sprite& s = picture->sprite;
  const float tw = static_cast<float>(s.texture->width()), th = static_cast<float>(s.texture->height());
  // The picture's last column of pixels, top to bottom, swept round the joint.
  const float u = (static_cast<float>(s.rectX + s.width()) - 0.5f) / tw;
  const float v0 = static_cast<float>(s.rectY) / th, v1 = static_cast<float>(s.rectY + s.height()) / th;
  const SDL_Color c = eng::toSdl(picture->color);
  const int n = static_cast<int>(std::ceil(bend / kStep));
  ctx.vertices.clear();
  ctx.indices.clear();
  const eng::Vec2 j = ctx.toScreen(joint());
  ctx.vertices.push_back({{j.x, j.y}, c, {u, v0}});
  for (int i = 0; i <= n; ++i) {
    const eng::Vec2 p = ctx.toScreen(ray(bend * static_cast<float>(i) / static_cast<float>(n)));
    ctx.vertices.push_back({{p.x, p.y}, c, {u, v1}});
    if (i > 0) ctx.indices.insert(ctx.indices.end(), {0, i, i + 1});
  }
  SDL_RenderGeometry(ctx.sdl, tex, ctx.vertices.data(), static_cast<int>(ctx.vertices.size()),
                     ctx.indices.data(), static_cast<int>(ctx.indices.size()));
}

}  // namespace game
