#include "game/scenes/ui_kit.h"

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"

namespace game::ui {

namespace {
eng::SceneObject& placed(eng::SceneObject& parent, const std::string& name, eng::Vec2 anchor, eng::Vec2 pos,
                         eng::Vec2 size) {
  auto& o = parent.engine().create(name, &parent);
  o.add<eng::RectTransform>(anchor, anchor, pos, size);
  return o;
}
}  // namespace

eng::SceneObject& canvas(const std::string& name, int sortOrder) {
  auto& o = eng::engine().create(name);
  o.add<eng::Canvas>().sortOrder = sortOrder;
  return o;
}

eng::SceneObject& panel(eng::SceneObject& parent, const std::string& name, eng::Vec2 anchor, eng::Vec2 pos,
                        eng::Vec2 size, eng::Color colour) {
  auto& o = placed(parent, name, anchor, pos, size);
  o.add<eng::UIImage>(colour);
  return o;
}

eng::SceneObject& fullPanel(eng::SceneObject& parent, const std::string& name, eng::Color colour) {
  auto& o = parent.engine().create(name, &parent);
  o.add<eng::RectTransform>().stretch();
  o.add<eng::UIImage>(colour);
  return o;
}

eng::UIText& text(eng::SceneObject& parent, const std::string& name, const std::string& s, eng::Vec2 anchor,
                  eng::Vec2 pos, eng::Vec2 size, float fontSize) {
  auto& o = placed(parent, name, anchor, pos, size);
  return o.add<eng::UIText>(s, fontSize);
}

eng::Button& button(eng::SceneObject& parent, const std::string& name, const std::string& label,
                    eng::Vec2 anchor, eng::Vec2 pos, eng::Vec2 size, std::function<void()> onClick,
                    eng::Color colour) {
  auto& o = placed(parent, name, anchor, pos, size);
  o.add<eng::UIImage>(colour);
  auto& b = o.add<eng::Button>(std::move(onClick));
  auto& t = text(o, "Label", label, {0.5f, 0.5f}, {0, 0}, size, size.y * 0.5f);
  t.color = {0.2f, 0.12f, 0.05f, 1};
  t.bold = true;
  return b;
}

}  // namespace game::ui
