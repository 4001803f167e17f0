/*
 * Implements small scene behaviours that work independently of each other. Some turn or recolour
 * their object frame by frame, some make one random choice at start, and others use routines to
 * act after a delay. Random looks draw on the cosmetic random stream.
 */
#include "game/world/ambient_props.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/trail_renderer.h"
#include "engine/ui/ui_image.h"

namespace game {

void RotateScript::update() {
  object().setLocalRotation(object().localRotation() + rotSpd * engine().time.deltaTime);
}

void Rotate3DScript::update() {
  auto drift = [](float& v) {
    // Clamping the sum bounds the speed however long the random walk runs.
    v = std::clamp(v + eng::Random::cosmetic().range(-spd, spd), -maxSpd, maxSpd);
  };
  drift(spod.x);
  drift(spod.y);
  drift(spod.z);
  // The spin is tuned per 60 Hz frame: turn by this frame's share of one.
  const float k = engine().time.referenceFrames();
  angles.x += spod.x * k;
  angles.y += spod.y * k;
  angles.z += spod.z * k;
  object().setLocalRotation(object().localRotation() + spod.z * k);
}

void RandomizeScaleOnSpawn::start() {
  const float s = eng::Random::cosmetic().range(lowerBound, upperBound);
  object().setLocalScale(object().localScale() * s);
}

void RandomizeSpriteOnSpawn::start() {
  // An empty list keeps the authored picture and would leave no valid index to draw.
  if (options.empty()) return;
  if (auto* r = object().get<eng::SpriteRenderer>())
    r->sprite =
        options[static_cast<size_t>(eng::Random::cosmetic().rangeInt(0, static_cast<int>(options.size())))];
}

eng::Color ColGlow::randomColour() {
  const float r = eng::Random::cosmetic().range(lower, 1), g = eng::Random::cosmetic().range(lower, 1),
              b = eng::Random::cosmetic().range(lower, 1);
  return {r, g, b, 1};
}

void ColGlow::start() {
  // The first fade starts from the image's authored colour.
  if (im) A = im->color;
  B = randomColour();
  dist = 0;
}

void ColGlow::update() {
  dist += spd * engine().time.deltaTime;
  // The clamp makes the frame that overshoots show B exactly; at spd 0.01 a fade lasts 100
  // seconds.
  if (im) im->color = eng::Color::lerp(A, B, eng::clamp01(dist));
  if (dist > 1) {
    // The next fade starts from exactly the colour this one reached.
    A = B;
    B = randomColour();
    dist = 0;
  }
}

void TrailColourRainbow::start() { trail_ = object().get<eng::TrailRenderer>(); }

void FlashScript::start() { spr = object().get<eng::SpriteRenderer>(); }

void FlashScript::update() {
  if (!spr) return;
  const float r = eng::Random::cosmetic().value(), g = eng::Random::cosmetic().value(),
              b = eng::Random::cosmetic().value();
  spr->color = {r, g, b, 1};
}

void EnableAfterTimeScript::start() { startRoutine(later()); }

eng::Routine EnableAfterTimeScript::later() {
  co_await eng::wait(wait);
  // Looked up after the wait, since the target may have been destroyed meanwhile.
  if (auto* o = en.get()) o->setActive(true);
  setEnabled(false);
}

void YolkSpawnScript::start() { startRoutine(make(0)); }

void YolkSpawnScript::update() {
  // making_ keeps later frames from starting more routines while one is still waiting.
  if (!myYolk.get() && !making_) startRoutine(make(waitTime));
}

eng::Routine YolkSpawnScript::make(float w) {
  making_ = true;
  co_await eng::waitRealtime(w);
  // Stored before making_ drops, so update() finds the new yolk and does not order another.
  if (yolk) myYolk = engine().spawn(*yolk, object().position()).ref();
  making_ = false;
}

}  // namespace game
