#pragma once
#include <cstdint>
#include <vector>

namespace eng {

class SceneObject;
class RectTransform;
class Widget;
class Button;
class ScrollView;

/// A canvas's hierarchy flattened for the UI system's walks: its objects in hierarchy order (a parent
/// before its children) with the components the walks need, found once instead of every frame.
/// Rebuilt when the canvas object's treeVersion() changes (a component added, or an object added to
/// or removed from the tree); active and enabled flags are still read at every walk.
struct UITree {
  struct Node {
    SceneObject* object;
    int end;                  ///< one past the last node of this object's subtree
    const RectTransform* rt;  ///< the rect it lays out by; null on the canvas object or without one
    bool hasScrollView;       ///< any scroll view, enabled or not
    int firstWidget, widgetCount;
  };
  struct WidgetRef {
    Widget* widget;
    Button* button;      ///< the same component when it is a button
    ScrollView* scroll;  ///< the same component when it is a scroll view
  };
  std::vector<Node> nodes;
  std::vector<WidgetRef> widgets;
  std::uint64_t version = 0;
  bool built = false;

  /// Flattens the tree under `root`, leaving out objects with a canvas of their own (and below them).
  void build(SceneObject& root);

 private:
  void add(SceneObject& o);
};

}  // namespace eng
