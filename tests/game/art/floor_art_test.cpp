#include "game/art/floor_art.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>

namespace {

using game::art::floorPiece;
using game::art::floorStyleFor;

float distance(eng::Color a, eng::Color b) {
  return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
}

eng::Color meanOfRow(const eng::Image& img, int y) {
  eng::Color m{0, 0, 0, 0};
  for (int x = 0; x < img.width; ++x) {
    const eng::Color c = eng::Image::unpack(img.at(x, y));
    m.r += c.r;
    m.g += c.g;
    m.b += c.b;
    m.a += c.a;
  }
  const float n = static_cast<float>(img.width);
  return {m.r / n, m.g / n, m.b / n, m.a / n};
}

struct Size {
  float length, thickness;
  int ppu;
};

void PrintTo(const Size& s, std::ostream* os) {
  *os << s.length << " x " << s.thickness << " at ppu " << s.ppu;
}

class FloorPieces : public ::testing::TestWithParam<Size> {};

TEST_P(FloorPieces, AreSolidPlanksWithTheSurfaceOnTop) {
  const Size sz = GetParam();
  for (int zone = 0; zone < game::art::kZoneCount; ++zone) {
    for (int variant = 0; variant < game::art::kFloorVariants; ++variant) {
      SCOPED_TRACE(testing::Message() << "zone " << zone << " variant " << variant);
      const game::art::FloorStyle st = floorStyleFor(zone, variant);
      EXPECT_EQ(st.damaging, variant == 2);
      const eng::Image img = floorPiece(st, sz.length, sz.thickness, sz.ppu);
      ASSERT_EQ(img.width, static_cast<int>(std::lround(sz.length * static_cast<float>(sz.ppu))));
      ASSERT_EQ(img.height, static_cast<int>(std::lround(sz.thickness * static_cast<float>(sz.ppu))));
      // Solid everywhere, so that pieces joined end to end leave no gap.
      for (std::uint32_t p : img.pixels) ASSERT_EQ(p >> 24, 255u);
      // The top row (the pivot's row) is the surface, the bottom row the earth.
      const eng::Color top = meanOfRow(img, 0), bottom = meanOfRow(img, img.height - 1);
      EXPECT_LT(distance(top, st.top), distance(top, st.body));
      EXPECT_LT(distance(top, st.top), 0.5f);
      // Ground drawn below the piece in floorBottomColour meets it without a seam (the
      // candy zone's cake is layered, its bottom row may be cream or jam).
      if (st.edge != game::art::FloorEdge::Candy) {
        EXPECT_LT(distance(bottom, st.body), distance(bottom, st.top));
        EXPECT_LT(distance(bottom, game::art::floorBottomColour(st)), 0.12f);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, FloorPieces,
                         ::testing::Values(Size{4.0f, 1.5f, 64}, Size{10.0f, 2.0f, 32},
                                           Size{2.5f, 1.0f, 48}));

TEST(FloorStyles, DamagingGroundLooksClearlyDifferentFromTheZonesOrdinaryGround) {
  for (int zone = 0; zone < game::art::kZoneCount; ++zone) {
    const eng::Image plain = floorPiece(floorStyleFor(zone, 0), 4.0f, 1.0f, 32);
    const eng::Image hot = floorPiece(floorStyleFor(zone, 2), 4.0f, 1.0f, 32);
    // Compare the surface band, where the egg rolls and the player looks.
    double sum = 0;
    int n = 0, glowing = 0;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < plain.width; ++x) {
        const eng::Color a = eng::Image::unpack(plain.at(x, y)), b = eng::Image::unpack(hot.at(x, y));
        sum += distance(a, b);
        ++n;
        glowing += (b.r > 0.7f && b.r > b.b + 0.35f) ? 1 : 0;
      }
    EXPECT_GT(sum / n, 0.3) << "zone " << zone;
    EXPECT_GT(glowing, n / 10) << "zone " << zone << ": the damaging band should glow red-orange";
  }
  EXPECT_EQ(floorStyleFor(3, 0),
            floorStyleFor(3 + game::art::kZoneCount, game::art::kFloorVariants));  // both wrap
  EXPECT_FALSE(floorStyleFor(0, 0) == floorStyleFor(0, 1));
}

// The course joins pieces of a zone's two ordinary looks end to end: below the surface band their
// earth must carry on across the joint, or every such joint shows as a straight cut through the
// ground down to the bottom of the screen.
TEST(FloorStyles, AZonesTwoOrdinaryLooksJoinWithoutACutThroughTheEarth) {
  for (int zone = 0; zone < game::art::kZoneCount; ++zone) {
    SCOPED_TRACE(testing::Message() << "zone " << zone);
    const game::art::FloorStyle a = floorStyleFor(zone, 0), b = floorStyleFor(zone, 1);
    const eng::Image left = floorPiece(a, 4.0f, 3.0f, 32), right = floorPiece(b, 4.0f, 3.0f, 32);
    // The earth's colour in the mean over the rows from well below the deeper band to the bottom, over the
    // last columns of the one piece and the first of the other (pebbles, stones and cracks are each
    // piece's own and need not meet).
    const int from = static_cast<int>(std::max(a.bandUnits, b.bandUnits) * 32) + 8;
    double l[3] = {0, 0, 0}, r[3] = {0, 0, 0};
    for (int y = from; y < left.height; ++y)
      for (int k = 0; k < 24; ++k) {
        const eng::Color pl = eng::Image::unpack(left.at(left.width - 1 - k, y));
        const eng::Color pr = eng::Image::unpack(right.at(k, y));
        l[0] += pl.r, l[1] += pl.g, l[2] += pl.b, r[0] += pr.r, r[1] += pr.g, r[2] += pr.b;
      }
    const double n = 24.0 * (left.height - from);
    const double worst = std::max({std::abs(l[0] - r[0]), std::abs(l[1] - r[1]), std::abs(l[2] - r[2])}) / n;
    EXPECT_LT(worst, 0.03) << "the earth changes colour across the joint";
  }
}

}  // namespace
