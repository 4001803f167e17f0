#include "engine/render/blit.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/render/texture.h"

namespace eng {

namespace {

// The row loops are built twice, for AVX2 and for the baseline, and the one the processor can run
// is picked as the program loads. ThreadSanitizer cannot run that picking (it comes before its own
// start), so its builds keep the baseline alone.
#if defined(__SANITIZE_THREAD__)
#define TD_ALSO_FOR_AVX2
#else
#define TD_ALSO_FOR_AVX2 [[gnu::target_clones("avx2", "default")]]
#endif

// SDL's scaled, modulated, blended copy between 32-bit surfaces, per pixel:
//   sample   nearest, stepping 16.16 fixed point from half a step in, on both axes;
//   modulate c = c*mod/255 for the colour channels, a = a*mod/255;
//   blend    c = c*a/255 + (255-a)*d/255 for the colour channels, a = a + (255-a)*d/255
// (integer divisions). The same bytes are made here a row at a time: the sampled source row is
// prepared once (modulated and multiplied by its alpha) and blended onto each output row that
// samples it, in byte loops the compiler vectorises.

// x / 255 for 0 <= x <= 255 * 255, exactly, in 16-bit arithmetic.
inline std::uint16_t div255(std::uint16_t x) {
  return static_cast<std::uint16_t>(static_cast<std::uint16_t>(x + 1 + (x >> 8)) >> 8);
}

// v = v * m / 255, byte by byte.
TD_ALSO_FOR_AVX2 [[gnu::noinline]] void multiply(std::uint8_t* __restrict v, const std::uint8_t* __restrict m,
                                                 int n) {
  for (int i = 0; i < n; ++i)
    v[i] = static_cast<std::uint8_t>(div255(static_cast<std::uint16_t>(v[i] * m[i])));
}

// o = p + q * o / 255, byte by byte.
TD_ALSO_FOR_AVX2 [[gnu::noinline]] void blend(std::uint8_t* __restrict o, const std::uint8_t* __restrict p,
                                              const std::uint8_t* __restrict q, int n) {
  for (int i = 0; i < n; ++i)
    o[i] = static_cast<std::uint8_t>(p[i] + div255(static_cast<std::uint16_t>(q[i] * o[i])));
}

struct Scratch {
  std::vector<int> columns;                        // source column of each output column
  std::vector<std::uint32_t> row, mod, mul, keep;  // per output column
  std::vector<std::uint32_t> spanRow, spanKeep;    // per source column of a widened row
};

// Modulates `n` pixels by `mod` (when `modulated`), multiplies their colours by their alpha and
// sets `keep` to what shows through them (255 - alpha in every byte); `mul` is scratch. Returns
// the AND and the OR of their alphas.
std::pair<std::uint32_t, std::uint32_t> prepare(std::uint32_t* px, std::uint32_t* keep, std::uint32_t* mul,
                                                const std::uint32_t* mod, bool modulated, size_t n) {
  auto* bytes = reinterpret_cast<std::uint8_t*>(px);
  const int count = static_cast<int>(n * 4);
  if (modulated) multiply(bytes, reinterpret_cast<const std::uint8_t*>(mod), count);
  std::uint32_t all = 255, any = 0;
  for (size_t x = 0; x < n; ++x) {
    const std::uint32_t a = px[x] >> 24;
    all &= a;
    any |= a;
    // Colours are multiplied by alpha, alpha by 255 (itself); what shows through is 255 - alpha.
    mul[x] = a * 0x010101u | 0xFF000000u;
    keep[x] = (255 - a) * 0x01010101u;
  }
  multiply(bytes, reinterpret_cast<const std::uint8_t*>(mul), count);
  return {all, any};
}

// Copies onto the part `v` of `d` (v inside d); the sampling is that of the whole of `d`.
TD_ALSO_FOR_AVX2 void copyDirect(SDL_Surface* target, const Image& image, const SDL_Rect& s,
                                 const SDL_Rect& d, const SDL_Rect& v, SDL_Color m) {
  static Scratch k;  // the render thread's; capacity kept from copy to copy
  const auto n = static_cast<size_t>(v.w);
  k.columns.resize(n);
  k.row.resize(n);
  k.mul.resize(n);
  k.keep.resize(n);
  const bool modulated = (m.r & m.g & m.b & m.a) != 255;
  const std::uint32_t stepX = (static_cast<std::uint32_t>(s.w) << 16) / static_cast<std::uint32_t>(d.w);
  const std::uint32_t stepY = (static_cast<std::uint32_t>(s.h) << 16) / static_cast<std::uint32_t>(d.h);
  // Unsigned, so a position wraps past 2^32 as SDL's running sum does.
  std::uint32_t pos = stepX / 2 + static_cast<std::uint32_t>(v.x - d.x) * stepX;
  int first = INT_MAX, last = INT_MIN;
  for (size_t x = 0; x < n; ++x, pos += stepX) {
    k.columns[x] = s.x + static_cast<int>(pos >> 16);
    first = std::min(first, k.columns[x]);
    last = std::max(last, k.columns[x]);
  }
  // A row widened from fewer source columns (a box's stretched edges and middle) is prepared once
  // per source column and then spread out; the arithmetic is per pixel, so the bytes are the same.
  const auto span = static_cast<size_t>(last - first + 1);
  const bool widened = span < n;
  k.mod.assign(widened ? span : n, static_cast<std::uint32_t>(m.r) | static_cast<std::uint32_t>(m.g) << 8 |
                                       static_cast<std::uint32_t>(m.b) << 16 |
                                       static_cast<std::uint32_t>(m.a) << 24);
  if (widened) {
    k.spanRow.resize(span);
    k.spanKeep.resize(span);
  }
  const auto* row = reinterpret_cast<const std::uint8_t*>(k.row.data());
  const auto* keep = reinterpret_cast<const std::uint8_t*>(k.keep.data());
  const int bytes = v.w * 4;
  int sampled = -1;
  // A sampled row that is wholly opaque replaces what is under it, and one wholly clear leaves it
  // as it is (the blend's arithmetic gives exactly that): the flat middles of boxes and the empty
  // parts of their glosses and shadows are copied or skipped instead of blended. (A widened row's
  // alphas are taken over its whole source span: never more of either kind than it has.)
  std::uint32_t allAlpha = 0, anyAlpha = 0;
  pos = stepY / 2 + static_cast<std::uint32_t>(v.y - d.y) * stepY;
  for (int y = v.y; y < v.y + v.h; ++y, pos += stepY) {
    const int sy = s.y + static_cast<int>(pos >> 16);
    if (sy != sampled) {
      sampled = sy;
      const std::uint32_t* src =
          image.pixels.data() + static_cast<size_t>(sy) * static_cast<size_t>(image.width);
      if (widened) {
        std::copy(src + first, src + first + span, k.spanRow.begin());
        std::tie(allAlpha, anyAlpha) =
            prepare(k.spanRow.data(), k.spanKeep.data(), k.mul.data(), k.mod.data(), modulated, span);
        for (size_t x = 0; x < n; ++x) {
          const auto c = static_cast<size_t>(k.columns[x] - first);
          k.row[x] = k.spanRow[c];
          k.keep[x] = k.spanKeep[c];
        }
      } else {
        for (size_t x = 0; x < n; ++x) k.row[x] = src[k.columns[x]];
        std::tie(allAlpha, anyAlpha) =
            prepare(k.row.data(), k.keep.data(), k.mul.data(), k.mod.data(), modulated, n);
      }
    }
    if (anyAlpha == 0) continue;
    auto* out =
        static_cast<std::uint8_t*>(target->pixels) + static_cast<std::ptrdiff_t>(y) * target->pitch + v.x * 4;
    if (allAlpha == 255)
      std::memcpy(out, row, static_cast<size_t>(bytes));
    else
      blend(out, row, keep, bytes);
  }
}

bool inside(const SDL_Rect& r, const SDL_Rect& bounds) {
  return r.x >= bounds.x && r.y >= bounds.y && r.x + r.w <= bounds.x + bounds.w &&
         r.y + r.h <= bounds.y + bounds.h;
}

}  // namespace

void copyTexture(SDL_Renderer* sdl, SDL_Surface* target, Texture& texture, const SDL_Rect& src,
                 const SDL_Rect& dst) {
  SDL_Texture* tex = texture.sdlTexture();
  if (!tex) return;
  const auto bySdl = [&] { SDL_RenderCopy(sdl, tex, &src, &dst); };
  if (!target || target->format->format != SDL_PIXELFORMAT_RGBA32 || SDL_MUSTLOCK(target)) return bySdl();
  const Image& image = texture.image();
  Uint32 format = 0;
  SDL_BlendMode mode = SDL_BLENDMODE_NONE;
  SDL_ScaleMode scale = SDL_ScaleModeLinear;
  if (SDL_QueryTexture(tex, &format, nullptr, nullptr, nullptr) != 0 || format != SDL_PIXELFORMAT_RGBA32 ||
      SDL_GetTextureBlendMode(tex, &mode) != 0 || mode != SDL_BLENDMODE_BLEND ||
      SDL_GetTextureScaleMode(tex, &scale) != 0 || scale != SDL_ScaleModeNearest)
    return bySdl();
  SDL_Rect vp;
  SDL_RenderGetViewport(sdl, &vp);
  float sx = 1, sy = 1;
  SDL_RenderGetScale(sdl, &sx, &sy);
  const SDL_Rect frame{0, 0, target->w, target->h};
  if (vp.x != 0 || vp.y != 0 || vp.w != frame.w || vp.h != frame.h || sx != 1 || sy != 1) return bySdl();
  SDL_Rect bounds = frame;
  if (SDL_RenderIsClipEnabled(sdl)) {
    SDL_Rect clip;
    SDL_RenderGetClipRect(sdl, &clip);
    if (!SDL_IntersectRect(&bounds, &clip, &bounds)) return;  // nothing of the frame is drawn on
  }
  const SDL_Rect pixels{0, 0, image.width, image.height};
  if (src.w <= 0 || src.h <= 0 || dst.w <= 0 || dst.h <= 0 || src.w > 65535 || src.h > 65535 ||
      dst.w > 65535 || dst.h > 65535 || !inside(src, pixels))
    return bySdl();
  SDL_Rect visible;
  if (!SDL_IntersectRect(&dst, &bounds, &visible)) return;  // wholly clipped away: draws nothing
  SDL_Color m{255, 255, 255, 255};
  SDL_GetTextureColorMod(tex, &m.r, &m.g, &m.b);
  SDL_GetTextureAlphaMod(tex, &m.a);
  const bool modulated = (m.r & m.g & m.b & m.a) != 255;
  // An unmodulated copy that SDL does without scaling takes its own alpha blitter, which rounds
  // otherwise: SDL's. So does a scaled copy that stays on the frame but is cut by the clip rect
  // (SDL moves the sampling of a clipped edge by its own rounding). A scaled copy running off the
  // frame is scaled whole onto a scratch surface and then copied unscaled, cut: the same sampling.
  const bool scaled = src.w != dst.w || src.h != dst.h;
  const bool onFrame = inside(dst, frame);
  if (!modulated && (!scaled || !onFrame)) return bySdl();
  if (scaled && onFrame && !inside(dst, bounds)) return bySdl();
  SDL_RenderFlush(sdl);
  copyDirect(target, image, src, dst, visible, m);
}

}  // namespace eng
