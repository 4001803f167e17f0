// Scenery, effects and icons: each picture has its documented size, something drawn where its
// pivot says it is, and a clear background round it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>

#include "game/art/effects_art.h"
#include "game/art/icon_art.h"
#include "game/art/scenery_art.h"
#include "game/art/ui_art.h"

namespace {

// Rounds instead of cutting off: a width of 96 pixels stored as 1.5 units may come back as
// 95.9999, which a plain cast would turn into 95.
int px(float units, int ppu) { return static_cast<int>(std::lround(units * static_cast<float>(ppu))); }

// Says which pixel must be drawn: the middle of the picture, of its bottom row or of its top row
// (row 0).
enum class Pivot { Centre, BottomCentre, TopCentre, Ring };

// Width and height are the exact pixels expected. The picture is made by a function, so it is
// painted inside its own test and not while the list is built.
struct PictureCase {
  std::string name;
  std::function<eng::Image()> make;
  int width, height;
  Pivot pivot;  // Ring: a bubble or burst, drawn round its centre rather than on it
  bool clearCorners = true;
};

class Pictures : public ::testing::TestWithParam<PictureCase> {};

TEST_P(Pictures, HaveTheirSizeAndSomethingAtThePivot) {
  const PictureCase& c = GetParam();
  const eng::Image img = c.make();
  // Stops here on a wrong size, because the pixel reads below count on it: an empty picture would
  // be read at column -1.
  ASSERT_EQ(img.width, c.width);
  ASSERT_EQ(img.height, c.height);
  const int cx = img.width / 2;
  switch (c.pivot) {
    case Pivot::Centre:
      EXPECT_GT(img.alpha(cx, img.height / 2), 100);
      break;
    case Pivot::BottomCentre:
      EXPECT_GT(img.alpha(cx, img.height - 1), 100);
      break;
    case Pivot::TopCentre:
      EXPECT_GT(img.alpha(cx, 0), 100);
      break;
    // The line through the centre must cross something strong while the centre itself stays faint,
    // so a filled disc fails and so does an empty picture.
    case Pivot::Ring: {
      int best = 0;  // the strongest alpha on the horizontal line through the centre
      for (int x = 0; x < img.width; ++x)
        best = std::max(best, static_cast<int>(img.alpha(x, img.height / 2)));
      EXPECT_GT(best, 100);
      EXPECT_LT(img.alpha(cx, img.height / 2), 100);
      break;
    }
  }
  // Only the two top corners are looked at, so a picture standing on its bottom row may fill the
  // lower ones.
  if (c.clearCorners) {
    EXPECT_EQ(img.alpha(0, 0), 0);
    EXPECT_EQ(img.alpha(img.width - 1, 0), 0);
  }
}

// Runs while gtest registers the tests, before the first of them starts.
std::vector<PictureCase> effectCases() {
  using namespace game::art;
  std::vector<PictureCase> v;
  // The lambdas in these loops capture their counters by value: they are called long after the
  // loops have ended.
  for (int i = 0; i < kSpikeVariants; ++i)
    v.push_back({"spike" + std::to_string(i), [i] { return spikeBall(i, 64); }, 64, 64, Pivot::Centre});
  for (int i = 0; i < kPuffVariants; ++i) {
    v.push_back({"puff" + std::to_string(i), [i] { return cloudPuff(false, i, 64); }, 96, 64, Pivot::Centre});
    v.push_back({"storm" + std::to_string(i), [i] { return cloudPuff(true, i, 64); }, 96, 64, Pivot::Centre});
  }
  for (int i = 0; i < kMistVariants; ++i)
    v.push_back({"mist" + std::to_string(i), [i] { return mist(i, 32); }, 192, 48, Pivot::Centre});
  for (int i = 0; i < kBirdFrames; ++i)
    v.push_back({"bird" + std::to_string(i), [i] { return bird(i, 64); }, 45, 38, Pivot::Centre});
  for (int i = 0; i < kJetFrames; ++i)
    v.push_back(
        {"jet" + std::to_string(i), [i] { return jetFlame(i, 64); }, 32, 58, Pivot::TopCentre, false});
  v.push_back({"yolk", [] { return yolkPickup(64); }, 45, 51, Pivot::Centre});
  v.push_back({"parachute", [] { return parachuteCanopy(64); }, 115, 102, Pivot::BottomCentre});
  v.push_back({"shield", [] { return shieldBubble(64); }, 115, 115, Pivot::Ring});
  v.push_back({"heal", [] { return healSparkle(64); }, 45, 45, Pivot::Centre});
  v.push_back({"boost", [] { return boostBurst(100); }, 160, 160, Pivot::Ring});
  v.push_back({"particle", [] { return softParticle(32); }, 32, 32, Pivot::Centre});
  // The corners of a 1x1 picture are its centre, which has to be opaque, so the corner check must
  // be off.
  v.push_back({"pixel", [] { return whitePixel(); }, 1, 1, Pivot::Centre, false});
  for (int i = 0; i < kIconCount; ++i)
    v.push_back({std::string("icon_") + std::to_string(i), [i] { return iconSprite(static_cast<Icon>(i)); },
                 96, 96, Pivot::Centre});
  for (int z = 0; z < kZoneCount; ++z)
    for (int k = 0; k < sceneryCount(z); ++k) {
      // Painted once here just to learn the item's stated size, and again in the test, which
      // thereby checks that the stated units match the painted pixels.
      const SceneryItem it = sceneryFor(z, k, 64);
      v.push_back({std::string(zoneName(z)) + "_" + std::to_string(k),
                   [z, k] { return sceneryFor(z, k, 64).image; }, px(it.widthUnits, 64),
                   px(it.heightUnits, 64), Pivot::BottomCentre});
    }
  return v;
}

void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }

