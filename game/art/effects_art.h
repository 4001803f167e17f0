#pragma once
// Effect and prop pictures: the cloud's spikes and puffs, mist, birds, the yolk pickup, the
// pictures the skills show round the egg, and the plain particle and UI pixel.
// Every picture's pivot is its image centre unless said otherwise.
#include "engine/render/image.h"

namespace game::art {

/// Number of spike pictures.
inline constexpr int kSpikeVariants = 3;
/// A spiky ball of dark metal for the chasing cloud, about 1.0 unit across.
/// Size: round(1.0·ppu) square. Pivot: centre (it spins about it). `variant` wraps round.
eng::Image spikeBall(int variant, int ppu = 64);
/// The side of spikeBall's square picture at `ppu`, in pixels.
int spikeBallSize(int ppu = 64);

/// Number of puff shapes.
inline constexpr int kPuffVariants = 3;
/// A soft round puff of cloud, white-grey, or dark grey-violet when `storm`.
/// Size: round(1.5·ppu) × round(1.0·ppu). `variant` wraps round.
eng::Image cloudPuff(bool storm, int variant, int ppu = 64);

/// Number of mist bands.
inline constexpr int kMistVariants = 3;
/// A wide soft band of mist: white, alpha at most about 0.6 fading out on every side (tint it
/// with the sprite colour). Size: round(6·ppu) × round(1.5·ppu); the default ppu is low since
/// it is all soft. `variant` wraps round.
eng::Image mist(int variant, int ppu = 32);

/// Number of bird frames.
inline constexpr int kBirdFrames = 3;
/// A small round bird flying to the right (mirror it to fly left), frame 0 wings up, 1 level,
/// 2 down. Size: round(0.7·ppu) × round(0.6·ppu). `frame` wraps round.
eng::Image bird(int frame, int ppu = 64);

/// The yolk pickup: a glossy drop of yolk with a sparkle and a soft glow.
/// Size: round(0.7·ppu) × round(0.8·ppu).
eng::Image yolkPickup(int ppu = 64);

/// The parachute canopy carried above the egg, panels and cords.
/// Size: round(1.8·ppu) × round(1.6·ppu). Pivot: bottom centre, where the cords meet; put it at
/// the top of the egg.
eng::Image parachuteCanopy(int ppu = 64);

/// The immunity shield: a translucent bubble round the egg with a bright rim and a highlight.
/// Size: round(1.8·ppu) square.
eng::Image shieldBubble(int ppu = 64);

/// Number of jet flame frames.
inline constexpr int kJetFrames = 2;
/// The jet pack's flame, pointing down. Size: round(0.5·ppu) × round(0.9·ppu). Pivot: top
/// centre, the nozzle. `frame` wraps round.
eng::Image jetFlame(int frame, int ppu = 64);

/// The healing effect: a glowing green plus with twinkles. Size: round(0.7·ppu) square.
eng::Image healSparkle(int ppu = 64);

/// The boost effect: a ring of speed streaks bursting outwards. Size: round(1.6·ppu) square.
eng::Image boostBurst(int ppu = 64);

/// A soft round white particle, opaque at the centre fading to nothing at the rim.
/// Size: sizePx square.
eng::Image softParticle(int sizePx = 32);

/// One opaque white pixel, for UI panels tinted by their colour.
eng::Image whitePixel();

}  // namespace game::art
