#include "game/world/joint_fill.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/render/sprite_renderer.h"
#include "game/world/ground_fill.h"

namespace game {

namespace {
constexpr float kDeg = 3.1415927f / 180.0f;
constexpr float kOverlap = 0.06f;       // world units
constexpr float kJoinedWithin = 0.05f;  // world units between one piece's end and the next's start
}  // namespace

void JointFill::created() {
  eng::Drawable::created();
  picture_ = object().get<eng::SpriteRenderer>();
  earth_ = object().get<GroundFill>();
}

void JointFill::start() {
  // Pieces start in the order they were laid; the one before joins this one where it ends.
  if (eng::SceneObject* last = lastLaid_.get())
    if (auto* joint = last->get<JointFill>()) {
      const eng::Vec2 end = last->transformPoint({joint->length, 0});
      if ((end - object().position()).length() < kJoinedWithin)
        joint->setBend(std::remainder(object().rotation() - last->rotation(), 360.0f));
    }
  lastLaid_ = object().ref();
}

void JointFill::setBend(float degrees) {
  bend_ = std::clamp(degrees, -kMaxBend, kMaxBend);
  // Upwards the wedge lies between the pictures, over the earth; downwards it covers the next
  // piece's picture.
  sortingOffset = bend_ > 0 ? 0.25f : -0.25f;
}

eng::Vec2 JointFill::world(eng::Vec2 local) const { return object().transformPoint(local); }

const eng::Vec2* JointFill::outline(int& count) const {
  const Shape shape{length, thickness, bend_};
  count = outlineCount_;
  if (outlineKept_ && shape == shape_) return outline_;
  const float L = length, T = thickness;
  eng::Vec2* pts = outline_;
  int n = 0;
  pts[n++] = {L, 0};
  if (bend_ > 0) {
    // The fan from straight down to the next piece's start, every kStep degrees.
    const int steps = static_cast<int>(std::ceil(bend_ / kStep));
    for (int i = 0; i <= steps; ++i) {
      const float a = bend_ * kDeg * static_cast<float>(i) / static_cast<float>(steps);
      pts[n++] = {L + T * std::sin(a), -T * std::cos(a)};
    }
  } else if (bend_ < 0) {
    // A little past the next piece's edges, onto what this piece draws there anyway, so that no
    // pixel of those edges shows through.
    const float b = -bend_ * kDeg, m = kOverlap;
    pts[n++] = {L - T * std::sin(b) - m, -T * std::cos(b)};  // the next piece's start, at its bottom
    pts[n++] = {L - T * std::sin(b) + T * std::tan(b * 0.5f) * std::cos(b) - m, -T};  // its bottom meets ours
    pts[n++] = {L, -T};
    pts[n++] = {L, -T / std::cos(b) - m};  // its bottom passes under the joint
  }
  shape_ = shape;
  outlineCount_ = count = n;
  outlineKept_ = true;
  return outline_;
}

eng::Rect JointFill::bounds() const {
  const eng::SceneObject& o = object();
  const BoundsKey key{o.position(), o.lossyScale(), o.rotation(), {length, thickness, bend_}};
  if (boundsKept_ && key == boundsKey_) return bounds_;
  int n = 0;
  const eng::Vec2* pts = outline(n);
  boundsKey_ = key;
  boundsKept_ = true;
  if (n < 2) return bounds_ = {};
  const eng::Vec2 first = world(pts[0]);
  float x0 = first.x, x1 = first.x, y0 = first.y, y1 = first.y;
  for (int i = 1; i < n; ++i) {
    const eng::Vec2 p = world(pts[i]);
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
  return bounds_ = {x0, y0, x1 - x0, y1 - y0};
}

SDL_FPoint JointFill::uv(eng::Vec2 local) const {
  const eng::Sprite& s = picture_->sprite;
  const float tw = static_cast<float>(s.texture->width()), th = static_cast<float>(s.texture->height());
  const float px = std::clamp(local.x * s.pixelsPerUnit, 0.5f, static_cast<float>(s.width()) - 0.5f);
  const float py = std::clamp(-local.y * s.pixelsPerUnit, 0.0f, static_cast<float>(s.height()));
  return {(static_cast<float>(s.rectX) + px) / tw, (static_cast<float>(s.rectY) + py) / th};
}

void JointFill::draw(eng::DrawContext& ctx) {
  if (bend_ == 0 || !picture_ || !picture_->sprite.valid()) return;
  SDL_Texture* tex = picture_->sprite.texture->sdlTexture();
  if (!tex) return;
  if (bend_ > 0)
    drawUpward(ctx, tex);
  else
    drawDownward(ctx, tex);
}

void JointFill::drawUpward(eng::DrawContext& ctx, SDL_Texture* tex) {
  // The picture's last column, top to bottom, swept round the joint: the strata bend with it.
  int n = 0;
  const eng::Vec2* pts = outline(n);
  const SDL_Color c = eng::toSdl(picture_->color);
  const SDL_FPoint top = uv({length, 0}), bottom = uv({length, -thickness});
  ctx.vertices.clear();
  ctx.indices.clear();
  for (int i = 0; i < n; ++i) {
    const eng::Vec2 p = ctx.toScreen(world(pts[i]));
    ctx.vertices.push_back({{p.x, p.y}, c, i == 0 ? top : bottom});
    if (i >= 2) ctx.indices.insert(ctx.indices.end(), {0, i - 1, i});
  }
  SDL_RenderGeometry(ctx.sdl, tex, ctx.vertices.data(), static_cast<int>(ctx.vertices.size()),
                     ctx.indices.data(), static_cast<int>(ctx.indices.size()));
}

void JointFill::drawDownward(eng::DrawContext& ctx, SDL_Texture* tex) {
  // pts: 0 the joint, 1 the next piece's start at its bottom, 2 where its bottom meets ours,
  // 3 our bottom under the joint, 4 its bottom under the joint.
  int n = 0;
  const eng::Vec2* pts = outline(n);
  const SDL_Color c = eng::toSdl(picture_->color);
  ctx.vertices.clear();
  ctx.indices.clear();
  // Our own picture over the part of the next one that lies on it.
  for (int i = 0; i < 4; ++i) {
    const eng::Vec2 p = ctx.toScreen(world(pts[i]));
    ctx.vertices.push_back({{p.x, p.y}, c, uv(pts[i])});
  }
  ctx.indices.insert(ctx.indices.end(), {0, 1, 2, 0, 2, 3});
  SDL_RenderGeometry(ctx.sdl, tex, ctx.vertices.data(), 4, ctx.indices.data(), 6);
  if (!earth_) return;
  // Our earth over its corner hanging below our picture.
  const SDL_Color e = eng::toSdl(earth_->colour);
  ctx.vertices.clear();
  ctx.indices.clear();
  for (int i : {2, 3, 4}) {
    const eng::Vec2 p = ctx.toScreen(world(pts[i]));
    ctx.vertices.push_back({{p.x, p.y}, e, {0, 0}});
  }
  ctx.indices.insert(ctx.indices.end(), {0, 1, 2});
  SDL_RenderGeometry(ctx.sdl, nullptr, ctx.vertices.data(), 3, ctx.indices.data(), 3);
}

}  // namespace game
