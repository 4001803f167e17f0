#pragma once
// The eggs: their looks, their sprites with crack stages, the shell pieces they shed and the
// splat they leave when they break.
#include <vector>

#include "engine/core/math.h"
#include "engine/render/image.h"

namespace game::art {

/// The pattern painted on an egg's shell, in its secondary colour over its base colour.
enum class EggPattern {
  Plain,     ///< base colour only
  Spots,     ///< a few big round spots
  Stripes,   ///< horizontal bands
  Zigzag,    ///< one zigzag band round the middle
  Stars,     ///< small five-pointed stars
  Checker,   ///< a chequerboard
  Gradient,  ///< secondary at the bottom fading to base at the top
  Metallic,  ///< polished metal: banded reflection and a strong shine (gold with a gold base)
  Speckles,  ///< many tiny freckles, like a quail's egg
  Dots,      ///< regular polka dots
  Hearts,    ///< small hearts
};
inline constexpr int kEggPatternCount = 11;

/// A face on the front of the egg.
enum class EggFace { None, Smile, Grin, Sleepy, Cool, Wink };

/// A small thing the egg wears.
enum class EggAccessory {
  None,
  TopHat,    ///< a tiny top hat on the tip
  Goggles,   ///< goggles pushed up on the forehead
  Leaf,      ///< a sprout with two leaves on the tip
  Crown,     ///< a little crown on the tip
  Bow,       ///< a ribbon bow at the upper right
  Cross,     ///< a healer's plus sign on the forehead
  Headband,  ///< a band round the forehead, knot tails on the left
};

/// Everything that makes one kind of egg look like itself.
struct EggLook {
  eng::Color base{1, 1, 1, 1};
  eng::Color secondary{1, 1, 1, 1};
  EggPattern pattern = EggPattern::Plain;
  EggFace face = EggFace::None;
  EggAccessory accessory = EggAccessory::None;
  eng::Color accessoryColour{0.2f, 0.2f, 0.2f, 1};
  eng::Color outline{0, 0, 0, 0};  ///< alpha 0: a darker shade of the base colour
  bool operator==(const EggLook&) const = default;
};

/// Number of egg looks that eggLookFor gives (one per egg kind of the game).
inline constexpr int kEggLookCount = 26;

/// The look of egg kind `index` (0 .. kEggLookCount − 1; other values wrap round). Index 0 is the
/// plain friendly cream egg that every player starts with, 22 the gold egg, 25 the healer
/// (mint and white with a small plus sign).
EggLook eggLookFor(int index);

/// Size of the egg itself in world units: 1.0 wide, 1.3 tall, wider at the bottom.
inline constexpr float kEggWidthUnits = 1.0f;
inline constexpr float kEggHeightUnits = 1.3f;
/// Size of the egg sprite in world units: the egg plus a margin for hats and the outline.
inline constexpr float kEggSpriteWidthUnits = 1.25f;
inline constexpr float kEggSpriteHeightUnits = 1.6f;

/// The sprite of an egg at crack stage `crackStage` of `stages` (stage 0 whole, stage
/// stages − 1 the most cracked; values outside are clamped). Each stage's cracks contain the
/// previous stage's. Deterministic for a look.
/// Size: round(1.25·ppu) × round(1.6·ppu) pixels (80 × 102 at ppu 64).
/// Pivot: the image centre, which is the centre of the egg's 1.0 × 1.3 bounding box; the egg
/// stands upright with its narrow end up. Any thread (each keeps the last shell it painted).
eng::Image eggSprite(const EggLook& look, int crackStage, int stages, int ppu = 64);

/// A picture's size in pixels.
struct PixelSize {
  int width = 0, height = 0;
};
/// The size eggSprite paints at `ppu` (so that a sprite can be laid out before it is painted).
PixelSize eggSpriteSize(int ppu = 64);

/// All `stages` crack stages of an egg at once, stage 0 first: the same pictures as eggSprite
/// gives one by one. (Asking for the stages of one look one after another is about as fast:
/// the shell of the look asked for last is kept and not painted again.)
std::vector<eng::Image> eggSprites(const EggLook& look, int stages, int ppu = 64);

/// Number of different shell piece shapes.
inline constexpr int kShellPieceVariants = 3;
/// A jagged bit of shell in the look's colours, about 0.3 world units across.
/// Size: round(0.4·ppu) square (26 × 26 at ppu 64). Pivot: centre. `variant` wraps round.
eng::Image shellPiece(const EggLook& look, int variant, int ppu = 64);
/// The size shellPiece paints at `ppu`.
PixelSize shellPieceSize(int ppu = 64);

/// A broken egg: a puddle of egg white with the yolk in it, seen from the side on flat ground.
/// Size: round(1.6·ppu) × round(0.55·ppu) (102 × 35 at ppu 64). Pivot: bottom centre (where
/// the puddle touches the ground).
eng::Image yolkSplat(int ppu = 64);
/// The size yolkSplat paints at `ppu`.
PixelSize yolkSplatSize(int ppu = 64);

}  // namespace game::art
