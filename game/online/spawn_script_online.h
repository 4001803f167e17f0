#pragma once
#include <functional>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/template.h"
#include "game/world/slope_builder.h"

namespace eng::net {
class SessionManager;
}

namespace game {

/// The race's course generator, on the scene object "Spawner". Only the host builds: Begin() on a
/// client removes it. Each GenNew() adds one piece at `on` by the run's rules, made on every device
/// by the session; yolk sites become yolk spawners made on every device, scenery stays the host's.
/// The course is never trimmed. A zone change is handed on as a background change point.
class SpawnScriptOnline : public SlopeBuilder {
 public:
  // ---- set in the scene ----
  const eng::Template* yolk_spawner = nullptr;  ///< placed above a piece in place of a yolk
  /// Told (x of the change, new colour) at every zone change once started; the scene sends it on
  /// through this device's networked player object.
  std::function<void(float, eng::Color)> addBackgroundChange;

  /// Height of the end of the newest piece (100 until the first).
  static inline float minY = 100;
  /// How close (in x) the furthest racer may come to the end of the course before a piece is added.
  static constexpr float lookAhead = 40;

  bool started = false;

  /// Starts the course on the host; on a client (or with no networked player yet) removes the
  /// generator's object.
  void Begin();
  /// Adds one floor piece at `on` (host only, after Begin).
  void GenNew();
  /// A racer reported `x` as its furthest: one more piece when that is within lookAhead of the end.
  /// Returns whether a piece was added.
  bool playerReached(float x);
  /// Draws the next zone and hands its change point on (ignored before Begin).
  void genNewZone() override;
  /// Spawns a yolk spawner on every device, `floorDist` above the middle of the piece from a to b.
  void spawnYolk(eng::Vec2 a, eng::Vec2 b);

 private:
  eng::CompRef<eng::net::SessionManager> session_;
};

}  // namespace game
