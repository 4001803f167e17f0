#include "game/scenes/grass_scene.h"

#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "engine/ui/vertical_layout.h"
#include "game/art/icon_art.h"
#include "game/art/sounds.h"
#include "game/profile/constants.h"
#include "game/run/controller_script.h"
#include "game/run/egg_controller_script.h"
#include "game/run/follow_script.h"
#include "game/run/life_bar.h"
#include "game/run/mission_log.h"
#include "game/run/steer_hint.h"
#include "game/scenes/back_button_sense_script.h"
#include "game/scenes/game_setup.h"
#include "game/scenes/leaderboard_scene.h"
#include "game/scenes/notice_panel.h"
#include "game/scenes/save_warning.h"
#include "game/scenes/ui_kit.h"
#include "game/scenes/world_builder.h"
#include "game/screens/sound_manager.h"
#include "game/skills/skill_controller.h"

namespace game {

namespace {

constexpr eng::Color kDim{0, 0, 0, 0.55f};
constexpr eng::Color kCard = ui::palette::night;
constexpr eng::Color kGold = ui::palette::gold;
constexpr eng::Color kPlate{0.08f, 0.06f, 0.12f, 0.6f};

/// A white disc the size of a skill icon's face: the cooldown cover takes its shape.
eng::Sprite coverDisc() {
  constexpr int kSize = 96;
  eng::Image img(kSize, kSize);
  const float c = (kSize - 1) * 0.5f, r = kSize * 0.47f;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const float d = std::hypot(static_cast<float>(x) - c, static_cast<float>(y) - c);
      img.at(x, y) = eng::Image::pack({1, 1, 1, eng::clamp01(r - d + 0.5f)});
    }
  return eng::Sprite::fromImage(std::move(img));
}

}  // namespace

void registerRunSceneTemplates() {
  static const eng::Sprite disc = coverDisc();
  eng::TemplateCatalogue::add("SkillButton", [](eng::SceneObject& o) {
    o.add<eng::RectTransform>(eng::Vec2{0.5f, 0.5f}, eng::Vec2{0.5f, 0.5f}, eng::Vec2{0, 0},
                              eng::Vec2{110, 110});
    o.add<eng::UIImage>(eng::Color{0.95f, 0.95f, 0.95f, 1});
    o.add<eng::Button>();
    auto& cover = o.engine().create("Cover", &o);
    cover.add<eng::RectTransform>().stretch();
    auto& img = cover.add<eng::UIImage>(eng::Color{0, 0, 0, 0.6f});
    img.sprite = disc;  // round, like the icon under it
    img.fillMethod = eng::FillMethod::Radial360;
    img.fillAmount = 0;
    img.catchesTouches = false;
  });
}

namespace {

/// The skill bar: a column of buttons at the right edge.
eng::SceneObject& buildSkillBar(eng::SceneObject& canvas) {
  auto& bar = canvas.engine().create("SkillBar", &canvas);
  bar.add<eng::RectTransform>(eng::Vec2{1, 0}, eng::Vec2{1, 0}, eng::Vec2{-90, 40}, eng::Vec2{130, 400},
                              eng::Vec2{0.5f, 0});
  auto& layout = bar.add<eng::VerticalLayout>();
  layout.spacing = 16;
  layout.fitHeight = true;
  auto& sc = bar.add<SkillController>();
  sc.spawnButton = eng::TemplateCatalogue::find("SkillButton");
  static const std::vector<eng::Sprite> icons = [] {
    std::vector<eng::Sprite> v;
    // Painted when a button first shows one: most eggs use two or three of them.
    constexpr int kIconPx = 96;
    for (int k = 0; k < kSkillCount; ++k)
      v.push_back(eng::Sprite::painted(kIconPx, kIconPx, [k] { return art::skillIcon(k, kIconPx); }));
    return v;
  }();
  sc.images = icons;
  // The boost and the parachute wait for the egg to be back on the ground.
  sc.startOnFloor = {true, true, false, false, false, false, false};
  sc.skillButtonParent = bar.ref();
  return bar;
}

/// A child of `parent` that fills it inside a 3-unit border.
eng::SceneObject& insetChild(eng::SceneObject& parent, const char* name) {
  auto& o = parent.engine().create(name, &parent);
  o.add<eng::RectTransform>().stretch(3);
  return o;
}

}  // namespace

