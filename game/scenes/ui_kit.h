#pragma once
#include <functional>
#include <string>

#include "engine/core/math.h"

namespace eng {
class SceneObject;
class UIText;
class Button;
}  // namespace eng

namespace game::ui {

/// Small builders for the menus of the scenes: every piece gets a RectTransform anchored at
/// `anchor` of its parent, placed `pos` from it with size `size` (canvas reference units).

/// A canvas root object.
eng::SceneObject& canvas(const std::string& name, int sortOrder = 0);
/// A plain coloured panel.
eng::SceneObject& panel(eng::SceneObject& parent, const std::string& name, eng::Vec2 anchor, eng::Vec2 pos,
                        eng::Vec2 size, eng::Color colour);
/// A panel that fills its parent.
eng::SceneObject& fullPanel(eng::SceneObject& parent, const std::string& name, eng::Color colour);
/// A text.
eng::UIText& text(eng::SceneObject& parent, const std::string& name, const std::string& s, eng::Vec2 anchor,
                  eng::Vec2 pos, eng::Vec2 size, float fontSize = 32);
/// A button with a label child.
eng::Button& button(eng::SceneObject& parent, const std::string& name, const std::string& label,
                    eng::Vec2 anchor, eng::Vec2 pos, eng::Vec2 size, std::function<void()> onClick,
                    eng::Color colour = {0.98f, 0.84f, 0.35f, 1});

}  // namespace game::ui
