// Every text of every screen can be read against what it is drawn on: the UI kit's texts are white
// unless told otherwise, and white on a cream card or a white box cannot be read at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/input_field.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/scenes/ui_kit.h"
#include "support/headless.h"

namespace {

float luminance(eng::Color c) {
  auto lin = [](float v) { return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
  return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}

float contrast(eng::Color a, eng::Color b) {
  const float la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

/// The plain colour a text is drawn on: the nearest (nearly) opaque image of its own object or an
/// ancestor. Nullptr when that is a picture (its colour only tints it) or the text is over the world.
const eng::UIImage* backdropOf(const eng::SceneObject& o) {
  for (const eng::SceneObject* p = &o; p; p = p->parent())
    if (const auto* img = p->get<eng::UIImage>(); img && img->color.a >= 0.9f) {
      if (img->sprite.valid() || dynamic_cast<const game::ui::LazyPicture*>(img)) return nullptr;
      return img;
    }
  return nullptr;
}

std::string pathOf(const eng::SceneObject& o) {
  std::string s = o.name();
  for (const eng::SceneObject* p = o.parent(); p; p = p->parent()) s = p->name() + "/" + s;
  return s;
}

TEST(Screens, TextOnLightPanelsIsDarkEnoughToRead) {
  for (const char* scene : {"MainMenu", "Shop", "Stats", "Leaderboard", "OnlineScene", "GrassScene"}) {
    SCOPED_TRACE(scene);
    EXPECT_TRUE(testsupport::inFreshProcess([scene] {
      eng::setConsoleLog(false);
      testsupport::HeadlessGame g;
      g.load(scene);
      g.step(2);
      for (const eng::Component* c : g.engine().components()) {
        eng::Color ink;
        if (const auto* t = dynamic_cast<const eng::UIText*>(c))
          ink = t->color;
        else if (const auto* f = dynamic_cast<const eng::InputField*>(c))
          ink = f->textColor;
        else
          continue;
        const eng::UIImage* under = backdropOf(c->object());
        // Texts over the world or over strong faces (white on green, say) are judged elsewhere; a
        // light panel is where a white text disappears.
        if (!under || luminance(under->color) < 0.5f) continue;
        EXPECT_GE(contrast(ink, under->color), 3.0f) << pathOf(c->object());
      }
    }));
  }
}

}  // namespace
