#include "game/scenes/leaderboard_scene.h"

#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "engine/ui/vertical_layout.h"
#include "game/leaderboard/hs_controller.h"
#include "game/leaderboard/lb_cont2.h"
#include "game/leaderboard/leaderboard_controller.h"
#include "game/leaderboard/score_entry_script.h"
#include "game/scenes/back_button_sense_script.h"
#include "game/scenes/game_setup.h"
#include "game/scenes/ui_kit.h"

namespace game {

namespace {

constexpr float kRowHeight = 56;
constexpr eng::Color kRowColour{1, 1, 1, 0.55f};
constexpr eng::Color kInk{0.2f, 0.12f, 0.05f, 1};

void buildRow(eng::SceneObject& row) {
  row.add<eng::RectTransform>(eng::Vec2{0, 1}, eng::Vec2{1, 1}, eng::Vec2{0, 0}, eng::Vec2{0, kRowHeight});
  auto& entry = row.add<ScoreEntryScript>();
  entry.canvasImage = &row.add<eng::UIImage>(kRowColour);
  entry.canvasImage->catchesTouches = false;  // drags go to the scroll view
  auto cell = [&](const char* name, float x, float w, eng::TextAnchor a, float size) -> eng::UIText& {
    auto& t = ui::text(row, name, "", {0, 0.5f}, {x + w / 2, 0}, {w, kRowHeight}, size);
    t.color = kInk;
    t.anchor = a;
    return t;
  };
  entry.num = &cell("Rank", 16, 90, eng::TextAnchor::MiddleRight, 28);
  entry.num->bold = true;
  auto& egg = row.engine().create("Egg", &row);
  egg.add<eng::RectTransform>(eng::Vec2{0, 0.5f}, eng::Vec2{0, 0.5f}, eng::Vec2{150, 0}, eng::Vec2{38, 48});
  entry.eggT = &egg.add<eng::UIImage>();
  entry.eggT->catchesTouches = false;
  entry.nameT = &cell("Name", 190, 560, eng::TextAnchor::MiddleLeft, 28);
  entry.scoreT = &cell("Score", 760, 200, eng::TextAnchor::MiddleRight, 30);
  entry.scoreT->bold = true;
}

}  // namespace

void registerLeaderboardTemplates() { eng::TemplateCatalogue::add(kLeaderboardRowTemplate, buildRow); }

void addScoreClient(eng::Engine& e) { e.create("HSController").add<HSController>(); }

void buildLeaderboardScene(eng::Engine& e) {
  auto& profile = e.create("Constants");
  addConstants(profile);
  addScoreClient(e);

  auto& cam = e.create("Main Camera");
  cam.add<eng::Camera>().background = {0.55f, 0.8f, 0.95f, 1};

  auto& canvas = ui::canvas("Canvas");
  auto& title = ui::text(canvas, "Title", "LEADERBOARD", {0.5f, 1}, {0, -52}, {900, 80}, 60);
  title.bold = true;
  title.color = kInk;
  auto& you = ui::text(canvas, "YouText", "", {0.5f, 1}, {0, -112}, {1000, 40}, 28);
  you.color = kInk;

  // The list: a scroll view whose content stacks the rows.
  auto& view = e.create("Scroll View", &canvas);
  view.add<eng::RectTransform>(eng::Vec2{0.5f, 0}, eng::Vec2{0.5f, 1}, eng::Vec2{0, -40},
                               eng::Vec2{1000, -230});
  view.add<eng::ScrollView>();
  view.add<eng::UIImage>(eng::Color{1, 1, 1, 0.25f});
  auto& content = e.create("Content", &view);
  content.add<eng::RectTransform>(eng::Vec2{0, 1}, eng::Vec2{1, 1}, eng::Vec2{0, 0}, eng::Vec2{0, 0});
  auto& layout = content.add<eng::VerticalLayout>();
  layout.spacing = 6;
  layout.paddingTop = layout.paddingBottom = 6;
  layout.paddingLeft = layout.paddingRight = 6;

  auto& loadingText = ui::text(canvas, "LoadingText", "Loading...", {0.5f, 0.5f}, {0, 0}, {600, 80}, 44);
  loadingText.color = kInk;
  loadingText.bold = true;

  auto& lbObj = e.create("LeaderboardController");
  auto& lb = lbObj.add<LeaderboardController>();
  lb.LoadingText = loadingText.object().ref();
  lb.content = content.ref();
  lb.rowTemplate = eng::TemplateCatalogue::find(kLeaderboardRowTemplate);
  lb.youText = &you;

  auto& lbCont = e.create("LBCont");
  auto& back = lbCont.add<LBCont2>();
  ui::button(canvas, "BackButton", "BACK", {0, 1}, {110, -52}, {180, 70}, [&back] { back.onBack(); });
  e.create("BackSense").add<BackButtonSenseScript>().leaderboard = true;
}

}  // namespace game
