/*
 * Keeps the templates in one process-wide list, which add() fills until freeze() and the lookups
 * scan from the front. Ids come from hashing names, so registration order doesn't affect them.
 */
#include "engine/core/template.h"

#include <cassert>
#include <memory>

namespace eng {

std::vector<std::unique_ptr<Template>>& TemplateCatalogue::all() {
  // Never destroyed: the catalogue lives as long as the process, and its builders (and all they
  // hold) are not taken apart one by one at exit.
  static auto* list = new std::vector<std::unique_ptr<Template>>;
  return *list;
}

int TemplateCatalogue::templateId(std::string_view name) {
  std::uint32_t h = 2166136261u;
  // Without the cast, bytes above 127 would hash differently where char is signed. An empty name
  // skips the loop and gives 2166136261 & 0x7fffffff = 18652613.
  for (const char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return static_cast<int>(h & 0x7fffffffu);
}

const Template* TemplateCatalogue::add(std::string name, std::function<void(SceneObject&)> build) {
  assert(!frozen_ && "templates are registered at start-up, before the catalogue is frozen");
  if (frozen_) return nullptr;
  const int id = templateId(name);
  for (auto& t : all()) {
    if (t->name == name) {
      // Replaced in place: the id, the position in list() and pointers handed out earlier all stay
      // valid.
      t->build = std::move(build);
      return t.get();
    }
    assert(t->id != id && "two template names with the same id: rename one");
  }
  auto t = std::make_unique<Template>();
  t->name = std::move(name);
  t->build = std::move(build);
  t->id = id;
  all().push_back(std::move(t));
  // The list owns templates through pointers, so this address survives the vector's growth.
  return all().back().get();
}

const Template* TemplateCatalogue::find(std::string_view name) {
  for (auto& t : all())
    if (t->name == name) return t.get();
  return nullptr;
}

const Template* TemplateCatalogue::byId(int id) {
  if (id < 0) return nullptr;
  for (auto& t : all())
    if (t->id == id) return t.get();
  return nullptr;
}

int TemplateCatalogue::size() { return static_cast<int>(all().size()); }

std::vector<const Template*> TemplateCatalogue::list() {
  std::vector<const Template*> v;
  for (auto& t : all()) v.push_back(t.get());
  return v;
}

void TemplateCatalogue::freeze() { frozen_ = true; }

bool TemplateCatalogue::frozen() { return frozen_; }

}  // namespace eng
