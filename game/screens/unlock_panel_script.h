#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"

namespace eng {
class UIText;
class UIImage;
class RectTransform;
struct Sprite;
}  // namespace eng

namespace game {

/// The notice panel on the scene object "UnlockPanel": a strip that slides down into view with a
/// short text (a level reached, an egg unlocked), stays `stayOnScreenFor` seconds and slides back.
/// It runs on real time, so notices come and go while the game is paused.
class UnlockPanelScript : public eng::Component {
 public:
  /// Slide speed, anchored-position units per real second.
  float moveSpd = 600;
  /// Real seconds the panel stays in view.
  float stayOnScreenFor = 2.5f;
  /// Vertical anchored position at which the panel is in view (below the resting one).
  float moveTo = -60;

  /// Shows a notice (and logs it). A notice raised while another shows replaces it, and hides the
  /// "Try it" offer of the one before.
  void showNotif(const std::string& notif);
  /// Offers the egg just announced: shows `tryButton`, whose click calls tryEgg(). Call right after
  /// showNotif.
  void offerTry(int egg);
  /// Selects the offered egg (stored under "currentEgg") and starts a run with it.
  void tryEgg();
  /// The egg offered by the notice showing now; -1 for none.
  int offeredEgg() const { return offered_; }

  /// Shown while a notice offers an egg. May be unset.
  eng::ObjRef tryButton;
  /// The notice's picture. It shows pictureFor(egg) while a notice offers that egg, and
  /// pictureFor(-1) for any other notice, fitted into its rectangle with the picture's own shape.
  /// Either may be unset.
  eng::CompRef<eng::UIImage> picture;
  std::function<eng::Sprite(int egg)> pictureFor;
  /// Waits `stayOnScreenFor` real seconds, then slides the panel back up.
  eng::Routine moveBack();

  /// Every notice shown by this panel, oldest first.
  const std::vector<std::string>& shown() const { return shown_; }
  /// 0 at rest, -1 sliding into view, 1 sliding back.
  int moving() const { return moving_; }
  /// The resting vertical anchored position.
  float moveFrom() const { return moveFrom_; }

  void start() override;
  void update() override;

 private:
  void init();
  float y() const;
  void moveBy(float dy);
  void showPicture(int egg);

  eng::CompRef<eng::UIText> myT1, myT2;
  eng::CompRef<eng::RectTransform> myR;
  float moveFrom_ = 0;
  int moving_ = 0;
  eng::Vec2 move{};
  eng::Vec2 pictureBox_{};
  bool init_ = false;
  int offered_ = -1;
  std::vector<std::string> shown_;
};

}  // namespace game