// gtest accepts only letters, digits and underscores in a test name, so other characters become
// underscores. Names must still differ after that. The cast is needed because isalnum is undefined
// for negative char values.
INSTANTIATE_TEST_SUITE_P(All, Pictures, ::testing::ValuesIn(effectCases()), [](const auto& info) {
  std::string n = info.param.name;
  for (char& ch : n)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
});

TEST(Scenery, EveryZoneHasAtLeastThreeDifferentItemsSizedAsTheySay) {
  for (int z = 0; z < game::art::kZoneCount; ++z) {
    ASSERT_GE(game::art::sceneryCount(z), 3) << game::art::zoneName(z);
    for (int k = 0; k < game::art::sceneryCount(z); ++k) {
      const game::art::SceneryItem a = game::art::sceneryFor(z, k, 40);
      EXPECT_NEAR(a.widthUnits * 40, static_cast<float>(a.image.width), 1e-3f);
      EXPECT_NEAR(a.heightUnits * 40, static_cast<float>(a.image.height), 1e-3f);
      EXPECT_GE(a.heightUnits, 0.5f);
      // Compares the text of the names, not the pointers. Only the name is read from the second
      // item, so a tiny 8 pixels per unit will do.
      for (int j = k + 1; j < game::art::sceneryCount(z); ++j)
        EXPECT_STRNE(a.name, game::art::sceneryFor(z, j, 8).name);
    }
  }
}

