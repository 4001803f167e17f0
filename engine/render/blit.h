#pragma once
#include <SDL.h>

namespace eng {

class Texture;

/// Copies the `src` pixels of `texture` onto `dst` (output pixels), as SDL_RenderCopy does with
/// the SDL texture's colour and alpha modulation and its blend mode.
///
/// `target` is the RGBA32 surface a software renderer draws into, or null (a window). With a
/// target, no viewport offset or render scale, a blended RGBA32 texture sampled nearest and a `dst`
/// wholly inside the surface and the clip rect, a scaled or modulated copy is done on the surface
/// directly with SDL's own arithmetic and sampling (the same bytes), several times faster than
/// SDL's generic per-pixel blitter; the renderer's queued commands are flushed first so the order
/// of drawing is kept. Anything else is SDL_RenderCopy.
void copyTexture(SDL_Renderer* sdl, SDL_Surface* target, Texture& texture, const SDL_Rect& src,
                 const SDL_Rect& dst);

}  // namespace eng
