#include "game/scenes/menu_controller.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/render/sprite.h"
#include "engine/store/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_image.h"
#include "game/profile/constants.h"
#include "game/profile/pref_keys.h"
#include "game/scenes/egg_templates.h"

namespace game {

void MenuController::start() {
  // A run may have left the game paused or slowed.
  engine().time.timeScale = 1;
  Constants::ResetStaticVars();
  const eng::Color c = getAvg();
  if (playB) playB->color = {c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, 1};
  auto& prefs = eng::Prefs::current();
  Constants::is_zen_mode = Constants::storedZenMode();
  if (prefs.getInt(keys::BEST_SCORE, 0) < Constants::kZenModeBestScore) {
    // Not earned yet: neither seen nor used (the stored choice is kept for later).
    if (zenButton) zenButtonObject().setActive(false);
  } else {
    SetZenButton();
  }
}

eng::SceneObject& MenuController::zenButtonObject() const {
  // A button's image may sit on a face child of the object that takes the touches: hide that one.
  if (auto* b = zenButton->object().getInParent<eng::Button>()) return b->object();
  return zenButton->object();
}

void MenuController::PlayClick() { engine().loadScene("GrassScene"); }
void MenuController::ShopClick() { engine().loadScene("Shop"); }
void MenuController::StatsClick() { engine().loadScene("Stats"); }
void MenuController::LeaderboardClick() { engine().loadScene("Leaderboard"); }

void MenuController::OnlineClick() {
  Constants::is_zen_mode = false;
  engine().loadScene("OnlineScene");
}

void MenuController::ZenClick() {
  Constants::is_zen_mode = !Constants::is_zen_mode;
  eng::Prefs::current().setInt(keys::ZEN_MODE, Constants::is_zen_mode ? 1 : 0);
  SetZenButton();
}

void MenuController::SetZenButton() {
  if (zenButton) zenButton->color = Constants::is_zen_mode ? zen_on_button : eng::Color{1, 1, 1, 1};
}

eng::Color MenuController::getAvg() const {
  const int egg = eng::Prefs::current().getInt(keys::CURRENT_EGG, 0);
  if (egg < 0 || egg >= Constants::eggNo) return {1, 1, 1, 1};
  return averageColour(eggPicture(egg));
}

eng::Color MenuController::averageColour(const eng::Sprite& sprite) {
  if (!sprite.texture) return {1, 1, 1, 1};
  double R = 0, G = 0, B = 0, A = 0;
  for (std::uint32_t p : sprite.texture->image().pixels) {
    const eng::Color c = eng::Image::unpack(p);
    R += c.r * c.a;
    G += c.g * c.a;
    B += c.b * c.a;
    A += c.a;
  }
  const double m = std::max({R, G, B, A / 2});
  if (m <= 0) return {1, 1, 1, 1};  // a fully transparent picture has no colour to give
  return {static_cast<float>(R / m), static_cast<float>(G / m), static_cast<float>(B / m), 1};
}

}  // namespace game
