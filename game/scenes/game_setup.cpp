#include "game/scenes/game_setup.h"

#include <memory>

#include "game/online/online_player_script.h"
#include "game/profile/constants.h"
#include "game/scenes/egg_templates.h"
#include "game/scenes/grass_scene.h"
#include "game/scenes/leaderboard_scene.h"
#include "game/scenes/main_menu_scene.h"
#include "game/scenes/online_race_screens.h"
#include "game/scenes/online_scene.h"
#include "game/scenes/shop_scene.h"
#include "game/scenes/stats_scene.h"
#include "game/screens/unlock_panel_script.h"
#include "game/skills/egg_skill_values.h"
#include "game/skills/egg_skills.h"
#include "game/world/world_content.h"

namespace game {

namespace {
// Never destroyed, as the template catalogue is not: the content lives as long as the process.
std::unique_ptr<GameContent>& g_content = *new std::unique_ptr<GameContent>;
bool g_raceStarter = false;
}  // namespace

const GameContent& loadGameContent() {
  auto c = std::make_unique<GameContent>();
  // Every content file is read and checked here, before anything runs: a malformed file stops the
  // start-up instead of a frame later on.
  c->eggDefs = loadEggCatalogue(contentPath("eggs.toml"));
  validateEggSkills(c->eggDefs, contentPath("eggs.toml"));
  loadWorldContent();  // registers the world's templates with the content
  // Every template is registered here, at start-up, and the catalogue is then frozen: ids come
  // from the names, so every launch and every peer agrees on them whatever is played first. A
  // later load in the same process (tests) finds them all registered already.
  if (!eng::TemplateCatalogue::frozen()) {
    registerEggTemplates(*c);
    registerSkillTemplates();
    registerRunSceneTemplates();
    registerLeaderboardTemplates();
    registerOnlineTemplates();
    registerOnlineSceneTemplates();
    registerOnlineRaceTemplates();
    eng::TemplateCatalogue::freeze();
  }
  for (const EggDef& d : c->eggDefs) {
    Egg egg;
    egg.templ = eng::TemplateCatalogue::find(d.templateName);
    egg.cost = d.cost;
    egg.name = d.name;
    egg.skillDescription = d.skillDescription;
    c->eggs.push_back(std::move(egg));
  }
  g_content = std::move(c);
  return *g_content;
}

const GameContent& gameContent() { return *g_content; }

void setRaceStarter(bool on) { g_raceStarter = on; }

Constants& addConstants(eng::SceneObject& o) {
  auto& c = o.add<Constants>();
  c.eggPublic = gameContent().eggs;
  c.MIN_COMPATIBLE_VERSION_P = 15;
  c.IS_RACE_STARTER_P = g_raceStarter;
  c.cloudPref_p = eng::TemplateCatalogue::find(kCloudPuffTemplate);
  return c;
}

void openProfile(eng::Engine& e) {
  // A scene of its own holding only the profile; the next scene's build replaces it.
  static const std::string kProfileScene = "Profile";
  if (!e.hasScene(kProfileScene))
    e.registerScene(kProfileScene, [](eng::Engine& en) { addConstants(en.create("Constants")); });
  e.loadSceneNow(kProfileScene);
}

void registerScenes(eng::Engine& e) {
  e.registerScene("MainMenu", buildMainMenuScene);
  e.registerScene("GrassScene", buildGrassScene);
  e.registerScene("Leaderboard", buildLeaderboardScene);
  e.registerScene("OnlineScene", buildOnlineScene);
  e.registerScene("Shop", buildShopScene);
  e.registerScene("Stats", buildStatsScene);
  // The profile's notices go to the current scene's notice panel, when it has an active one. A
  // newly unlocked egg is offered to try at once.
  Constants::showNotice = [](const std::string& text) {
    if (!eng::Engine::hasCurrent()) return;
    if (auto* panel = eng::engine().find("UnlockPanel"))
      if (auto* notice = panel->get<UnlockPanelScript>()) {
        notice->showNotif(text);
        for (int i = 0; i < Constants::eggNo && static_cast<size_t>(i) < Constants::Eggs.size(); ++i)
          if (text == "Unlocked " + Constants::Eggs[static_cast<size_t>(i)].name) notice->offerTry(i);
      }
  };
}

}  // namespace game
