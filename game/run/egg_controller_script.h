#pragma once
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace game {

class SoundManager;

/// What the egg tells the run's skill bar. The bar itself belongs to the skills, which sit above
/// the run; the egg only reports ground contact through this.
class SkillBar {
 public:
  /// The egg touches ground: cooldowns that wait for ground contact start running.
  virtual void playerHitFloor() = 0;

 protected:
  ~SkillBar() = default;
};

/// Spawns the current egg when a run scene is built and holds the class-wide references the rest of
/// the game reaches the egg, the skill bar and the sounds through. Add it before the world objects:
/// the egg must exist before any component's start().
class EggControllerScript : public eng::Component {
 public:
  /// The scene is an online race: the race start spawns the egg instead.
  bool online = false;
  /// The object carrying the skill bar (may be null).
  eng::SceneObject* skillCont_p = nullptr;

  /// The local egg (the object carrying PlayerScript); check before use, it may be gone.
  static inline eng::ObjRef Player;
  /// The local player's networked object in an online race.
  static inline eng::ObjRef PlayerOnline;
  /// The skill bar of the run scene (null when the scene has none); SkillController::current()
  /// gives the whole bar.
  static inline SkillBar* skillCont = nullptr;
  /// Height of the newest floor piece of the online course; 100 until set.
  static inline float mostRecentSpawned = 100;
  /// The sound effects player of the scene (null when the scene has none).
  static inline SoundManager* soundManager = nullptr;

  /// Spawns the egg of Constants::currentEgg at (5.15, 11), once per scene, immune for 1 s.
  static void SpawnPlayer();
  /// SpawnPlayer ran for this scene and could not spawn an egg (no template for the current egg).
  static bool spawnFailed() { return spawned && !Player; }
  /// Moves the egg so it sits 3.5 units above `pos`.
  static void movePlayer(eng::Vec2 pos);

  void created() override;
  void destroyed() override;

 private:
  static inline bool spawned = false;
  static inline eng::Vec2 offset{0, 3.5f};
};

}  // namespace game
