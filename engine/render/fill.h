#pragma once
#include <SDL.h>

namespace eng {

/// Fills `rect` (output pixels) with `colour` under the renderer's clip rect, blended as SDL blends
/// (SDL_BLENDMODE_BLEND, the mode Renderer keeps), or copied when the colour is opaque.
///
/// `target` is the RGBA32 surface a software renderer draws into, or null (a window). With a target,
/// a rect on whole pixels and no viewport offset, the fill is done on the surface directly with
/// SDL's own arithmetic (the same bytes), many times faster than SDL's generic per-pixel path; the
/// renderer's queued commands are flushed first so the order of drawing is kept.
void fillRect(SDL_Renderer* sdl, SDL_Surface* target, const SDL_FRect& rect, SDL_Color colour);

}  // namespace eng
