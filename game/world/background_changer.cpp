/*
 * Records each announced boundary and its colour pair, then turns the egg's distance to that
 * boundary into a blend written to the camera.
 */
#include "game/world/background_changer.h"

#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "game/run/egg_controller_script.h"

namespace game {

void BackgroundChanger::start() {
  cam = object().get<eng::Camera>();
  if (cam) first = second = cam->background;
  egg_ = EggControllerScript::Player;
}

void BackgroundChanger::newZone(float change, eng::Color newC) {
  first = second;
  second = newC;
  change_x = change;
  changing = true;
}

void BackgroundChanger::update() {
  if (!changing) return;
  eng::SceneObject* egg = egg_.get();
  if (!egg) return;
  dist = change_x - egg->position().x;
  if (std::fabs(dist) > changeDist) return;
  // With changeDist 12, an egg 6 units short of the boundary gives 0.75, so a quarter of the new
  // colour shows.
  factor = (dist + changeDist) / (2 * changeDist);
  newCol = eng::Color::lerp(first, second, 1 - factor);
  if (cam) cam->background = newCol;
}

}  // namespace game
