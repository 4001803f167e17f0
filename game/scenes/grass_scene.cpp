#include "game/scenes/grass_scene.h"

#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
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
constexpr eng::Color kCard{0.16f, 0.13f, 0.25f, 0.95f};
constexpr eng::Color kGold{0.98f, 0.84f, 0.35f, 1};

eng::SceneObject& buildSoundManager(eng::Engine& e) {
  auto& o = e.create("SoundManager");
  auto& s = o.add<SoundManager>();
  // Synthesized once per launch and shared by every run scene.
  static const auto click = std::make_shared<const eng::SoundBuffer>(art::clickSound());
  static const auto thud0 = std::make_shared<const eng::SoundBuffer>(art::thudSound(0));
  static const auto thud1 = std::make_shared<const eng::SoundBuffer>(art::thudSound(1));
  static const auto crack = std::make_shared<const eng::SoundBuffer>(art::crackSound());
  auto source = [&o](const std::shared_ptr<const eng::SoundBuffer>& clip) {
    auto& a = o.add<eng::AudioSource>();
    a.clip = clip;
    return &a;
  };
  s.ClickNoise = source(click);
  s.Thud1 = source(thud0);
  s.Thud2 = source(thud1);
  s.CrackNoise = source(crack);
  return o;
}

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

void registerSkillButtonTemplate() {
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

/// The skill bar: a column of buttons at the right edge.
eng::SceneObject& buildSkillBar(eng::SceneObject& canvas) {
  registerSkillButtonTemplate();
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
    for (int k = 0; k < kSkillCount; ++k) v.push_back(eng::Sprite::fromImage(art::skillIcon(k)));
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

void buildGrassScene(eng::Engine& e) {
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

  auto& sound = buildSoundManager(e);
  auto& back = e.create("BackSense").add<BackButtonSenseScript>();
  back.ingame = true;

  // ---- HUD ----
  auto& hud = ui::canvas("Canvas");
  auto& scoreText = ui::text(hud, "ScoreText", "SCORE : 0", {0, 1}, {190, -40}, {340, 60}, 40);
  scoreText.anchor = eng::TextAnchor::MiddleLeft;
  scoreText.bold = true;
  auto& best = ui::text(hud, "BestText", "BEST : 0", {0, 1}, {190, -90}, {340, 40}, 28);
  best.anchor = eng::TextAnchor::MiddleLeft;

  // Life bar under the best score: a dark frame, the part just lost in pale red, the life left.
  auto& lifeFrame = ui::panel(hud, "LifeBar", {0, 1}, {170, -132}, {300, 26}, {0.08f, 0.06f, 0.12f, 0.55f});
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

  auto& pauseBtn =
      ui::button(hud, "PauseButton", "II", {1, 1}, {-60, -50}, {80, 80}, [&ctl] { ctl.onPause(); });

  auto& coins = ui::panel(hud, "Coins", {1, 1}, {-240, -50}, {220, 60}, kCard);
  ui::text(coins, "Value", "0", {0.5f, 0.5f}, {0, 0}, {200, 60}, 34).color = kGold;
  coins.setActive(false);

  auto& skillBar = buildSkillBar(hud);

  // The steering hint of the first runs, under the egg; it fades once the egg is steered.
  auto& hint = ui::panel(hud, "SteerHint", {0.5f, 0.5f}, {0, -220}, {700, 60}, {0.08f, 0.06f, 0.12f, 0.6f});
  hint.get<eng::UIImage>()->catchesTouches = false;
  ui::text(hint, "Text", "", {0.5f, 0.5f}, {0, 0}, {680, 56}, 30).bold = true;
  hint.add<SteerHint>();

  // Pause menu: resume, restart, main menu.
  auto& pause = ui::fullPanel(hud, "PauseMenu", kDim);
  auto& pauseCard = ui::panel(pause, "Card", {0.5f, 0.5f}, {0, 0}, {420, 380}, kCard);
  ui::text(pauseCard, "Title", "PAUSED", {0.5f, 1}, {0, -50}, {400, 60}, 44).bold = true;
  ui::button(pauseCard, "Resume", "Resume", {0.5f, 0.5f}, {0, 20}, {300, 70}, [&ctl] { ctl.unPause(); });
  ui::button(pauseCard, "Restart", "Restart", {0.5f, 0.5f}, {-0, -65}, {300, 70}, [&ctl] { ctl.restart(); });
  ui::button(pauseCard, "MainMenu", "Main Menu", {0.5f, 0.5f}, {0, -150}, {300, 70},
             [&ctl] { ctl.mainMenu(); });
  // The sound switch: its child 0 is the sound-off mark.
  SoundManager* sm = sound.get<SoundManager>();
  auto& soundBtn = ui::panel(pauseCard, "SoundButton", {1, 1}, {-45, -45}, {60, 60}, kGold);
  soundBtn.add<eng::Button>([sm] {
    sm->MakeClickNoise();
    sm->ToggleSound();
  });
  ui::panel(soundBtn, "Off", {0.5f, 0.5f}, {0, 0}, {56, 10}, {0.8f, 0.1f, 0.1f, 1}).setLocalRotation(45);
  ui::text(soundBtn, "Label", "\u266A", {0.5f, 0.5f}, {0, 0}, {60, 60}, 34).color = {0.2f, 0.12f, 0.05f, 1};
  sm->thisScenesButton = &soundBtn;
  pause.setActive(false);

  // Death menu. The controller addresses children 0 (new best), 1 (score), 2 (gain) and 6 (XP).
  auto& death = ui::panel(hud, "DeathMenu", {0.5f, 0.5f}, {0, 0}, {560, 460}, kCard);
  auto& newBest = ui::text(death, "NewBest", "NEW BEST!", {0.5f, 1}, {0, -40}, {500, 50}, 40);
  newBest.color = kGold;
  newBest.bold = true;
  ui::text(death, "Score", "Score : 0", {0.5f, 1}, {0, -100}, {500, 50}, 40);
  ui::text(death, "Gain", "0", {0.5f, 1}, {60, -160}, {200, 50}, 36).color = kGold;
  ui::text(death, "GainLabel", "Coins +", {0.5f, 1}, {-80, -160}, {200, 50}, 36);
  ui::button(death, "Restart", "Restart", {0.5f, 0}, {-135, 60}, {240, 70}, [&ctl] { ctl.restart(); });
  ui::button(death, "MainMenu", "Main Menu", {0.5f, 0}, {135, 60}, {240, 70}, [&ctl] { ctl.mainMenu(); });
  ui::text(death, "XP", "XP : 0", {0.5f, 1}, {0, -220}, {500, 50}, 32);
  // Why the run ended, under the numbers: the first thing to learn from a lost run.
  auto& cause = ui::text(death, "Cause", "", {0.5f, 1}, {0, -280}, {520, 50}, 34);
  cause.color = {1, 0.55f, 0.45f, 1};
  cause.bold = true;
  death.setActive(false);

  ctl.pauseMenu = &pause;
  ctl.deathMenu = &death;
  ctl.scoreText = &scoreText;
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
