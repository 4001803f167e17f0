/*
 * Captures the picture's starting scale and alpha once, then recomputes both from its age in each
 * late update, so rounding does not build up.
 */
#include "game/skills/skill_effect.h"

#include "engine/core/engine.h"
#include "engine/render/sprite_renderer.h"

namespace game {

void SkillEffect::start() {
  spr_ = object().get<eng::SpriteRenderer>();
  baseScale_ = object().localScale();
  if (auto* s = spr_.get()) baseAlpha_ = s->color.a;
  if (lifetime > 0) engine().destroy(object(), lifetime);
}

void SkillEffect::lateUpdate() {
  age_ += engine().time.deltaTime;
  eng::SceneObject& o = object();
  if (auto* t = follow.get()) {
    o.setPosition(t->position() + followOffset);
    engine().drawnPoses().drawWith(o, *t);  // drawn on the egg as it is drawn
  } else if (drift != eng::Vec2{})
    o.translate(drift * engine().time.deltaTime);
  // Without a lifetime there is no growth or fade, and the division below would be by zero.
  if (lifetime <= 0) return;
  const float k = eng::clamp01(age_ / lifetime);
  o.setLocalScale(baseScale_ * eng::lerp(1, growTo, k));
  // With lifetime 0.6 and fadeFor 0.3, alpha stays full until 0.3 s and is half at 0.45 s.
  if (auto* s = spr_.get(); s && fadeFor > 0)
    s->color.a = baseAlpha_ * eng::clamp01((lifetime - age_) / fadeFor);
}

}  // namespace game
