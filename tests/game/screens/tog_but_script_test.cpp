/*
 * Clicks through a picker of seven buttons, comparing the text stored under "GoldAb" after each
 * click and the button colours at the end. Each case builds its own game, and the buttons are
 * listed in the picker before the row is activated.
 */
#include "game/screens/tog_but_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/ui_image.h"
#include "support/headless.h"

namespace {

/// A picker of seven buttons; each case clicks in order and expects the stored text after each.
TEST(togButScript, ChoosesUpToThreeAndStoresThemRising) {
  // `stored[k]` is the text after `clicks[k]`, so both lists need the same length. In the second
  // case 1, 3 and 5 fill the three places and 6 is refused; clicking 3 again releases it, and then
  // 6 fits, giving "1,5,6".
  struct Case {
    const char* what;
    std::vector<int> clicks;
    std::vector<std::string> stored;
  };
  const Case cases[] = {
      {"two, out of order", {2, 0}, {"2", "0,2"}},
      {"a fourth only after a release", {1, 3, 5, 6, 3, 6}, {"1", "1,3", "1,3,5", "1,3,5", "1,5", "1,5,6"}},
      {"releasing all stores the empty text", {4, 4}, {"4", ""}},
  };
  for (const Case& c : cases) {
    testsupport::HeadlessGame g;
    auto& row = g.engine().create("Picker");
    auto& picker = row.add<game::togButScript>();
    for (int i = 0; i < 7; ++i) {
      auto& b = g.engine().create("B" + std::to_string(i), &row);
      b.add<eng::UIImage>(eng::Color{0, 0, 0, 1});
      picker.btns.push_back(&b);
    }
    g.engine().activate(row);
    g.step();
    // The fallback text tells a key that was never written from one holding an empty choice.
    EXPECT_EQ(g.prefs().getString("GoldAb", "untouched"), "untouched") << "starting changes nothing";
    EXPECT_EQ(picker.btns[0]->get<eng::UIImage>()->color, picker.B);
    for (size_t k = 0; k < c.clicks.size(); ++k) {
      picker.click(c.clicks[k]);
      EXPECT_EQ(g.prefs().getString("GoldAb"), c.stored[k]) << c.what << ", click " << k;
    }
    for (int i = 0; i < 7; ++i)
      EXPECT_EQ(picker.btns[static_cast<size_t>(i)]->get<eng::UIImage>()->color,
                picker.isSelected(i) ? picker.A : picker.B)
          << c.what << ", button " << i;
    EXPECT_GE(g.log().countContaining("Count now at"), 1);
  }
}

}  // namespace
