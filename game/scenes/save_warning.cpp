#include "game/scenes/save_warning.h"

#include <string>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/store/prefs.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/scenes/ui_kit.h"

namespace game {

namespace {

class SaveWarning : public eng::Component {
 public:
  eng::SceneObject* strip = nullptr;
  eng::UIText* label = nullptr;

  void start() override { refresh(); }
  void update() override { refresh(); }

 private:
  void refresh() {
    if (!label || !strip || !eng::Prefs::hasCurrent()) return;
    const eng::Prefs& p = eng::Prefs::current();
    // Compared, not rebuilt, each frame: the text changes only when the store's state does.
    const std::string& why = !p.notSavedReason().empty() ? p.notSavedReason() : p.lastFailure();
    if (why == shown_) return;
    shown_ = why;
    label->text = why.empty() ? std::string() : "Progress will not be saved: " + why;
    strip->setActive(!why.empty());
  }
  std::string shown_;
};

}  // namespace

void addSaveWarning(eng::SceneObject& canvas) {
  // The holder stays active so that it keeps watching; the strip under it shows only when needed.
  auto& holder = ui::panel(canvas, "SaveWarning", {0.5f, 0}, {0, 34}, {1240, 48}, {0, 0, 0, 0});
  holder.get<eng::UIImage>()->catchesTouches = false;
  auto& strip = ui::panel(holder, "Strip", {0.5f, 0.5f}, {0, 0}, {1240, 48}, {0.12f, 0.05f, 0.05f, 0.85f});
  strip.get<eng::UIImage>()->catchesTouches = false;
  auto& t = ui::text(strip, "Text", "", {0.5f, 0.5f}, {0, 0}, {1220, 44}, 24);
  t.color = {1, 0.85f, 0.35f, 1};
  t.bold = true;
  auto& w = holder.add<SaveWarning>();
  w.strip = &strip;
  w.label = &t;
  strip.setActive(false);
}

}  // namespace game
