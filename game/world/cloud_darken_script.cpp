#include "game/world/cloud_darken_script.h"

#include <cmath>
#include <limits>

#include "engine/core/scene_object.h"
#include "engine/ui/ui_image.h"
#include "game/profile/constants.h"
#include "game/run/egg_controller_script.h"
#include "game/world/cloud_script.h"

namespace game {

void CloudDarkenScript::start() { egg_ = EggControllerScript::Player; }

void CloudDarkenScript::Reset() {
  if (blind) blind->color = {0, 0, 0, 0};
}

void CloudDarkenScript::update() {
  // Without a cloud (zen mode) the shared values are left over from an earlier run: no darkening.
  if (Constants::is_zen_mode || !blind) return;
  eng::SceneObject* egg = egg_.get();
  if (!egg || !(egg->position().x > CloudScript::cloud_x)) return;
  u = CloudScript::cloud_spd;
  a = CloudScript::acceleration;
  s = egg->position().x - CloudScript::cloud_x;
  rt = std::sqrt(u * u + 2 * a * s);
  if (a != 0) {
    t = (rt - u) / a;
  } else {
    // Steady speed: the plain distance over speed.
    t = u > 0 ? s / u : std::numeric_limits<float>::infinity();
  }
  // A front slowing down may never arrive (no real root: t is NaN), and one moving away gives a
  // negative time that would darken past the maximum: in both cases nothing is set.
  if (t >= 0 && t < timeStart) blind->color = {0, 0, 0, (1 - t / timeStart) * maxAlpha};
}

}  // namespace game
