#pragma once
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "game/online/b_change_point.h"

namespace eng {
class Camera;
}

namespace game {

/// On the camera of the online race: blends the background through the course's change points as
/// the local egg passes them. The points come from the host (OnlinePlayerExtras keeps the list the
/// same on every peer); each is blended over `changeDist` units either side of its x.
class BackgroundChangerOnline : public eng::Component {
 public:
  /// Half the width of a blend window, world units (set in the scene).
  float changeDist = 12;

  eng::Camera* cam = nullptr;  ///< the camera on this object, taken when the scene starts
  eng::Color startCol{};       ///< the background at the course's start
  eng::Color first{};          ///< colour before the current point
  eng::Color second{};         ///< colour after it
  float change_x = 0;          ///< x of the current point
  float dist = 0;
  float factor = 0;
  eng::Color newCol{};

  /// The change points of this peer, in the order received. Emptied when the scene starts and by
  /// Constants::ResetStaticVars.
  static inline std::vector<BChangePoint> bchanges;
  /// Index of the next point to pass.
  static inline int currentInd = 0;

  BackgroundChangerOnline();

  /// Takes the camera and its colour as the start colour; empties the list.
  void start() override;
  /// One step of the blend for the local egg (EggControllerScript::Player).
  void update() override;
  /// Back to the start colour and the first point; the list is kept, so its colours replay.
  void restart();

  /// What the frame step does, on plain data: takes the point at `currentInd` into `change_x` and
  /// `second`; with the egg at `eggX` (nothing while there is no egg) inside the point's window,
  /// returns the blended background; once the egg is beyond the window, `first` becomes `second`
  /// and `currentInd` moves on (the next point is looked at on the next step).
  std::optional<eng::Color> advance(std::optional<float> eggX);

  /// Empties the list and rewinds the index (the lobby's reset of the online race).
  static void resetList();
};

}  // namespace game
