#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class SceneObject;

/// A stored object hierarchy that can be spawned at a position and rotation. The builder receives
/// the root object (already named after the template and placed) and adds components and children.
/// Templates are registered once in the catalogue; their id is stable for the build and is what the
/// networking layer spawns by.
struct Template {
  std::string name;
  std::function<void(SceneObject& root)> build;
  int id = -1;
};

class TemplateCatalogue {
 public:
  /// Registers (or replaces, keeping the id) a template; the returned pointer stays valid.
  static const Template* add(std::string name, std::function<void(SceneObject&)> build);
  static const Template* find(std::string_view name);
  static const Template* byId(int id);
  static int size();

 private:
  static std::vector<std::unique_ptr<Template>>& all();
};

}  // namespace eng
