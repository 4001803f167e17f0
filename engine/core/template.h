#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class SceneObject;

/// A stored object hierarchy that can be spawned at a position and rotation. The builder receives
/// the root object (already named after the template and placed) and adds components and children.
/// A template in the catalogue has an id that every build and every peer agrees on; a template
/// made outside it (a test's) has id -1 and can be spawned all the same.
struct Template {
  std::string name;
  std::function<void(SceneObject& root)> build;
  int id = -1;
};

/// Every template the game spawns, registered at start-up and then frozen. A template's id is a
/// hash of its name (templateId), so it depends on the name alone: never on which template was
/// registered, or played, first, and a peer that lacks a template finds no template for its id
/// rather than a different one. The networking layer spawns by id.
class TemplateCatalogue {
 public:
  /// Registers a template, or replaces the builder of the one of that name. Legal only before
  /// freeze(): registering later is a programmer error (asserts) and returns null. Two names
  /// whose ids collide are a programmer error too: rename one.
  static const Template* add(std::string name, std::function<void(SceneObject&)> build);
  static const Template* find(std::string_view name);
  /// The template with that id, or null for an id that names none (ids from outside are checked
  /// here).
  static const Template* byId(int id);
  static int size();
  /// Every registered template, in the order of registration.
  static std::vector<const Template*> list();

  /// Ends the start-up: no template may be added after. A second call does nothing.
  static void freeze();
  static bool frozen();

  /// The id a template of that name has: 31 bits of its FNV-1a hash, never negative.
  static int templateId(std::string_view name);

 private:
  static std::vector<std::unique_ptr<Template>>& all();
  static inline bool frozen_ = false;
};

}  // namespace eng
