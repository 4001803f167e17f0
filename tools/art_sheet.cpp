// art_sheet DIR: paints every procedural picture of game::art and writes PNG contact sheets to
// DIR, one per family, on a chequered background so that transparency shows. Also prints how
// long painting the game's whole set took.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "game/art/effects_art.h"
#include "game/art/egg_art.h"
#include "game/art/floor_art.h"
#include "game/art/icon_art.h"
#include "game/art/paint.h"
#include "game/art/scenery_art.h"
#include "game/art/sounds.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace {

using eng::Image;

// Nearest-neighbour enlargement, to look at details.
Image upscale(const Image& src, int k) {
  // Integer division sends every k by k block of the result to one source pixel: with k = 3,
  // columns 0 to 2 read source column 0 and columns 3 to 5 read column 1. k is a divisor, so it
  // must be at least 1.
  Image out(src.width * k, src.height * k);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) out.at(x, y) = src.at(x / k, y / k);
  return out;
}

// A grid of pictures filled row by row in the order they are added. The layout is worked out only
// in write(), so cols may be set at any time before that, but it must be above zero because
// write() divides by it.
struct Sheet {
  int cols = 8;
  int pad = 8;
  std::uint32_t bgA = 0xFFE9E4DC, bgB = 0xFFD9D2C6;
  std::vector<Image> items;

  void add(Image img) { items.push_back(std::move(img)); }

  // Measures the cells, paints the chequer, blends each picture over it and encodes the result. An
  // empty sheet returns false with no file and no printed line.
  bool write(const std::string& path) const {
    if (items.empty()) return false;
    std::vector<int> colW(static_cast<size_t>(cols), 0), rowH;
    for (size_t i = 0; i < items.size(); ++i) {
      // With cols = 7, item 9 lands in column 2 of row 1.
      const size_t c = i % static_cast<size_t>(cols), r = i / static_cast<size_t>(cols);
      // i rises by one, so r is never more than one past the last known row and a single push is
      // enough.
      if (rowH.size() <= r) rowH.push_back(0);
      colW[c] = std::max(colW[c], items[i].width);
      rowH[r] = std::max(rowH[r], items[i].height);
    }
    // One pad to start with and one after each column or row leaves a border on all sides: columns
    // 40 and 60 wide with pad 8 give 8 + 48 + 68 = 124.
    int W = pad, H = pad;
    for (int w : colW) W += w + pad;
    for (int h : rowH) H += h + pad;
    Image out(W, H);
    // Squares are 8 pixels wide: at (0, 0) the sum is 0, which picks bgB, and at (8, 0) it is 1,
    // which picks bgA.
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) out.at(x, y) = (((x / 8) + (y / 8)) % 2 != 0) ? bgA : bgB;
    int y0 = pad;
    for (size_t r = 0; r < rowH.size(); ++r) {
      int x0 = pad;
      for (size_t c = 0; c < colW.size(); ++c) {
        const size_t i = r * static_cast<size_t>(cols) + c;
        // The last row may be part full; its spare cells keep the bare chequer.
        if (i < items.size()) {
          const Image& im = items[i];
          // Centres the picture in its cell. An odd remainder goes to the right or bottom: 41
          // pixels in a column of 60 leave 9 on the left and 10 on the right.
          game::art::paint::blendImage(out, im, x0 + (colW[c] - im.width) / 2,
                                       y0 + (rowH[r] - im.height) / 2);
        }
        x0 += colW[c] + pad;
      }
      y0 += rowH[r] + pad;
    }
    // Four bytes a pixel and rows with no gap between them, hence the stride of W * 4. stb returns
    // 0 on failure.
    const bool ok = stbi_write_png(path.c_str(), W, H, 4, out.pixels.data(), W * 4) != 0;
    std::printf("%s %s (%d x %d)\n", ok ? "wrote" : "FAILED", path.c_str(), W, H);
    return ok;
  }
};

