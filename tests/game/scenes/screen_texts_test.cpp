// Every text of every screen can be read against what it is drawn on: the UI kit's texts are white
// unless told otherwise, and white on a cream card or a white box cannot be read at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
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

bool isPicture(const eng::UIImage& img) {
  return img.sprite.valid() || dynamic_cast<const game::ui::LazyPicture*>(&img);
}

bool contains(const eng::Rect& r, eng::Vec2 p) {
  return p.x >= r.x && p.x <= r.x + r.w && p.y >= r.y && p.y <= r.y + r.h;
}

/// What each text of a canvas is drawn on, in drawing order (parents before children, children in
/// order): the last (nearly) opaque image drawn before it that covers its middle, counting its own
/// ancestors and whatever else shows. Nullptr when that is a picture (its colour only tints it) or
/// nothing, the world.
struct Walk {
  struct Drawn {
    const eng::UIImage* img;
    eng::Rect rect;
  };
  std::vector<Drawn> drawn;  // opaque images so far, in order
  std::vector<std::pair<const eng::Component*, const eng::UIImage*>> texts;

  void visit(const eng::SceneObject& o, bool shown, std::vector<const eng::SceneObject*>& line) {
    const eng::Rect r = o.get<eng::RectTransform>() ? o.get<eng::RectTransform>()->rect() : eng::Rect{};
    if (const auto* img = o.get<eng::UIImage>(); img && img->color.a >= 0.9f) drawn.push_back({img, r});
    for (const auto& c : o.components())
      if (dynamic_cast<const eng::UIText*>(c.get()) || dynamic_cast<const eng::InputField*>(c.get()))
        texts.push_back({c.get(), under(o, r, shown, line)});
    line.push_back(&o);
    for (int i = 0; i < o.childCount(); ++i) {
      const eng::SceneObject& ch = o.child(i);
      visit(ch, shown && ch.activeSelf(), line);
    }
    line.pop_back();
  }
  const eng::UIImage* under(const eng::SceneObject& o, const eng::Rect& r, bool shown,
                            const std::vector<const eng::SceneObject*>& line) const {
    const eng::Vec2 mid{r.x + r.w / 2, r.y + r.h / 2};
    for (auto it = drawn.rbegin(); it != drawn.rend(); ++it) {
      const eng::SceneObject& owner = it->img->object();
      const bool ancestor = &owner == &o || std::find(line.begin(), line.end(), &owner) != line.end();
      // A hidden text is judged on its own panel; a shown one on whatever shows under it.
      if (!ancestor && (!shown || !owner.activeInHierarchy() || !contains(it->rect, mid))) continue;
      return isPicture(*it->img) ? nullptr : it->img;
    }
    return nullptr;
  }
};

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
        const auto* canvas = dynamic_cast<const eng::Canvas*>(c);
        if (!canvas) continue;
        Walk walk;
        std::vector<const eng::SceneObject*> line;
        walk.visit(canvas->object(), canvas->object().activeInHierarchy(), line);
        for (auto [text, under] : walk.texts) {
          // Texts over the world or over strong faces (white on green, say) are judged elsewhere; a
          // light panel is where a white text disappears.
          if (!under || luminance(under->color) < 0.5f) continue;
          const auto* t = dynamic_cast<const eng::UIText*>(text);
          const eng::Color ink = t ? t->color : dynamic_cast<const eng::InputField*>(text)->textColor;
          EXPECT_GE(contrast(ink, under->color), 3.0f) << pathOf(text->object());
        }
      }
    }));
  }
}

}  // namespace
