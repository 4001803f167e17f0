#include "game/run/life_bar.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/ui/ui_image.h"
#include "game/run/egg_controller_script.h"
#include "game/run/player_script.h"

namespace game {

namespace {
constexpr eng::Color kHealthy{0.36f, 0.82f, 0.32f, 1};
constexpr eng::Color kWorn{0.98f, 0.80f, 0.22f, 1};
constexpr eng::Color kBroken{0.92f, 0.22f, 0.18f, 1};

eng::Color mix(eng::Color a, eng::Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
}  // namespace

eng::Color LifeBar::colourFor(float f) {
  f = std::clamp(f, 0.0f, 1.0f);
  if (f >= 0.6f) return kHealthy;
  if (f >= 0.25f) return mix(kWorn, kHealthy, (f - 0.25f) / 0.35f);
  return mix(kBroken, kWorn, f / 0.25f);
}

void LifeBar::start() {
  if (auto* o = EggControllerScript::Player.get()) egg_ = o->get<PlayerScript>();
  update();
  trail_ = shown_;
}

void LifeBar::update() {
  // A race's egg arrives after the HUD has started: take it up when it comes, and a new one when
  // the run's egg is another.
  if (eng::SceneObject* o = EggControllerScript::Player.get(); o && (!egg_.get() || &egg_->object() != o)) {
    if (auto* p = o->get<PlayerScript>()) {
      egg_ = p;
      shown_ = trail_ = 1;
      hold_ = 0;
    }
  }
  float f = 0;
  if (const PlayerScript* p = egg_.get(); p && p->life > 0) f = std::clamp(p->lifeOn / p->life, 0.0f, 1.0f);
  const float dt = engine().time.deltaTime;
  if (f < shown_) hold_ = trailDelay;  // a fresh hit: the lost part waits before it shrinks
  shown_ = f;
  if (trail_ < shown_) {
    trail_ = shown_;
  } else if (hold_ > 0) {
    hold_ -= dt;
  } else {
    trail_ = std::max(shown_, trail_ - trailSpeed * dt);
  }
  if (fill) {
    fill->fillAmount = shown_;
    fill->color = colourFor(shown_);
  }
  if (trail) trail->fillAmount = trail_;
}

}  // namespace game