// Writes a mono 16-bit PCM WAV: a 44-byte header, then the samples. When the file cannot be opened
// it returns without writing.
void writeWav(const std::string& path, const eng::SoundBuffer& snd) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return;
  auto u32 = [f](std::uint32_t v) { std::fwrite(&v, 4, 1, f); };
  auto u16 = [f](std::uint16_t v) { std::fwrite(&v, 2, 1, f); };
  // Two bytes a sample, worked out first because both lengths in the header come before the data.
  const std::uint32_t bytes = static_cast<std::uint32_t>(snd.samples.size() * 2);
  std::fwrite("RIFF", 1, 4, f);
  // The RIFF length leaves out its own 8-byte chunk header: 4 bytes of "WAVE", 24 of the format
  // chunk and 8 of the data chunk's header make 36. For 100 samples it is 236.
  u32(36 + bytes);
  std::fwrite("WAVEfmt ", 1, 8, f);
  // Length of the format chunk, whose fields follow in fixed order: PCM, one channel, sample rate,
  // bytes a second, bytes a frame, bits a sample.
  u32(16);
  u16(1);
  u16(1);
  u32(static_cast<std::uint32_t>(snd.sampleRate));
  u32(static_cast<std::uint32_t>(snd.sampleRate) * 2);
  u16(2);
  u16(16);
  std::fwrite("data", 1, 4, f);
  u32(bytes);
  // The clamp comes before the cast because converting a float outside the 16-bit range is
  // undefined. 1.0 becomes 32767 and -1.0 becomes -32767; the second cast keeps the bit pattern
  // for u16.
  for (float v : snd.samples)
    u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::clamp(v, -1.0f, 1.0f) * 32767.0f)));
  std::fclose(f);
}

