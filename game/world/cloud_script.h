#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/template.h"
#include "engine/render/sprite.h"

namespace game {

/// The chasing cloud, on "Cloud". Its front is one x coordinate that advances ever faster; an egg
/// behind it loses life at a steady rate and is shoved forward and up, all in physics steps
/// (nothing while paused). Builds the leading column of
/// spike holders; the holders fill in behind it. In zen mode it removes itself at scene start.
class CloudScript : public eng::Component {
 public:
  // ---- shared by the cloud, its spikes, the darkening and the skills ----
  static inline float cloud_spd = 0;        ///< the front's speed, units per second
  static inline float acceleration = 0;     ///< units per second squared
  static inline float cloud_x = 0;          ///< x of the front
  static inline float k_y = 10;             ///< half height of the column; a holder's reach around the egg
  static constexpr float x_density = 1.8f;  ///< gap between a holder and the one it places behind
  static inline std::vector<eng::Sprite> spikes;  ///< spike pictures
  static inline eng::ObjRef PlayerT;              ///< what the cloud chases: the egg, or "Main Camera"

  // ---- set in the scene ----
  float acceleration_public = 0.1f;
  float startSpd = 4;
  std::vector<eng::Sprite> spikesPublic;
  float cloud_start = -30;
  const eng::Template* emptyPref = nullptr;  ///< the spike holder of the leading column

  static constexpr float y_density = 1.2f;
  static constexpr float columnDepth = -8;
  /// Egg whose cloud heals it instead of hurting it.
  static constexpr int healingEgg = 25;
  /// Damage to an egg behind the front per 60 Hz frame of game time (300 a second).
  static constexpr float damagePerFrame = 5;
  float old_spd = 0;

  /// PlayerT = the egg if it exists, else the object named "Main Camera".
  static void updatePlayer();
  /// Back to the start for a new attempt in the same scene: speeds and position from the authored
  /// values, every "Spiky" object destroyed and the leading column built again.
  void resetCloud();

  void start() override;
  void fixedUpdate() override;
  void destroyed() override;

 private:
  void buildColumn();
};

}  // namespace game
