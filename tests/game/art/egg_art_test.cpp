#include "game/art/egg_art.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <ostream>
#include <thread>
#include <vector>

namespace {

using game::art::EggLook;
using game::art::eggLookFor;
using game::art::eggSprite;
using game::art::eggSprites;

// Pixels of `img` that differ from `whole` (the uncracked stage).
std::vector<bool> changed(const eng::Image& whole, const eng::Image& img) {
  std::vector<bool> out(img.pixels.size());
  for (size_t i = 0; i < img.pixels.size(); ++i) out[i] = img.pixels[i] != whole.pixels[i];
  return out;
}

int count(const std::vector<bool>& v) {
  int n = 0;
  for (bool b : v) n += b ? 1 : 0;
  return n;
}

struct CrackCase {
  int look, stages, ppu;
};

void PrintTo(const CrackCase& c, std::ostream* os) {
  *os << "look " << c.look << ", " << c.stages << " stages, ppu " << c.ppu;
}

class EggCracks : public ::testing::TestWithParam<CrackCase> {};

TEST_P(EggCracks, EachStageKeepsTheCracksOfThePreviousOneAndAddsMore) {
  const CrackCase c = GetParam();
  const EggLook look = eggLookFor(c.look);
  const std::vector<eng::Image> stages = eggSprites(look, c.stages, c.ppu);
  ASSERT_EQ(static_cast<int>(stages.size()), c.stages);
  std::vector<bool> prev(stages[0].pixels.size(), false);
  int prevCount = 0;
  for (int k = 1; k < c.stages; ++k) {
    const std::vector<bool> now = changed(stages[0], stages[static_cast<size_t>(k)]);
    for (size_t i = 0; i < now.size(); ++i)
      ASSERT_TRUE(!prev[i] || now[i])
          << "stage " << k << " lost a crack pixel of stage " << k - 1 << " at " << i;
    const int n = count(now);
    EXPECT_GT(n, prevCount) << "stage " << k << " shows no new crack";
    prev = now;
    prevCount = n;
  }
  // The one-by-one call paints the same pictures, and is deterministic.
  for (int k = 0; k < c.stages; ++k)
    EXPECT_EQ(eggSprite(look, k, c.stages, c.ppu).pixels, stages[static_cast<size_t>(k)].pixels);
  // Stages past the last show the last (the egg at zero life).
  EXPECT_EQ(eggSprite(look, c.stages, c.stages, c.ppu).pixels, stages.back().pixels);
}

INSTANTIATE_TEST_SUITE_P(Looks, EggCracks,
                         ::testing::Values(CrackCase{0, 4, 64}, CrackCase{0, 5, 64}, CrackCase{5, 4, 48},
                                           CrackCase{9, 6, 64}, CrackCase{19, 5, 32}, CrackCase{22, 5, 64},
                                           CrackCase{25, 4, 96}));

class EggShape : public ::testing::TestWithParam<int> {};

TEST_P(EggShape, IsAnUprightOpaqueEggCentredInItsSprite) {
  const int ppu = GetParam();
  for (int index : {0, 19, 22}) {  // plain, top hat, crown
    const eng::Image img = eggSprite(eggLookFor(index), 0, 4, ppu);
    ASSERT_EQ(img.width, static_cast<int>(std::lround(1.25f * static_cast<float>(ppu))));
    ASSERT_EQ(img.height, static_cast<int>(std::lround(1.6f * static_cast<float>(ppu))));
    EXPECT_EQ(img.width, game::art::eggSpriteSize(ppu).width) << "the size promised before painting";
    EXPECT_EQ(img.height, game::art::eggSpriteSize(ppu).height);
    EXPECT_EQ(img.alpha(img.width / 2, img.height / 2), 255);
    for (auto [x, y] :
         {std::pair{0, 0}, {img.width - 1, 0}, {0, img.height - 1}, {img.width - 1, img.height - 1}})
      EXPECT_EQ(img.alpha(x, y), 0) << "corner " << x << "," << y;
    // 1.0 × 1.3 units: opaque across the middle rows, and the egg's top and bottom where stated.
    auto opaqueWidth = [&](float unitsFromCentre) {
      const int y =
          static_cast<int>(static_cast<float>(img.height) * 0.5f - unitsFromCentre * static_cast<float>(ppu));
      int n = 0;
      for (int x = 0; x < img.width; ++x) n += img.alpha(x, y) > 127 ? 1 : 0;
      return static_cast<float>(n) / static_cast<float>(ppu);
    };
    EXPECT_NEAR(opaqueWidth(-0.15f), 1.0f, 0.08f);  // the widest row is below the centre
    EXPECT_GT(opaqueWidth(-0.45f), opaqueWidth(0.45f) + 0.1f) << "wider at the bottom";
    EXPECT_EQ(opaqueWidth(-0.7f), 0.0f);  // below the bottom of the egg
  }
}

INSTANTIATE_TEST_SUITE_P(Resolutions, EggShape, ::testing::Values(32, 64, 100));

TEST(EggLooks, AreClearlyDistinctAndKeepTheirNamedRoles) {
  constexpr int kPpu = 32;
  std::vector<eng::Image> sprites;
  for (int i = 0; i < game::art::kEggLookCount; ++i) sprites.push_back(eggSprite(eggLookFor(i), 0, 4, kPpu));
  for (int a = 0; a < game::art::kEggLookCount; ++a) {
    for (int b = a + 1; b < game::art::kEggLookCount; ++b) {
      EXPECT_FALSE(eggLookFor(a) == eggLookFor(b)) << a << " and " << b;
      // Mean colour distance over the egg: a recolour of a few pixels is not a different look.
      double sum = 0;
      int n = 0;
      for (size_t i = 0; i < sprites[0].pixels.size(); ++i) {
        const eng::Color p = eng::Image::unpack(sprites[static_cast<size_t>(a)].pixels[i]);
        const eng::Color q = eng::Image::unpack(sprites[static_cast<size_t>(b)].pixels[i]);
        if (p.a < 0.5f && q.a < 0.5f) continue;
        sum += std::fabs(p.r - q.r) + std::fabs(p.g - q.g) + std::fabs(p.b - q.b) + std::fabs(p.a - q.a);
        ++n;
      }
      EXPECT_GT(sum / n, 0.08) << "looks " << a << " and " << b << " are too alike";
    }
  }
  EXPECT_EQ(eggLookFor(0).pattern, game::art::EggPattern::Plain);
  EXPECT_GT(eggLookFor(0).base.r + eggLookFor(0).base.g + eggLookFor(0).base.b, 2.6f);  // white / cream
  EXPECT_EQ(eggLookFor(22).pattern, game::art::EggPattern::Metallic);
  EXPECT_GT(eggLookFor(22).base.r, eggLookFor(22).base.b + 0.4f);  // gold
  EXPECT_EQ(eggLookFor(25).accessory, game::art::EggAccessory::Cross);
  EXPECT_TRUE(eggLookFor(26) == eggLookFor(0));  // wraps round
}

TEST(EggBits, ShellPiecesDifferAndTheSplatLiesOnItsPivot) {
  const EggLook look = eggLookFor(3);
  for (int v = 0; v < game::art::kShellPieceVariants; ++v) {
    const eng::Image a = game::art::shellPiece(look, v);
    EXPECT_EQ(a.width, game::art::shellPieceSize().width);
    EXPECT_EQ(a.height, game::art::shellPieceSize().height);
    EXPECT_EQ(a.alpha(a.width / 2, a.height / 2), 255);
    EXPECT_EQ(a.alpha(0, 0), 0);
    for (int w = v + 1; w < game::art::kShellPieceVariants; ++w)
      EXPECT_NE(a.pixels, game::art::shellPiece(look, w).pixels);
  }
  const eng::Image splat = game::art::yolkSplat(64);
  EXPECT_EQ(splat.width, 102);
  EXPECT_EQ(splat.height, 35);
  EXPECT_GT(splat.alpha(splat.width / 2, splat.height - 1), 200);  // the bottom centre touches the ground
  EXPECT_EQ(splat.alpha(splat.width / 2, 0), 0);
}

}  // namespace

namespace {

// Eggs are painted on the picture helpers beside the main thread's own (a run's egg on a helper, a
// parachute egg on the main thread): each thread must get its own egg, whatever the other paints.
TEST(EggPainting, TwoThreadsPaintingDifferentEggsEachGetTheirOwn) {
  constexpr int kPpu = 40;
  const eng::Image first = eggSprite(eggLookFor(1), 0, 4, kPpu),
                   second = eggSprite(eggLookFor(2), 2, 4, kPpu);
  ASSERT_NE(first.pixels, second.pixels);
  std::atomic<int> wrong{0};
  auto paint = [&](int egg, int stage, const eng::Image& expected) {
    for (int i = 0; i < 40; ++i)
      if (eggSprite(eggLookFor(egg), stage, 4, kPpu).pixels != expected.pixels) ++wrong;
  };
  std::thread a(paint, 1, 0, std::cref(first)), b(paint, 2, 2, std::cref(second));
  a.join();
  b.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
