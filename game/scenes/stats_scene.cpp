/*
 * Builds the stats screen: an egg grid on the left and a card with the touched egg's name and
 * records on the right. StatsController is created before the widgets because their click handlers
 * refer to it, and gets its pointers to them at the end.
 */
#include "game/scenes/stats_scene.h"

#include "engine/core/engine.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_text.h"
#include "game/art/icon_art.h"
#include "game/scenes/egg_tiles.h"
#include "game/scenes/ui_kit.h"
#include "game/screens/stats_controller.h"

namespace game {

namespace {
namespace pal = ui::palette;
}  // namespace

void buildStatsScene(eng::Engine& e) {
  // 1. The parts every screen has.
  ui::ScreenOptions options;
  options.back.stats = true;
  auto s = ui::screen(e, options);

  // 2. The controller.
  auto& stats = e.create("StatsController").add<StatsController>();

  // 3. The widgets.
  auto grid = buildEggGridTop(
      s, "STATS", 60, TileText::Name, [&stats] { stats.OnBack(); }, [&stats](int i) { stats.OnClick(i); });
  eng::SceneObject& c = *s.canvas;

  auto& card = ui::card(c, "Records", {1, 0.5f}, {-258, -44}, {460, 610});
  ui::iconFace(card, "Icon", art::Icon::Stats, {0.5f, 1}, {0, -80}, {100, 100});
  auto& name = ui::inkTitle(card, "Name", "", {0.5f, 1}, {0, -170}, {420, 56}, 40);
  // Centred 320 below the card's top and 220 high, the text spans 210 to 430, clear of the button,
  // which begins at 496.
  auto& records = ui::inkText(card, "Text", "", {0.5f, 1}, {0, -320}, {400, 220}, 28);
  records.anchor = eng::TextAnchor::MiddleLeft;
  ui::iconButton(
      card, "LeaderboardButton", art::Icon::Trophy, "Score board", {0.5f, 0}, {0, 74}, {340, 80},
      [&stats] { stats.OnLeaderBoard(); }, pal::gold);

  // 4. Wiring by named fields.
  stats.nam = &name;
  stats.t = &records;
  // `par` and `cont` are the same object, so a change made through one shows in the other.
  stats.par = grid.content;
  stats.prent = grid.templates;
  stats.cont = grid.content;
}

}  // namespace game
