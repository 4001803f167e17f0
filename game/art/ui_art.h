#pragma once
// The pieces of the menus' look: rounded boxes drawn nine-sliced (their corners keep their shape
// at any size), the soft shadow under them and the gloss on them.
#include "engine/render/image.h"

namespace game::art {

/// An image meant to be drawn nine-sliced: `border` pixels on every side are the corners and edges,
/// the rest stretches.
struct SlicedImage {
  eng::Image image;
  int border = 0;
};

/// The border of boxBody and boxGloss pictures (their side is twice this plus 2).
int boxBorder(int radiusPx, int lipPx);
/// The border of a boxShadow picture (its side is twice this plus 2).
int boxShadowBorder(int radiusPx, int blurPx);

/// The body of a rounded box in greys, to be tinted by multiplying with its colour: 1.0 where the
/// box shows its own colour, darker towards the lower rim, a soft dark outline of about
/// `outlinePx`, and (for buttons) a darker `lipPx` band along the bottom that makes it stand up
/// like a key. Corner radius `radiusPx`.
SlicedImage boxBody(int radiusPx, int lipPx, float outlinePx);

/// White with alpha: the shine across the upper part of a box of the same radius (drawn over the
/// tinted body, untinted).
SlicedImage boxGloss(int radiusPx, int lipPx);

/// Black with alpha: a blurred rounded rectangle, opaque `opacity` in the middle and fading out
/// over `blurPx` outside the box's edge. Drawn on the box's rectangle grown by `blurPx`.
SlicedImage boxShadow(int radiusPx, int blurPx, float opacity);

}  // namespace game::art

namespace game::art {

/// The scenery behind the menus, `w` x `h` pixels, drawn stretched over the whole screen: a sky
/// with soft clouds over two rolling green hills, by day or (`dusk`) in the evening. Clouds and
/// hills run off both sides so wider screens only stretch them.
eng::Image menuBackdrop(int w, int h, bool dusk);

}  // namespace game::art

namespace game::art {

/// The cover over an egg tile that cannot be had: a dimmed rounded square with a padlock, `w` x `h`
/// pixels with corner radius `radiusPx`.
eng::Image tileCover(int w, int h, int radiusPx);

}  // namespace game::art
