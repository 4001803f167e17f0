/*
 * Moves the camera's background through a shared list of change points as the local egg runs past
 * them. The frame step hands the egg's x to advance, which works on one point at a time and
 * returns a colour only inside that point's window. List and index are static, so they are common
 * to all instances.
 */
#include "game/online/background_changer_online.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "game/profile/constants.h"
#include "game/run/egg_controller_script.h"

namespace game {

BackgroundChangerOnline::BackgroundChangerOnline() {
  // The list is shared by the whole peer; the lobby's reset clears it from then on.
  static const bool hooked = (Constants::addResetHook(&BackgroundChangerOnline::resetList), true);
  (void)hooked;
}

void BackgroundChangerOnline::resetList() {
  bchanges.clear();
  currentInd = 0;
}

void BackgroundChangerOnline::start() {
  cam = object().get<eng::Camera>();
  if (cam) startCol = cam->background;
  first = second = startCol;
  currentInd = 0;
  bchanges.clear();
}

std::optional<eng::Color> BackgroundChangerOnline::advance(std::optional<float> eggX) {
  if (currentInd < 0 || static_cast<std::size_t>(currentInd) >= bchanges.size()) return std::nullopt;
  eng::logDebug("yes");
  const BChangePoint& p = bchanges[static_cast<std::size_t>(currentInd)];
  change_x = p.x_cor;
  second = p.changeTo;
  if (!eggX) return std::nullopt;
  std::optional<eng::Color> shown;
  dist = change_x - *eggX;
  if (std::fabs(dist) <= changeDist) {
    // With changeDist 12 and the egg 6 units short of the point, factor is 18 / 24 = 0.75, so the
    // colour is a quarter of the way from `first` to `second`.
    factor = (dist + changeDist) / (2 * changeDist);
    newCol = eng::Color::lerp(first, second, 1 - factor);
    shown = newCol;
  }
  // Also reached when the egg leapt over the window in one step, so the next blend still starts
  // from this point's colour.
  if (*eggX > change_x + changeDist) {
    first = second;
    ++currentInd;
  }
  return shown;
}

void BackgroundChangerOnline::update() {
  std::optional<float> eggX;
  if (auto* egg = EggControllerScript::Player.get()) eggX = egg->position().x;
  if (auto c = advance(eggX); c && cam) cam->background = *c;
}

void BackgroundChangerOnline::restart() {
  currentInd = 0;
  if (cam) cam->background = startCol;
  first = second = startCol;
}

}  // namespace game
