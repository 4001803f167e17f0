#pragma once
#include "engine/render/sprite.h"

namespace game::skillart {

/// Pictures of the skills' effects, painted with the game's paint kit at 64 pixels per unit.
/// Each is made once and shared, and painted only in a process that draws (or reads) it.

/// A ring of white-yellow puffs, about 1.4 units across; pivot centre.
eng::Sprite boostBurst();
/// Green sparkles and plus signs rising, about 1.2 units across; pivot centre.
eng::Sprite healSparkles();
/// A translucent blue bubble, 1.9 units across, that fits round an egg; pivot centre.
eng::Sprite shieldBubble();
/// An orange flame pointing down, 0.5 wide and 0.7 tall; pivot at its top (where it leaves the egg).
eng::Sprite jetFlame();
/// Egg `eggIndex` hanging under an open parachute; the pivot is the egg's centre, so swapping it
/// in for the egg's own picture keeps the egg where it is.
eng::Sprite parachuteEgg(int eggIndex);

}  // namespace game::skillart
