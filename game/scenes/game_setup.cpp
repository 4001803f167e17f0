#include "game/scenes/game_setup.h"

#include <memory>

#include "game/profile/constants.h"
#include "game/screens/unlock_panel_script.h"

namespace game {

namespace {
std::unique_ptr<GameContent> g_content;
}  // namespace

const GameContent& loadGameContent() {
  auto c = std::make_unique<GameContent>();
  c->eggDefs = loadEggCatalogue(contentPath("eggs.toml"));
  for (const EggDef& d : c->eggDefs) {
    Egg egg;
    // The template's body, look and skills are filled in by the run's egg builder; until then the
    // catalogue names an empty object.
    egg.templ = eng::TemplateCatalogue::find(d.templateName);
    if (!egg.templ) egg.templ = eng::TemplateCatalogue::add(d.templateName, [](eng::SceneObject&) {});
    egg.cost = d.cost;
    egg.name = d.name;
    egg.skillDescription = d.skillDescription;
    c->eggs.push_back(std::move(egg));
  }
  g_content = std::move(c);
  return *g_content;
}

const GameContent& gameContent() { return *g_content; }

Constants& addConstants(eng::SceneObject& o) {
  auto& c = o.add<Constants>();
  c.eggPublic = gameContent().eggs;
  c.MIN_COMPATIBLE_VERSION_P = 15;
  return c;
}

void registerScenes(eng::Engine& e) {
  e.registerScene("MainMenu", [](eng::Engine& en) {
    auto& profile = en.create("Constants");
    addConstants(profile);
    auto& panel = en.create("UnlockPanel");
    panel.add<UnlockPanelScript>();
  });
}

}  // namespace game
