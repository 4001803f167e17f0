/*
 * Slides a notice strip into view, holds it and slides it back, with an optional offer to play an
 * egg. showNotif sets the text and starts the slide, and offerTry may then add the button and
 * picture. update does all the sliding according to moving_; on arrival it starts moveBack, which
 * waits and then reverses the direction. All timing uses unscaled time.
 */
#include "game/screens/unlock_panel_script.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/store/prefs.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/profile/constants.h"
#include "game/profile/pref_keys.h"

namespace game {

void UnlockPanelScript::init() {
  // One pass only: a second one during a slide would record a moving position as the resting one.
  if (init_) return;
  init_ = true;
  myT1 = object().get<eng::UIText>();
  if (object().childCount() > 1) myT2 = object().child(1).get<eng::UIText>();
  myR = object().getInParent<eng::RectTransform>();
  moveFrom_ = myR ? myR->anchoredPosition.y : 0;
  moving_ = 0;
  move = {};
  if (auto* b = tryButton.get()) b->setActive(false);
  // The box is saved before any picture is shown, because showPicture overwrites sizeDelta and
  // later fits need the original size.
  if (auto* img = picture.get())
    if (auto* r = img->object().get<eng::RectTransform>()) pictureBox_ = r->sizeDelta;
}

void UnlockPanelScript::showPicture(int egg) {
  auto* img = picture.get();
  if (!img || !pictureFor) return;
  img->sprite = pictureFor(egg);
  auto* r = img->object().get<eng::RectTransform>();
  if (!r || img->sprite.width() <= 0 || img->sprite.height() <= 0) return;
  // Fitted into the box, keeping the picture's shape: an egg is taller than it is wide.
  const float w = static_cast<float>(img->sprite.width()), h = static_cast<float>(img->sprite.height());
  // The smaller ratio lets both sides fit: a 60 by 80 picture in a 100 by 100 box gets k = 1.25
  // and becomes 75 by 100.
  const float k = std::min(pictureBox_.x / w, pictureBox_.y / h);
  r->sizeDelta = {w * k, h * k};
}

// Level-ups may announce themselves before the scene's first frame, so the panel readies itself
// on first use as well.
void UnlockPanelScript::start() { init(); }

float UnlockPanelScript::y() const { return myR ? myR->anchoredPosition.y : 0; }

void UnlockPanelScript::moveBy(float dy) {
  move = {0, dy};
  if (myR) myR->translate(move);
}

void UnlockPanelScript::showNotif(const std::string& notif) {
  init();
  shown_.push_back(notif);
  eng::logDebugf("Notice: {}", notif);
  // Caught in mid-slide, the panel jumps back to rest so the new notice slides in from the start.
  if (moving_ != 0) moveBy(moveFrom_ - y());
  if (myT1) myT1->text = notif;
  if (myT2) myT2->text = notif;
  moving_ = -1;
  // Clears the previous offer, which is why offerTry must follow showNotif and not precede it.
  offered_ = -1;
  if (auto* b = tryButton.get()) b->setActive(false);
  showPicture(-1);
}

void UnlockPanelScript::offerTry(int egg) {
  if (egg < 0 || egg >= Constants::eggNo) return;
  offered_ = egg;
  if (auto* b = tryButton.get()) b->setActive(true);
  showPicture(egg);
}

void UnlockPanelScript::tryEgg() {
  if (offered_ < 0) return;
  Constants::currentEgg = offered_;
  // The choice is set in memory and in the store before the scene load, so the run starts with
  // this egg.
  eng::Prefs::current().setInt(keys::CURRENT_EGG, offered_);
  engine().loadScene("GrassScene");
}

void UnlockPanelScript::update() {
  if (moving_ == 0) return;
  // At speed 600 and a frame of 1/60 s this is 10 units, downward while moving_ is -1.
  moveBy(moveSpd * engine().time.unscaledDeltaTime * static_cast<float>(moving_));
  if (moving_ == -1 && y() <= moveTo) {
    // Takes back any overshoot: at y -65 with moveTo -60 it moves up by 5.
    moveBy(moveTo - y());
    moving_ = 0;
    startRoutine(moveBack());
  } else if (moving_ == 1 && y() >= moveFrom_) {
    moveBy(moveFrom_ - y());
    moving_ = 0;
  }
}

eng::Routine UnlockPanelScript::moveBack() {
  co_await eng::waitRealtime(stayOnScreenFor);
  moving_ = 1;
}

}  // namespace game
