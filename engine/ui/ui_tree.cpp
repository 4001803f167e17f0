/*
 * Flattens a canvas's object tree by a depth-first walk into one node list and one widget list, so
 * later walks can run over plain arrays and jump past a subtree by its end index.
 */
#include "engine/ui/ui_tree.h"

#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/widget.h"

namespace eng {

void UITree::build(SceneObject& root) {
  nodes.clear();
  widgets.clear();
  add(root);
  version = root.treeVersion();
  built = true;
}

void UITree::add(SceneObject& o) {
  // An index, not a reference, since the recursive calls push more nodes and may move the vector's
  // storage.
  const size_t index = nodes.size();
  const RectTransform* rt = o.get<Canvas>() ? nullptr : o.get<RectTransform>();
  nodes.push_back({&o, 0, rt, o.get<ScrollView>() != nullptr, static_cast<int>(widgets.size()), 0});
  for (const auto& c : o.components())
    if (auto* w = dynamic_cast<Widget*>(c.get()))
      widgets.push_back({w, dynamic_cast<Button*>(w), dynamic_cast<ScrollView*>(w)});
  nodes[index].widgetCount = static_cast<int>(widgets.size()) - nodes[index].firstWidget;
  for (SceneObject* child : o.children())
    if (!child->get<Canvas>()) add(*child);
  nodes[index].end = static_cast<int>(nodes.size());
}

}  // namespace eng
