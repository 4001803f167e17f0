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
  Coin,
  Back,     ///< an arrow pointing left
  Lock,     ///< a padlock
  Level,    ///< a star (levels and experience)
  Play,     ///< a triangle pointing right
  Shop,     ///< a shopping bag
  Stats,    ///< three bars
  Trophy,   ///< a cup (the score board)
  Online,   ///< a globe
  Zen,      ///< a leaf
  Restart,  ///< a round arrow
  Home,     ///< a little house
  Check     ///< a tick
};
inline constexpr int kIconCount = 23;
inline constexpr int kSkillIconCount = 7;

/// "boost", "parachute", ... for tools.
const char* iconName(Icon icon);

/// A round button face: a coloured disc with a rim, a gloss and a white symbol; the coin is a
/// gold coin instead. Size: sizePx square (default 96), the disc filling all but a margin for
/// its soft drop shadow. Pivot: centre.
eng::Image iconSprite(Icon icon, int sizePx = 96);

/// The symbol of an icon alone, without its disc, in `colour` with a small drop shadow: for
/// labels and buttons that have a face of their own. The coin gives the coin. Size: sizePx
/// square. Pivot: centre.
eng::Image glyphSprite(Icon icon, int sizePx = 96, eng::Color colour = {1, 1, 1, 1});

/// The button face of skill number `skill` (0 .. 6, as in the skill table; others wrap round).
eng::Image skillIcon(int skill, int sizePx = 96);

}  // namespace game::art