// Paints what a game session paints (every egg at every crack stage, the shop's eggs, every floor
// style at two lengths, all scenery, effects, icons and sounds) and reports the time per family.
// Each family is painted five times and the fastest time kept, as other work on the machine
// only ever makes a run slower.
void timeEverything() {
  namespace art = game::art;
  using clock = std::chrono::steady_clock;
  double total = 0, last = 0;
  // Adds up the sizes of what was painted and is tested at the end, so the results have a use and
  // the optimiser has less ground to drop the work.
  std::size_t sink = 0;
  // Adds the fastest run to total and also leaves it in last, so that a caller can take it out
  // again straight afterwards.
  auto time = [&](const char* what, auto&& fn) {
    double best = 1e9;
    for (int rep = 0; rep < 5; ++rep) {
      const auto t0 = clock::now();
      fn();
      best = std::min(best, std::chrono::duration<double, std::milli>(clock::now() - t0).count());
    }
    total += best;
    last = best;
    std::printf("  %-40s %7.2f ms\n", what, best);
  };
  std::printf("painting the full set (fastest of 5 runs):\n");
  time("eggs: 26 looks x 5 crack stages", [&] {
    for (int i = 0; i < art::kEggLookCount; ++i)
      for (const Image& im : art::eggSprites(art::eggLookFor(i), 5)) sink += im.pixels.size();
  });
  time("shell pieces and splat", [&] {
    for (int v = 0; v < art::kShellPieceVariants; ++v)
      sink += art::shellPiece(art::eggLookFor(0), v).pixels.size();
    sink += art::yolkSplat().pixels.size();
  });
  // Floors as a course is made of them: per zone three ordinary pieces 7 to 14 units long
  // and a short damaging one, 3 units deep; 350 units of floor in all.
  for (int ppu : {32, 64}) {
    const std::string what = "floors: 10 zones x 4 pieces, ppu " + std::to_string(ppu);
    time(what.c_str(), [&] {
      // The lengths come to 10 + 14 + 7 + 4 = 35 units a zone.
      for (int z = 0; z < art::kZoneCount; ++z) {
        sink += art::floorPiece(art::floorStyleFor(z, 0), 10.0f, 3.0f, ppu).pixels.size();
        sink += art::floorPiece(art::floorStyleFor(z, 1), 14.0f, 3.0f, ppu).pixels.size();
        sink += art::floorPiece(art::floorStyleFor(z, 0), 7.0f, 3.0f, ppu).pixels.size();
        sink += art::floorPiece(art::floorStyleFor(z, 2), 4.0f, 3.0f, ppu).pixels.size();
      }
    });
    // This must directly follow its time() call, as the next one overwrites last.
    if (ppu == 64) total -= last;  // the ppu-32 set is the one counted in the total
  }
  time("scenery: all zones", [&] {
    for (int z = 0; z < art::kZoneCount; ++z)
      for (int v = 0; v < art::sceneryCount(z); ++v) sink += art::sceneryFor(z, v).image.pixels.size();
  });
  time("effects", [&] {
    for (int v = 0; v < art::kSpikeVariants; ++v) sink += art::spikeBall(v).pixels.size();
    for (int v = 0; v < art::kPuffVariants; ++v)
      sink += art::cloudPuff(false, v).pixels.size() + art::cloudPuff(true, v).pixels.size();
    for (int v = 0; v < art::kMistVariants; ++v) sink += art::mist(v).pixels.size();
    for (int f = 0; f < art::kBirdFrames; ++f) sink += art::bird(f).pixels.size();
    for (int f = 0; f < art::kJetFrames; ++f) sink += art::jetFlame(f).pixels.size();
    sink += art::yolkPickup().pixels.size() + art::parachuteCanopy().pixels.size() +
            art::shieldBubble().pixels.size();
    sink += art::healSparkle().pixels.size() + art::boostBurst().pixels.size() +
            art::softParticle().pixels.size();
  });
  time("icons", [&] {
    for (int i = 0; i < art::kIconCount; ++i)
      sink += art::iconSprite(static_cast<art::Icon>(i)).pixels.size();
  });
  time("sounds", [&] {
    sink += art::clickSound().samples.size() + art::crackSound().samples.size();
    for (int v = 0; v < art::kThudVariants; ++v) sink += art::thudSound(v).samples.size();
  });
  std::printf("  %-40s %7.2f ms  (floors at ppu 32)\n", "total", total);
  if (sink == 0) std::printf("nothing painted?\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: art_sheet OUTPUT_DIR\n");
    return 2;
  }
  namespace art = game::art;
  const std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  // Gathered with &=, which does not short-circuit, so one failed sheet still lets the later ones
  // be written and only changes the exit status.
  bool ok = true;

  {
    Sheet s;
    s.cols = 7;
    for (int i = 0; i < art::kEggLookCount; ++i) s.add(art::eggSprite(art::eggLookFor(i), 0, 5));
    ok &= s.write((dir / "eggs.png").string());
  }
  {
    Sheet s;
    // One column per crack stage, so each row follows a single look from stage 0 to 4.
    s.cols = 5;
    for (int i : {0, 7, 22, 25})
      for (int st = 0; st < 5; ++st) s.add(art::eggSprite(art::eggLookFor(i), st, 5, 96));
    ok &= s.write((dir / "egg_cracks.png").string());
  }
  {
    Sheet s;
    s.cols = 4;
    for (int i : {0, 9, 19, 24}) s.add(upscale(art::eggSprite(art::eggLookFor(i), 4, 5), 3));
    ok &= s.write((dir / "egg_detail.png").string());
  }
  {
    Sheet s;
    s.cols = art::kFloorVariants;
    for (int z = 0; z < art::kZoneCount; ++z)
      for (int v = 0; v < art::kFloorVariants; ++v)
        s.add(art::floorPiece(art::floorStyleFor(z, v), 5.0f, 1.5f, 64));
    ok &= s.write((dir / "floors.png").string());
  }
  {
    Sheet s;
    s.cols = 3;
    for (int z : {1, 2, 3, 6, 7})
      for (int v : {0, 2}) s.add(upscale(art::floorPiece(art::floorStyleFor(z, v), 2.0f, 0.8f, 64), 2));
    ok &= s.write((dir / "floor_detail.png").string());
  }
  // Two sheets of five zones: half 0 takes zones 0 to 4, half 1 takes 5 to 9. Each zone fills one
  // row of four.
  for (int half = 0; half < 2; ++half) {
    Sheet s;
    s.cols = 4;
    for (int z = half * 5; z < half * 5 + 5; ++z) {
      for (int v = 0; v < 4; ++v) {
        if (v < art::sceneryCount(z)) {
          art::SceneryItem it = art::sceneryFor(z, v, 64);
          // On a strip of the zone's sky so that the colours are judged where they will be seen.
          Image bg(it.image.width + 16, it.image.height + 16);
          const std::uint32_t sky = Image::pack(art::zoneBackground(z));
          for (auto& px : bg.pixels) px = sky;
          // The backing is 16 pixels larger each way, so an offset of 8 leaves an even margin of
          // sky.
          game::art::paint::blendImage(bg, it.image, 8, 8);
          s.add(std::move(bg));
        } else {
          // A one-pixel filler holds the cell of a missing variant; without it the next zone would
          // start in this row.
          s.add(Image(1, 1));
        }
      }
    }
    ok &= s.write((dir / (half == 0 ? "scenery_a.png" : "scenery_b.png")).string());
  }
  {
    Sheet s;
    s.cols = 6;
    for (int v = 0; v < art::kSpikeVariants; ++v) s.add(art::spikeBall(v));
    for (int v = 0; v < art::kPuffVariants; ++v) s.add(art::cloudPuff(false, v));
    for (int v = 0; v < art::kPuffVariants; ++v) s.add(art::cloudPuff(true, v));
    for (int f = 0; f < art::kBirdFrames; ++f) s.add(art::bird(f));
    s.add(art::yolkPickup());
    s.add(art::yolkSplat());
    for (int v = 0; v < art::kShellPieceVariants; ++v)
      s.add(art::shellPiece(art::eggLookFor(v == 2 ? 22 : v), v));
    s.add(art::healSparkle());
    for (int f = 0; f < art::kJetFrames; ++f) s.add(art::jetFlame(f));
    s.add(art::parachuteCanopy());
    s.add(art::shieldBubble());
    s.add(art::boostBurst());
    s.add(art::softParticle());
    s.add(upscale(art::whitePixel(), 16));
    ok &= s.write((dir / "effects.png").string());
  }
  {
    // The mist on the night sky, where it is seen, since it is white and soft.
    Sheet s;
    s.cols = 1;
    for (int v = 0; v < art::kMistVariants; ++v) {
      Image m = art::mist(v);
      Image bg(m.width, m.height);
      for (auto& px : bg.pixels) px = Image::pack(art::zoneBackground(5));
      game::art::paint::blendImage(bg, m, 0, 0);
      s.add(std::move(bg));
    }
    ok &= s.write((dir / "mist.png").string());
  }
  {
    Sheet s;
    s.cols = 6;
    for (int i = 0; i < art::kIconCount; ++i) s.add(art::iconSprite(static_cast<art::Icon>(i)));
    s.add(art::iconSprite(art::Icon::Coin, 48));
    ok &= s.write((dir / "icons.png").string());
  }
  {
    // Waveforms of the sounds, one row each, 0.4 s across; the WAV files beside them.
    Sheet s;
    s.cols = 1;
    std::vector<std::pair<const char*, eng::SoundBuffer>> sounds{{"click", art::clickSound()},
                                                                 {"thud0", art::thudSound(0)},
                                                                 {"thud1", art::thudSound(1)},
                                                                 {"crack", art::crackSound()}};
    for (auto& [name, snd] : sounds) {
      const int W = 800, H = 120;
      Image w(W, H);
      for (auto& px : w.pixels) px = 0xFF2A2230;
      for (int x = 0; x < W; ++x) {
        // 0.4 s of samples is shared over 800 columns. Multiplying before dividing makes each
        // column's b equal the next one's a, so no sample is skipped or counted twice.
        const size_t a = static_cast<size_t>(x) * art::kSoundRate * 4 / 10 / W,
                     b = static_cast<size_t>(x + 1) * art::kSoundRate * 4 / 10 / W;
        // Starting both at zero makes every bar touch the centre line, and columns past the end of
        // the sound draw as a flat line.
        float lo = 0, hi = 0;
        for (size_t i = a; i < b && i < snd.samples.size(); ++i) {
          lo = std::min(lo, snd.samples[i]);
          hi = std::max(hi, snd.samples[i]);
        }
        // Loud is up: hi = 0.5 starts the bar at row 30 of 120. lo = -1 gives row 120, one past
        // the image, which the bounds test drops.
        for (int y = static_cast<int>((0.5f - hi * 0.5f) * H); y <= static_cast<int>((0.5f - lo * 0.5f) * H);
             ++y)
          if (y >= 0 && y < H) w.at(x, y) = 0xFF7AE0FF;
        // OR brightens the centre line without hiding what is under it: the background 0xFF2A2230
        // turns into 0xFF7A7270.
        w.at(x, H / 2) |= 0xFF505050;
      }
      s.add(std::move(w));
      writeWav((dir / (std::string(name) + ".wav")).string(), snd);
    }
    ok &= s.write((dir / "sounds.png").string());
  }
  // Runs once the sheets are written and only prints; the exit status depends on the sheets alone.
  timeEverything();
  return ok ? 0 : 1;
}
