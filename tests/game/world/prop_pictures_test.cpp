// The props' pictures are made before they are painted: each promises the size its painting has,
// whether it is painted on a helper (a renderer is open) or only once it is read.
#include "game/world/prop_pictures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(PropPictures, EachPromisesTheSizeItIsPaintedAt) {
  for (bool drawn : {false, true}) {
    std::vector<std::pair<std::string, eng::Sprite>> all = {{"yolk", game::props::yolkSprite(drawn)},
                                                            {"fog", game::props::cloudFogSprite(drawn)}};
    for (const eng::Sprite& s : game::props::spikeSprites()) all.emplace_back("spike", s);
    for (const eng::Sprite& s : game::props::mistSprites(drawn)) all.emplace_back("mist", s);
    for (const eng::Sprite& s : game::props::birdSprites(drawn)) all.emplace_back("bird", s);
    if (!drawn) {
      for (const auto& [name, s] : all)
        EXPECT_FALSE(s.texture->pixelsReady()) << name << " painted before read";
    }
    for (const auto& [name, s] : all) {
      ASSERT_TRUE(s.valid()) << name;
      const eng::Image& img = s.texture->image();
      EXPECT_EQ(img.width, s.width()) << name << (drawn ? ", drawn" : "");
      EXPECT_EQ(img.height, s.height()) << name << (drawn ? ", drawn" : "");
      EXPECT_FALSE(img.empty()) << name;
    }
  }
}

}  // namespace
