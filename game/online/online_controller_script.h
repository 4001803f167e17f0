#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/template.h"

namespace eng {
class InputField;
}

namespace game {

/// The online scene's race controller: holds the cloud back until this peer's race begins, keeps
/// the player-name field of the lobby's first screen, and begins this peer's race (the egg, the
/// camera, the cloud, the networked player's start) once, from the Begin button or the host's
/// begin signal.
class OnlineControllerScript : public eng::Component {
 public:
  // ---- set in the scene ----
  /// The waiting screen that holds the Begin button.
  eng::SceneObject* beginWindow = nullptr;
  /// Shown when the race begins on this peer (the ranking, the skill bar...).
  std::vector<eng::ObjRef> turnOn;
  /// The begin signal's template (carries ActivateBeginScript).
  const eng::Template* beginner = nullptr;
  /// The online course generator's object ("Spawner").
  eng::SceneObject* spawnerr = nullptr;
  /// The player-name field; its end of edit calls nameChangedd unless the scene wired it.
  eng::InputField* nameInput = nullptr;

  // ---- class-level, set again at each start of the scene ----
  static inline eng::ObjRef begWS;
  static inline std::vector<eng::ObjRef> turnOn2;
  static inline const eng::Template* beginnr = nullptr;
  static inline eng::ObjRef spawnrr;
  /// This peer's race has begun.
  static inline bool begun = false;
  /// The cloud's speed and acceleration as the scene made them, held back until the race begins.
  static inline float cloudspd = 0, cloudacc = 0;

  /// The name field's edit: a profane name or the daily race host's "_host" puts the stored name
  /// back; any other is the player's name, stored under "PlayerName".
  void nameChangedd();
  /// The Begin button.
  void butPressed();
  /// Begins this peer's race; does nothing when it has begun already.
  static void beg();

  void start() override;
};

}  // namespace game