// A process that draws nothing stands its scenery on the ground from the shape alone: it must be
// the painted picture's, foot and all, for every kind.
TEST(Scenery, ShapeWithoutPaintingIsThePaintedPictures) {
  // Two resolutions, so that sizes which round differently at each are covered.
  for (int ppu : {64, 40})
    for (int z = 0; z < game::art::kZoneCount; ++z)
      for (int k = 0; k < game::art::sceneryCount(z); ++k) {
        const game::art::SceneryItem painted = game::art::sceneryFor(z, k, ppu);
        const game::art::SceneryShape shape = game::art::sceneryShapeFor(z, k, ppu);
        const float foot = game::art::footHalfWidth(painted.image, ppu);
        EXPECT_EQ(shape.width, painted.image.width) << painted.name << " at " << ppu;
        EXPECT_EQ(shape.height, painted.image.height) << painted.name << " at " << ppu;
        // Exact equality on floats: both ways of finding the foot must end in the same value, not
        // merely a close one.
        EXPECT_EQ(shape.footHalfWidth, foot)
            << painted.name << " at " << ppu << ": painted foot " << foot * static_cast<float>(ppu) << " px";
        // Guards against two zeros agreeing: 0.02 units is 1.28 pixels at 64 per unit and 0.8 at
        // 40.
        EXPECT_GT(foot, 0.02f) << painted.name << " at " << ppu;
      }
}

// Skill k must show the icon whose enum value is k, so the skill icons have to stay first in Icon
// and in skill order. Putting another icon ahead of them shifts the pictures and fails here.
TEST(Icons, SkillIconsFollowTheSkillNumbers) {
  for (int k = 0; k < game::art::kSkillIconCount; ++k)
    EXPECT_EQ(game::art::skillIcon(k, 48).pixels,
              game::art::iconSprite(static_cast<game::art::Icon>(k), 48).pixels);
  EXPECT_STREQ(game::art::iconName(game::art::Icon::Boost), "boost");
  EXPECT_STREQ(game::art::iconName(game::art::Icon::Gravity), "gravity");
}

}  // namespace

namespace {

// The nine-sliced box pieces: their corners are cut from one picture, so each must be the mirror of
// the others (the shadow about both middle lines, the gloss band left to right).
TEST(BoxPieces, AreMirroredAboutTheirMiddle) {
  // One number serves as the second argument of both boxShadow and boxGloss.
  struct Case {
    int radius, lipOrBlur;
  };
  for (const Case c : {Case{2, 1}, Case{9, 3}, Case{44, 12}}) {
    const game::art::SlicedImage shadow = game::art::boxShadow(c.radius, c.lipOrBlur, 0.8f);
    const game::art::SlicedImage gloss = game::art::boxGloss(c.radius, c.lipOrBlur);
    const eng::Image& s = shadow.image;
    const eng::Image& g = gloss.image;
    int shaded = 0;
    for (int y = 0; y < s.height; ++y)
      for (int x = 0; x < s.width; ++x) {
        // In a picture 10 wide, column 2 pairs with column 7. Equality across both middle lines
        // makes all four corners agree.
        const int mx = s.width - 1 - x, my = s.height - 1 - y;
        ASSERT_EQ(s.at(x, y), s.at(mx, y)) << "shadow r" << c.radius << " at " << x << "," << y;
        ASSERT_EQ(s.at(x, y), s.at(x, my)) << "shadow r" << c.radius << " at " << x << "," << y;
        shaded += s.alpha(x, y) > 0 ? 1 : 0;
      }
    // Counts drawn gloss pixels on either side of the border: with a border of 12, rows 0..11 are
    // the top and row 12 already counts as below.
    int glossTop = 0, glossBelowBorder = 0;
    for (int y = 0; y < g.height; ++y)
      for (int x = 0; x < g.width; ++x) {
        // Left to right only, since the gloss lies along the top and has no match at the bottom.
        ASSERT_EQ(g.at(x, y), g.at(g.width - 1 - x, y)) << "gloss r" << c.radius << " at " << x << "," << y;
        (y < gloss.border ? glossTop : glossBelowBorder) += g.alpha(x, y) > 0 ? 1 : 0;
      }
    EXPECT_GT(shaded, s.width * s.height / 2) << "the shadow fills most of its picture";
    // One corner stands for all four, as the mirror checks above have already passed.
    EXPECT_EQ(s.alpha(0, 0), 0) << "but not the outermost corner";
    EXPECT_GT(glossTop, 0) << "the gloss lies along the top";
    EXPECT_EQ(glossBelowBorder, 0) << "and is gone by the end of the top border";
  }
}

}  // namespace
