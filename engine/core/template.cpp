#include "engine/core/template.h"

#include <memory>

namespace eng {

std::vector<std::unique_ptr<Template>>& TemplateCatalogue::all() {
  static std::vector<std::unique_ptr<Template>> list;
  return list;
}

const Template* TemplateCatalogue::add(std::string name, std::function<void(SceneObject&)> build) {
  for (auto& t : all())
    if (t->name == name) {
      t->build = std::move(build);
      return t.get();
    }
  auto t = std::make_unique<Template>();
  t->name = std::move(name);
  t->build = std::move(build);
  t->id = static_cast<int>(all().size());
  all().push_back(std::move(t));
  return all().back().get();
}

const Template* TemplateCatalogue::find(std::string_view name) {
  for (auto& t : all())
    if (t->name == name) return t.get();
  return nullptr;
}

const Template* TemplateCatalogue::byId(int id) {
  if (id < 0 || id >= size()) return nullptr;
  return all()[static_cast<size_t>(id)].get();
}

int TemplateCatalogue::size() { return static_cast<int>(all().size()); }

}  // namespace eng
