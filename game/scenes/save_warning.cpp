#include "game/scenes/save_warning.h"

#include <string>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/store/prefs.h"
#include "engine/ui/ui_text.h"
#include "game/scenes/ui_kit.h"

namespace game {

namespace {

class SaveWarning : public eng::Component {
 public:
  eng::UIText* label = nullptr;

  void start() override { refresh(); }
  void update() override { refresh(); }

 private:
  void refresh() {
    if (!label || !eng::Prefs::hasCurrent()) return;
    const eng::Prefs& p = eng::Prefs::current();
    // Compared, not rebuilt, each frame: the text changes only when the store's state does.
    const std::string& why = !p.notSavedReason().empty() ? p.notSavedReason() : p.lastFailure();
    if (why == shown_) return;
    shown_ = why;
    label->text = why.empty() ? std::string() : "Progress will not be saved: " + why;
  }
  std::string shown_;
};

}  // namespace

void addSaveWarning(eng::SceneObject& canvas) {
  auto& t = ui::text(canvas, "SaveWarning", "", {0.5f, 0}, {0, 30}, {1200, 40}, 26);
  t.color = {0.85f, 0.1f, 0.1f, 1};
  t.bold = true;
  t.object().add<SaveWarning>().label = &t;
}

}  // namespace game
