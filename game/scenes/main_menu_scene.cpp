#include "game/scenes/main_menu_scene.h"

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_text.h"
#include "game/profile/constants.h"
#include "game/run/mission_log.h"
#include "game/scenes/back_button_sense_script.h"
#include "game/scenes/game_setup.h"
#include "game/scenes/leaderboard_scene.h"
#include "game/scenes/notice_panel.h"
#include "game/scenes/save_warning.h"
#include "game/scenes/ui_kit.h"

namespace game {

void buildMainMenuScene(eng::Engine& e) {
  auto& profile = e.create("Constants");
  addConstants(profile);
  // The hub starts every visit with the game running and no online race state left over.
  e.time.timeScale = 1;
  Constants::ResetStaticVars();

  addScoreClient(e);
  auto& cam = e.create("Main Camera");
  cam.add<eng::Camera>().background = {0.55f, 0.8f, 0.95f, 1};

  auto& missions = e.create("MissionLog").add<MissionLog>();
  const auto& defs = gameContent().eggDefs;
  missions.missionDescriptions = MissionLog::defaultDescriptions(defs.size() > 7 ? defs[7].name : "egg 7",
                                                                 defs.empty() ? "egg 0" : defs[0].name);

  e.create("BackSense").add<BackButtonSenseScript>().exitapp = true;

  auto& menu = ui::canvas("Canvas");
  auto& title = ui::text(menu, "Title", "TUMBLEDOWN", {0.5f, 1}, {0, -170}, {900, 120}, 96);
  title.bold = true;
  title.color = {0.25f, 0.15f, 0.05f, 1};
  ui::button(menu, "PlayButton", "PLAY", {0.5f, 0.5f}, {0, -80}, {360, 130},
             [&e] { e.loadScene("GrassScene"); });
  addNoticePanel(&menu);
  addSaveWarning(menu);
}

}  // namespace game
