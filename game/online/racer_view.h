#pragma once
#include <functional>
#include <string>

#include "engine/core/scene_object.h"

namespace game {

/// What the race's displays need to know of one networked player object, as this peer sees it.
struct RacerView {
  /// The owner's player name as last received; empty until it arrives.
  std::string name;
  /// Horizontal world position of the object.
  float x = 0;
  /// The owner's egg level, 0-based.
  int eggLevel = 0;
  /// This peer owns the object.
  bool isLocal = false;
  /// The object is the unattended daily race host's ("_host"): never shown nor ranked.
  bool isInvisibleHost = false;

  /// The name the unattended daily race host plays under.
  static constexpr const char* kHostName = "_host";

  /// Reads the view of a networked player object. The networked player installs the reader that
  /// knows its names; until then only the position is known.
  static std::function<RacerView(const eng::SceneObject&)> read;
};

inline std::function<RacerView(const eng::SceneObject&)> RacerView::read = [](const eng::SceneObject& o) {
  RacerView v;
  v.x = o.position().x;
  return v;
};

}  // namespace game
