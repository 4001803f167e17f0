// The baseline of the rendered-frame benchmark: a bare SDL loop that draws 400 rotated, alpha-blended
// 64x64 sprites over a cleared 1280x720 frame, with SDL's software renderer on the same kind of
// offscreen surface the game draws into. Nothing of the engine is linked.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

void BM_BareSdl400RotatedSprites1280x720(benchmark::State& state) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* r = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  if (!r) {
    state.SkipWithError("no software renderer");
    return;
  }
  // A soft-edged disc, so blending does real work at the rim.
  constexpr int kSize = 64;
  std::vector<std::uint32_t> pixels(kSize * kSize);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const float dx = static_cast<float>(x) + 0.5f - kSize / 2.0f,
                  dy = static_cast<float>(y) + 0.5f - kSize / 2.0f;
      const float d = (kSize / 2.0f) - SDL_sqrtf(dx * dx + dy * dy);
      const int a = d <= 0 ? 0 : (d >= 4 ? 255 : static_cast<int>(d * 64));
      const std::uint8_t rgba[4] = {200, static_cast<std::uint8_t>(x * 4), 80, static_cast<std::uint8_t>(a)};
      SDL_memcpy(&pixels[static_cast<size_t>(y * kSize + x)], rgba, 4);
    }
  SDL_Texture* tex = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, kSize, kSize);
  SDL_UpdateTexture(tex, nullptr, pixels.data(), kSize * 4);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);

  double frame = 0;
  for (auto _ : state) {
    SDL_SetRenderDrawColor(r, 120, 180, 255, 255);
    SDL_RenderClear(r);
    for (int i = 0; i < 400; ++i) {
      const SDL_FRect dst{static_cast<float>((i * 61) % 1240) - 10, static_cast<float>((i * 37) % 700) - 10,
                          kSize, kSize};
      SDL_RenderCopyExF(r, tex, nullptr, &dst, i * 7.0 + frame, nullptr, SDL_FLIP_NONE);
    }
    SDL_RenderFlush(r);
    benchmark::DoNotOptimize(static_cast<std::uint8_t*>(surface->pixels)[0]);
    frame += 1;
  }
  SDL_DestroyTexture(tex);
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(surface);
}
BENCHMARK(BM_BareSdl400RotatedSprites1280x720)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
