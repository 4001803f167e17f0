#pragma once
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace eng {
class InputField;
class Toggle;
}  // namespace eng

namespace game {

/// The scene half of the host set-up menu's race settings: the race length field (kept under
/// "Race_mode_default_length") and the egg-only toggle. The objects shown only while "RaceMode" is
/// chosen are handed to GamemodeSettingsController (the menus' layer, where the mode buttons reach
/// it) when the panel starts.
class GamemodeSettingsPanel : public eng::Component {
 public:
  // ---- set in the scene ----
  /// Set-up menu objects shown only while "RaceMode" is chosen.
  std::vector<eng::ObjRef> raceModeObjs_p;
  /// The race length field; its end of edit calls onRaceLenChange unless the scene wired it.
  eng::CompRef<eng::InputField> race_len;
  /// Egg only: joiners race with the host's current egg; its change calls onCheckEggOnly unless
  /// the scene wired it.
  eng::CompRef<eng::Toggle> tog;

  /// When it first becomes active: the field shows the stored length and the race takes it;
  /// GamemodeSettingsController::raceModeObjs = the objects of raceModeObjs_p that exist.
  void start() override;
  /// Each time the set-up menu is shown again: the same as at start, so a room opened in this
  /// visit races over the stored length even when the lobby's reset cleared it.
  void onShown();

  /// The length field's end of edit: a valid integer (below 10 becomes 10) is the race length and
  /// is stored, the field keeping what was typed; anything else shows "400" and races to 400
  /// without storing.
  void onRaceLenChange();
  /// The egg-only toggle: Constants::myEggOnly follows it.
  void onCheckEggOnly();

  /// A race length as typed: `valid` when the whole text (blanks around allowed) is a decimal int
  /// with an optional sign; `length` is then at least 10, and 10 for an unreadable text too.
  struct LengthEdit {
    int length = 10;
    bool valid = false;
  };
  static LengthEdit parseRaceLength(std::string_view text);

  /// The last accepted length ("Race_mode_default_length", 400 when missing), at least 10.
  static int storedLength();
  /// Before a race-mode room opens: a length never set in this visit of the set-up menu (the -1 of
  /// the lobby's reset, anything below 10) becomes the stored length. Other modes are untouched.
  static void applyStoredLengthIfUnset();

 private:
  void showStoredLength();
};

}  // namespace game