eng::SceneObject& addLifeBar(eng::SceneObject& hud, eng::Vec2 anchor, eng::Vec2 pos) {
  auto& lifeFrame = ui::panel(hud, "LifeBar", anchor, pos, {300, 26}, {0.08f, 0.06f, 0.12f, 0.55f});
  lifeFrame.get<eng::UIImage>()->catchesTouches = false;
  auto strip = [&lifeFrame](const char* name, eng::Color c) {
    auto& o = insetChild(lifeFrame, name);
    auto& img = o.add<eng::UIImage>(c);
    img.fillMethod = eng::FillMethod::Horizontal;
    img.catchesTouches = false;
    return &img;
  };
  auto& lifeBar = lifeFrame.add<LifeBar>();
  lifeBar.trail = strip("Lost", {1, 0.55f, 0.5f, 0.9f});
  lifeBar.fill = strip("Left", LifeBar::colourFor(1));
  return lifeFrame;
}

void buildGrassScene(eng::Engine& e) {
  // Each run draws from streams of its own, seeded from the run's seed: the course is then the
  // same for one seed whatever the player does (and whatever the menus drew before).
  eng::Random::seedRun(eng::Random::nextRunSeed());

  auto& profile = e.create("Constants");
  addConstants(profile);

  addScoreClient(e);
  auto& cam = e.create("Main Camera");
  cam.setDepth(-10);
  cam.add<eng::Camera>().orthoSize = 7;
  cam.add<FollowScript>();

  auto& ctlObj = e.create("Controller");
  auto& ctl = ctlObj.add<ControllerScript>();
  ctl.online = false;
  auto& missions = e.create("MissionLog").add<MissionLog>();
  const auto& defs = gameContent().eggDefs;
  missions.missionDescriptions = MissionLog::defaultDescriptions(defs.size() > 7 ? defs[7].name : "egg 7",
                                                                 defs.empty() ? "egg 0" : defs[0].name);

  auto& sound = ui::soundManager(e, false).object();
  auto& back = e.create("BackSense").add<BackButtonSenseScript>();
  back.ingame = true;

  // ---- HUD ----
  auto& hud = ui::canvas("Canvas");
  // A dark plate under the score, the best and the life bar keeps white text readable over the
  // palest skies and snow.
  auto& plate = ui::panel(hud, "ScorePlate", {0, 1}, {174, -79}, {336, 146}, kPlate);
  plate.get<eng::UIImage>()->catchesTouches = false;
  auto& scoreText = ui::text(hud, "ScoreText", "SCORE : 0", {0, 1}, {178, -40}, {316, 60}, 40);
  scoreText.anchor = eng::TextAnchor::MiddleLeft;
  scoreText.bold = true;
  auto& best = ui::text(hud, "BestText", "BEST : 0", {0, 1}, {178, -90}, {316, 40}, 28);
  best.anchor = eng::TextAnchor::MiddleLeft;

  // Life bar under the best score.
  addLifeBar(hud, {0, 1}, {170, -132});

  auto& pauseBtn = ui::iconButton(
      hud, "PauseButton", art::Icon::Pause, "", {1, 1}, {-60, -54}, {84, 84}, [&ctl] { ctl.onPause(); },
      ui::palette::grey);

  // Shown with the death menu in the corner the hidden pause button leaves, clear of the notices
  // that come down the middle of the top edge.
  auto& coins = *ui::coinBadge(hud, "Coins", {1, 1}, {-124, -54}, 200).object().parent();
  coins.setActive(false);

  auto& skillBar = buildSkillBar(hud);

  // The steering hint of the first runs, under the egg; it fades once the egg is steered.
  auto& hint = ui::panel(hud, "SteerHint", {0.5f, 0.5f}, {0, -220}, {700, 60}, {0.08f, 0.06f, 0.12f, 0.6f});
  hint.get<eng::UIImage>()->catchesTouches = false;
  ui::text(hint, "Text", "", {0.5f, 0.5f}, {0, 0}, {680, 56}, 30).bold = true;
  hint.add<SteerHint>();

  // Pause menu: resume, restart, main menu.
  auto& pause = ui::fullPanel(hud, "PauseMenu", kDim);
  auto& pauseCard = ui::card(pause, "Card", {0.5f, 0.5f}, {0, 40}, {440, 420}, kCard, 30);
  ui::title(pauseCard, "Title", "PAUSED", {0.5f, 1}, {0, -56}, {300, 60}, 46).color = ui::palette::white;
  ui::iconButton(
      pauseCard, "Resume", art::Icon::Play, "Resume", {0.5f, 0.5f}, {0, 30}, {320, 76},
      [&ctl] { ctl.unPause(); }, ui::palette::green);
  ui::iconButton(
      pauseCard, "Restart", art::Icon::Restart, "Restart", {0.5f, 0.5f}, {0, -60}, {320, 76},
      [&ctl] { ctl.restart(); }, ui::palette::purple);
  ui::iconButton(
      pauseCard, "MainMenu", art::Icon::Home, "Main Menu", {0.5f, 0.5f}, {0, -150}, {320, 76},
      [&ctl] { ctl.mainMenu(); }, ui::palette::orange);
  ui::soundButton(pauseCard, *sound.get<SoundManager>(), {1, 1}, {-52, -52}, 68);
  pause.setActive(false);

  // Death menu. The controller addresses children 0 (new best), 1 (score), 2 (gain) and 6 (XP).
  // Rows from the top edge down: score, coins gained, XP, the cause; then the buttons. The new-best
  // ribbon sits across the top edge, outside the rows, so that a run without one leaves no gap.
  auto& death = ui::card(hud, "DeathMenu", {0.5f, 0.5f}, {0, -10}, {600, 448}, kCard, 30);
  auto& newBest = ui::card(death, "NewBest", {0.5f, 1}, {0, 0}, {280, 56}, kGold, 28);
  newBest.get<ui::RoundedImage>()->catchesTouches = false;
  ui::title(newBest, "Text", "NEW BEST!", {0.5f, 0.5f}, {0, 0}, {260, 50}, 36).color = ui::palette::ink;
  ui::title(death, "Score", "Score : 0", {0.5f, 1}, {0, -62}, {500, 50}, 42).color = ui::palette::white;
  // The coins row reads left to right: the coin, "Coins +", the amount.
  auto& gain = ui::title(death, "Gain", "0", {0.5f, 1}, {126, -122}, {140, 50}, 38);
  gain.color = kGold;
  gain.anchor = eng::TextAnchor::MiddleLeft;
  auto& gainLabel = ui::text(death, "GainLabel", "Coins +", {0.5f, 1}, {-24, -122}, {140, 50}, 36);
  gainLabel.color = ui::palette::white;
  gainLabel.anchor = eng::TextAnchor::MiddleLeft;
  ui::iconButton(
      death, "Restart", art::Icon::Restart, "Restart", {0.5f, 0}, {-140, 154}, {250, 76},
      [&ctl] { ctl.restart(); }, ui::palette::green);
  ui::iconButton(
      death, "MainMenu", art::Icon::Home, "Menu", {0.5f, 0}, {140, 154}, {250, 76},
      [&ctl] { ctl.mainMenu(); }, ui::palette::orange);
  ui::text(death, "XP", "XP : 0", {0.5f, 1}, {0, -173}, {500, 40}, 32).color = ui::palette::white;
  // The way to spend what the run earned.
  ui::iconButton(
      death, "Shop", art::Icon::Shop, "Shop", {0.5f, 0}, {0, 65}, {250, 70}, [&e] { e.loadScene("Shop"); },
      ui::palette::gold);
  ui::glyph(death, "CoinIcon", art::Icon::Coin, {0.5f, 1}, {-125, -122}, {46, 46});
  // Why the run ended, under the numbers: the first thing to learn from a lost run.
  auto& cause = ui::text(death, "Cause", "", {0.5f, 1}, {0, -221}, {520, 44}, 34);
  cause.color = {1, 0.55f, 0.45f, 1};
  cause.bold = true;
  death.setActive(false);

  ctl.pauseMenu = &pause;
  ctl.deathMenu = &death;
  ctl.scoreText = &scoreText;
  ctl.bestText = &best;
  ctl.turnOffPause = &pauseBtn.object();
  ctl.turnOnCoins = &coins;
  ctl.causeText = &cause;

  addNoticePanel(&hud);
  addSaveWarning(hud);

  // The egg must exist before any component starts: the spawner comes before the world.
  auto& spawner = e.create("EggController");
  spawner.add<EggControllerScript>().skillCont_p = &skillBar;

  WorldSceneRefs refs;
  refs.camera = &cam;
  refs.hiScoreText = &best.object();
  buildWorld(e, refs);
}

}  // namespace game
