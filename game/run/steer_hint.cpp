/*
 * Decides at start whether the steering hint stays up, then fades it out from update. start keeps
 * the original colours of panel and label; update latches fading_ once the egg is missing,
 * disabled or steered, and scales both alphas by fade_ until the object is switched off.
 */
#include "game/run/steer_hint.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/store/prefs.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/profile/pref_keys.h"
#include "game/run/egg_controller_script.h"
#include "game/run/player_script.h"

namespace game {

bool SteerHint::showing() const { return object().activeInHierarchy(); }

void SteerHint::start() {
  if (eng::Prefs::current().getInt(keys::BEST_SCORE, 0) >= untilBest) {
    object().setActive(false);
    return;
  }
  if (auto* o = EggControllerScript::Player.get()) egg_ = o->get<PlayerScript>();
  back_ = object().get<eng::UIImage>();
  label_ = object().getInChildren<eng::UIText>();
  if (auto* b = back_.get()) backColour_ = b->color;
  if (auto* t = label_.get()) {
    textColour_ = t->color;
    t->text = std::string(eng::Input::isDesktop() ? kKeysText : kTouchText);
  }
}

void SteerHint::update() {
  const PlayerScript* p = egg_.get();
  if (!p || !p->enabled() || p->hasSteered()) fading_ = true;
  if (!fading_) return;
  // Unscaled time makes the fade independent of the game's time scale. With fadeTime 0.6, a frame
  // of 0.06 seconds takes off 0.1.
  fade_ -= engine().time.unscaledDeltaTime / fadeTime;
  if (fade_ <= 0) {
    object().setActive(false);
    return;
  }
  if (auto* b = back_.get()) b->color.a = backColour_.a * fade_;
  if (auto* t = label_.get()) t->color.a = textColour_.a * fade_;
}

}  // namespace game
