/*
 * Draws one UIImage into an offscreen frame and reads single pixels back, to check which part of
 * it a fill method, origin and amount leave visible. The test builds the image on the fixture's
 * canvas from the case's settings, steps the engine once, captures the frame and compares each
 * probe with the fill colour or with black. Plain coloured images and sprites both take this path.
 */
#include "engine/ui/ui_image.h"

#include <gtest/gtest.h>

#include "engine/render/renderer.h"
#include "ui_fixture.h"

namespace {

// Packed with alpha in the top byte and red in the lowest, the same layout as the captured pixels,
// which are compared for exact equality.
constexpr std::uint32_t kRed = 0xFF0000FFu, kBlack = 0xFF000000u, kGreen = 0xFF00FF00u;

struct Probe {
  int x, y;  // output pixel
  bool filled;
};

struct FillCase {
  const char* what;
  eng::FillMethod method;
  int origin;
  float amount;
  bool sprite;
  std::vector<Probe> probes;
};

// gtest finds this by the argument's type and shows the case's name in place of raw bytes.
void PrintTo(const FillCase& c, std::ostream* os) { *os << c.what; }

class Fill : public uitest::UITest, public ::testing::WithParamInterface<FillCase> {};

// A 640x360 offscreen frame (half the reference size) with no camera: black but for a 200x200
// image in the middle, which covers output pixels 270..369 by 130..229.
TEST_P(Fill, OnlyTheFilledFractionIsDrawn) {
  const FillCase& c = GetParam();
  ASSERT_TRUE(e.system<eng::Renderer>().open({.windowed = false, .width = 640, .height = 360}));
  eng::SceneObject& o = box("cover", 640, 360, 200, 200);
  auto& img = o.add<eng::UIImage>(eng::Color{1, 0, 0, 1});
  img.fillMethod = c.method;
  img.fillOrigin = c.origin;
  img.fillAmount = c.amount;
  // The picture is one flat green, so stretching 8x8 over 100x100 pixels cannot change its colour,
  // and the white tint replaces the red set above, which would spoil it.
  if (c.sprite) {
    eng::Image pic(8, 8);
    for (auto& p : pic.pixels) p = kGreen;
    img.sprite = eng::Sprite::fromImage(std::move(pic));
    img.color = {1, 1, 1, 1};
  }
  e.activate(o);
  // This step draws the frame that capture reads, so the image must be set up and active before
  // it.
  step();
  const eng::Image frame = e.system<eng::Renderer>().capture();
  ASSERT_FALSE(frame.empty());
  const std::uint32_t on = c.sprite ? kGreen : kRed;
  for (const Probe& p : c.probes)
    EXPECT_EQ(frame.at(p.x, p.y), p.filled ? on : kBlack) << "at " << p.x << "," << p.y;
}

// Origin 0 fills from the bottom or the left, 1 from the top for a vertical fill. The image is 100
// pixels a side, so a quarter from the bottom covers rows 205..229: 208 is filled, 200 is not. A
// radial fill turns clockwise from the top about (320, 180): a quarter is the top right, a half
// the whole right side. Probes stay a few pixels away from the cut.
INSTANTIATE_TEST_SUITE_P(
    Cases, Fill,
    ::testing::Values(FillCase{"no fill method ignores the amount",
                               eng::FillMethod::None,
                               0,
                               0.25f,
                               false,
                               {{275, 135, true}, {365, 225, true}}},
                      FillCase{"vertical from the bottom",
                               eng::FillMethod::Vertical,
                               0,
                               0.25f,
                               false,
                               {{320, 225, true}, {320, 208, true}, {320, 200, false}, {320, 135, false}}},
                      FillCase{"vertical from the top",
                               eng::FillMethod::Vertical,
                               1,
                               0.25f,
                               false,
                               {{320, 135, true}, {320, 160, false}}},
                      FillCase{"horizontal from the left",
                               eng::FillMethod::Horizontal,
                               0,
                               0.5f,
                               false,
                               {{280, 180, true}, {315, 180, true}, {325, 180, false}, {360, 180, false}}},
                      FillCase{"radial quarter: the top-right",
                               eng::FillMethod::Radial360,
                               0,
                               0.25f,
                               false,
                               {{345, 155, true}, {295, 155, false}, {345, 205, false}, {295, 205, false}}},
                      FillCase{"radial three quarters: all but the top-left",
                               eng::FillMethod::Radial360,
                               0,
                               0.75f,
                               false,
                               {{345, 155, true}, {345, 205, true}, {295, 205, true}, {295, 155, false}}},
                      FillCase{
                          "empty draws nothing", eng::FillMethod::Vertical, 0, 0, false, {{320, 225, false}}},
                      FillCase{"a sprite is cut the same way",
                               eng::FillMethod::Vertical,
                               0,
                               0.5f,
                               true,
                               {{320, 225, true}, {320, 135, false}}},
                      FillCase{"a radial sprite",
                               eng::FillMethod::Radial360,
                               0,
                               0.5f,
                               true,
                               {{345, 155, true}, {345, 205, true}, {295, 180, false}}}));

}  // namespace
