/*
 * Builds the score list screen from code and registers the template for its rows. buildRow makes
 * one row and leaves pointers to its texts and egg picture in ScoreEntryScript;
 * buildLeaderboardScene makes the widgets and hands them to LeaderboardController. The row
 * template is looked up by name there, so registerLeaderboardTemplates has to run before the scene
 * is built.
 */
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
#include "game/scenes/game_setup.h"
#include "game/scenes/ui_kit.h"

namespace game {

namespace {

namespace pal = ui::palette;
constexpr float kRowHeight = 58;
constexpr eng::Color kRowColour{0.94f, 0.92f, 0.99f, 1};

void buildRow(eng::SceneObject& row) {
  // Anchored to both top corners with a width delta of 0, so a row is as wide as its parent and
  // only the height is fixed.
  row.add<eng::RectTransform>(eng::Vec2{0, 1}, eng::Vec2{1, 1}, eng::Vec2{0, 0}, eng::Vec2{0, kRowHeight});
  auto& entry = row.add<ScoreEntryScript>();
  entry.canvasImage = &row.add<eng::UIImage>(kRowColour);
  entry.canvasImage->catchesTouches = false;  // drags go to the scroll view
  // `x` is the column's left edge and the text is placed by its centre, hence the added half
  // width: Name at 176, 520 wide, is centred at 436 and ends at 696, just before Score at 700.
  auto cell = [&](const char* name, float x, float w, eng::TextAnchor a, float size) -> eng::UIText& {
    auto& t = ui::text(row, name, "", {0, 0.5f}, {x + w / 2, 0}, {w, kRowHeight}, size);
    t.color = pal::ink;
    t.anchor = a;
    return t;
  };
  entry.num = &cell("Rank", 12, 80, eng::TextAnchor::MiddleRight, 28);
  entry.num->bold = true;
  auto& egg = row.engine().create("Egg", &row);
  // Centred at 134 and 40 wide, it fills 114 to 154, between the end of Rank (92) and the start of
  // Name (176).
  egg.add<eng::RectTransform>(eng::Vec2{0, 0.5f}, eng::Vec2{0, 0.5f}, eng::Vec2{134, 0}, eng::Vec2{40, 50});
  entry.eggT = &egg.add<eng::UIImage>();
  entry.eggT->catchesTouches = false;
  entry.nameT = &cell("Name", 176, 520, eng::TextAnchor::MiddleLeft, 28);
  entry.scoreT = &cell("Score", 700, 200, eng::TextAnchor::MiddleRight, 30);
  entry.scoreT->bold = true;
}

}  // namespace

void registerLeaderboardTemplates() { eng::TemplateCatalogue::add(kLeaderboardRowTemplate, buildRow); }

void addScoreClient(eng::Engine& e) { e.create("HSController").add<HSController>(); }

void buildLeaderboardScene(eng::Engine& e) {
  ui::ScreenOptions options;
  options.back.leaderboard = true;
  auto s = ui::screen(e, options);
  addScoreClient(e);
  eng::SceneObject& canvas = *s.canvas;

  ui::title(canvas, "Title", "Best scores", {0.5f, 1}, {0, -58}, {700, 70}, 52);
  auto& you = ui::text(canvas, "YouText", "", {0.5f, 1}, {0, -112}, {1000, 40}, 28);
  you.color = pal::ink;

  // The list: a card holding a scroll view whose content stacks the rows.
  auto& card = ui::card(canvas, "ListCard", {0.5f, 0}, {0, 300}, {960, 560});
  // Moving only the top anchor makes the card stretch with the canvas, so its height becomes the
  // canvas height minus 176: 544 on a canvas 720 high.
  card.get<eng::RectTransform>()->anchorMax = {0.5f, 1};
  card.get<eng::RectTransform>()->anchoredPosition = {0, -78};
  card.get<eng::RectTransform>()->sizeDelta = {960, -176};
  auto& view = e.create("Scroll View", &card);
  view.add<eng::RectTransform>().stretch(14);
  view.add<eng::ScrollView>();
  auto& content = e.create("Content", &view);
  content.add<eng::RectTransform>(eng::Vec2{0, 1}, eng::Vec2{1, 1}, eng::Vec2{0, 0}, eng::Vec2{0, 0});
  auto& layout = content.add<eng::VerticalLayout>();
  layout.spacing = 6;

  // Over the list card: dark, as every text on a light card.
  auto& loadingText =
      ui::inkTitle(canvas, "LoadingText", "Loading...", {0.5f, 0.5f}, {0, -40}, {600, 80}, 44);

  auto& empty = ui::inkText(canvas, "EmptyText", "", {0.5f, 0.5f}, {0, -40}, {860, 80}, 30);
  // It shares the loading text's place, so it starts hidden to keep the two from overlapping.
  empty.object().setActive(false);

  auto& lb = e.create("LeaderboardController").add<LeaderboardController>();
  lb.LoadingText = loadingText.object().ref();
  lb.content = content.ref();
  lb.rowTemplate = eng::TemplateCatalogue::find(kLeaderboardRowTemplate);
  lb.youText = &you;
  lb.emptyText = &empty;

  auto& back = e.create("LBCont").add<LBCont2>();
  // `back` refers to the component on the LBCont object, not to a local, so the capture stays
  // valid after this function returns.
  ui::backButton(canvas, [&back] { back.onBack(); });
}

}  // namespace game
