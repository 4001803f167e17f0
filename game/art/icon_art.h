#pragma once
// Skill and HUD button faces.
#include "engine/render/image.h"

namespace game::art {

/// The button pictures. The first seven are the skills, in skill-number order (Boost is
/// skill 0 ... Gravity skill 6), so `static_cast<Icon>(skill)` is a skill's button.
enum class Icon {
  Boost,
  Parachute,
  Regen,
  SlowCloud,
  Immune,
  JetPack,
  Gravity,
  Pause,
  SoundOn,
  SoundOff,
  Coin
};
inline constexpr int kIconCount = 11;
inline constexpr int kSkillIconCount = 7;

/// "boost", "parachute", ... for tools.
const char* iconName(Icon icon);

/// A round button face: a coloured disc with a rim, a gloss and a white symbol; the coin is a
/// gold coin instead. Size: sizePx square (default 96), the disc filling all but a margin for
/// its soft drop shadow. Pivot: centre.
eng::Image iconSprite(Icon icon, int sizePx = 96);

/// The button face of skill number `skill` (0 .. 6, as in the skill table; others wrap round).
eng::Image skillIcon(int skill, int sizePx = 96);

}  // namespace game::art
