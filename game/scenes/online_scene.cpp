#include "game/scenes/online_scene.h"

#include <map>
#include <optional>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/net/session_manager.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/store/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "engine/ui/vertical_layout.h"
#include "game/art/egg_art.h"
#include "game/art/ui_art.h"
#include "game/online/background_changer_online.h"
#include "game/online/custom_hud.h"
#include "game/online/gamemode_settings_panel.h"
#include "game/online/online_autoplay.h"
#include "game/online/online_controller_script.h"
#include "game/online/online_course.h"
#include "game/online/online_player_extras.h"
#include "game/online/online_player_script.h"
#include "game/online/score_text_online.h"
#include "game/online/spawn_script_online.h"
#include "game/profile/constants.h"
#include "game/profile/pref_keys.h"
#include "game/run/controller_script.h"
#include "game/run/egg_controller_script.h"
#include "game/run/follow_script.h"
#include "game/run/mission_log.h"
#include "game/scenes/egg_templates.h"
#include "game/scenes/game_setup.h"
#include "game/scenes/grass_scene.h"
#include "game/scenes/notice_panel.h"
#include "game/scenes/online_race_screens.h"
#include "game/scenes/ui_kit.h"
#include "game/scenes/world_builder.h"
#include "game/screens/game_mode_controller.h"
#include "game/screens/sound_manager.h"
#include "game/world/world_content.h"

namespace game {

namespace {

using eng::Vec2;
namespace pal = ui::palette;

constexpr const char* kRoomButtonTemplate = "RoomButton";
constexpr float kRoomButtonHeight = 86;

/// A room of the list: title (child 0), occupancy (child 1), egg rule and mode (child 2). The
/// button's own object carries its face, so the first three children are the labels.
void buildRoomButton(eng::SceneObject& o) {
  o.add<eng::RectTransform>(Vec2{0, 1}, Vec2{1, 1}, Vec2{0, 0}, Vec2{0, kRoomButtonHeight});
  auto& face = o.add<ui::RoundedImage>();
  face.color = pal::white;
  face.radius = 16;
  face.lip = 4;
  face.shadowBlur = 6;
  face.shadowOffset = {0, -3};
  auto& b = o.add<eng::Button>();
  b.disabledColor = {0.8f, 0.8f, 0.85f, 0.75f};
  // The title runs up to the occupancy at the right; a long one takes a smaller font.
  auto& title = ui::title(o, "Title", "", {0, 0.5f}, {360, 14}, {680, 44}, 30);
  title.anchor = eng::TextAnchor::MiddleLeft;
  title.color = pal::ink;  // on the light face of the button
  o.add<ui::FitWidth>().text = &title;
  auto& occupancy = ui::title(o, "Players", "", {1, 0.5f}, {-90, 0}, {150, 50}, 30);
  occupancy.color = pal::purple;
  auto& rule = ui::text(o, "Rule", "", {0, 0.5f}, {300, -22}, {560, 34}, 22);
  rule.anchor = eng::TextAnchor::MiddleLeft;
  rule.color = pal::inkSoft;
}

/// A one-line text field in the kit's look: a white rounded box with the field over it.
eng::InputField& inputField(eng::SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 pos,
                            Vec2 size) {
  auto& box = ui::card(parent, name, anchor, pos, size, pal::white, 14);
  box.get<ui::RoundedImage>()->shadowOpacity = 0.12f;
  auto& o = box.engine().create("Field", &box);
  o.add<eng::RectTransform>().stretch(8);
  auto& f = o.add<eng::InputField>();
  f.fontSize = size.y * 0.5f;
  f.textColor = pal::ink;
  return f;
}

/// "Loading rooms..." while a listing runs.
class ListingLook : public eng::Component {
 public:
  CustomHUD* hud = nullptr;
  eng::SceneObject* loading = nullptr;
  void update() override {
    if (hud && loading && loading->activeSelf() != hud->processing_matches)
      loading->setActive(hud->processing_matches);
  }
};

/// Keeps the lobby's 16:9 picture covering the whole screen at any window shape: it runs past two
/// edges instead of stretching (a stretched sun is an egg).
class CoverFit : public eng::Component {
 public:
  static constexpr float kAspect = 16.0f / 9.0f;
  void update() override {
    auto* rt = object().get<eng::RectTransform>();
    const eng::SceneObject* parent = object().parent();
    const auto* prt = parent ? parent->get<eng::RectTransform>() : nullptr;
    if (!rt || !prt) return;
    const eng::Rect p = prt->rect();
    if (p.w <= 0 || p.h <= 0) return;
    const Vec2 size = p.w / p.h > kAspect ? Vec2{p.w, p.w / kAspect} : Vec2{p.h * kAspect, p.h};
    if (rt->sizeDelta.x != size.x || rt->sizeDelta.y != size.y) rt->sizeDelta = size;
  }
};

/// Under the name field while the player still has the name every new profile starts with: all
/// such players would race as "Name".
class NameHint : public eng::Component {
 public:
  eng::SceneObject* hint = nullptr;
  void update() override {
    const bool show = Constants::playerName == "Name";
    if (hint && hint->activeSelf() != show) hint->setActive(show);
  }
};

/// Under the mode buttons of the host's set-up: what the chosen mode plays like, and what "Egg only"
/// does while it is ticked. The three buttons' one-word names say neither.
class ModeHint : public eng::Component {
 public:
  eng::UIText* text = nullptr;
  void update() override {
    if (!text) return;
    std::string s = modeLine(Constants::online_gamemode);
    if (Constants::myEggOnly) s += (s.empty() ? "" : "\n") + std::string("Everyone races with your egg.");
    if (text->text != s) text->text = s;
  }
  static std::string modeLine(const std::string& mode) {
    if (mode == "OpenMode") return "Roll together for as long as you like.";
    if (mode == "RaceMode") return "The first egg past the race length wins.";
    if (mode == "ZenMode") return "No spike cloud: roll on in peace.";
    return "";
  }
};

/// Sizes the plate under the room's status line to the line: one row for a short one, two rows of
/// the widest plate for a long one, nothing while there is no status.
class StatusPlate : public eng::Component {
 public:
  eng::UIText* text = nullptr;
  eng::UIImage* image = nullptr;
  static constexpr float kWidest = 1100;
  void update() override {
    if (!text || !image) return;
    image->setEnabled(!text->text.empty());
    if (text->text == placedFor_) return;
    placedFor_ = text->text;
    int chars = 0;
    for (unsigned char c : placedFor_) chars += (c & 0xC0) != 0x80;
    // A little wider than DejaVu Sans' average, so that a guess short of the truth cannot wrap a
    // line the plate was made one row high for.
    const float guess = static_cast<float>(chars) * text->fontSize * 0.58f;
    const bool two = guess > kWidest - 40;
    if (auto* rt = object().get<eng::RectTransform>())
      rt->sizeDelta = {two ? kWidest : guess + 40, two ? 74.0f : 44.0f};
  }

 private:
  std::string placedFor_ = "\x01";
};

/// Shows `target` only while this player's race has begun (before it there is no egg to show).
class ShowWhileRacing : public eng::Component {
 public:
  eng::SceneObject* target = nullptr;
  void update() override {
    if (target && target->activeSelf() != OnlineControllerScript::begun)
      target->setActive(OnlineControllerScript::begun);
  }
};

/// The device back key: the lobby's Back (while its Back button shows), the message's way back, or
/// the run's pause (and resume) once in a room.
class LobbyBackKey : public eng::Component {
 public:
  CustomHUD* hud = nullptr;
  ControllerScript* controller = nullptr;
  void update() override {
    if (!eng::Input::backPressed() || !hud) return;
    if (hud->message && hud->message->activeSelf())
      hud->dismissMessage();
    else if (hud->playingGame && controller)
      controller->onBackKey();
    else if (hud->menuBackButton && hud->menuBackButton->activeInHierarchy())
      hud->pressBack();
  }
};

/// The run of a room: camera, controller, egg, course, and a HUD whose menus leave the room.
struct RoomRun {
  ControllerScript* controller = nullptr;
  eng::SceneObject* hud = nullptr;
  eng::UIText* status = nullptr;
  eng::SceneObject* camera = nullptr;
};

/// The world of a race: the shared course (built by the host only), the background following the
/// host's change points, the cloud and its darkening, the ranking.
void buildRaceWorld(eng::Engine& e, eng::SceneObject& cam, eng::SceneObject& hud) {
  const WorldContent& w = loadWorldContent();
  auto* camera = cam.get<eng::Camera>();
  if (camera && !w.zones.empty()) camera->background = w.zones[0].background;
  cam.add<BackgroundChangerOnline>().changeDist = w.changeDist;
  addCloudDarken(e, cam, w);

  OnlineCourse course = addOnlineCourse(e);
  // A zone change of the host's course goes to every peer through the host's own player object.
  course.generator.addBackgroundChange = [](float x, eng::Color c) {
    if (eng::SceneObject* me = EggControllerScript::PlayerOnline.get())
      if (auto* extras = me->get<OnlinePlayerExtras>()) extras->addBackgroundChange(BChangePoint{x, c});
  };

  addCloud(e, w);

  // The ranking in the top-left corner, on a dark plate that grows with its lines, so the white text
  // reads over the spike cloud and the palest zones (the same plate as the single-player score).
  auto& plate = ui::panel(hud, "RankingPlate", {0, 1}, {0, 0}, {420, 0}, {0.08f, 0.06f, 0.12f, 0.6f});
  auto* plateRect = plate.get<eng::RectTransform>();
  plateRect->pivot = {0, 1};
  plateRect->anchoredPosition = {8, -8};
  plate.get<eng::UIImage>()->catchesTouches = false;
  plate.setActive(false);
  auto& ranking = ui::text(hud, "ScoreTextOnline", "", {0, 1}, {216, -168}, {392, 300}, 26);
  ranking.anchor = eng::TextAnchor::UpperLeft;
  ranking.color = pal::white;
  ranking.object().add<ScoreTextOnline>().plate = plateRect;
}

RoomRun buildRoomRun(eng::Engine& e, CustomHUD& lobby) {
  RoomRun r;
  auto& cam = e.create("Main Camera");
  cam.setDepth(-10);
  cam.add<eng::Camera>().orthoSize = 7;
  r.camera = &cam;

  auto& ctlObj = e.create("Controller");
  auto& ctl = ctlObj.add<ControllerScript>();
  r.controller = &ctl;
  e.create("MissionLog").add<MissionLog>();

  auto& hud = ui::canvas("Canvas");
  r.hud = &hud;
  auto& scoreText = ui::text(hud, "ScoreText", "SCORE : 0", {0, 1}, {190, -40}, {340, 60}, 40);
  scoreText.anchor = eng::TextAnchor::MiddleLeft;
  scoreText.bold = true;
  scoreText.color = pal::white;
  auto& best = ui::text(hud, "BestText", "BEST : 0", {0, 1}, {190, -90}, {340, 40}, 28);
  best.anchor = eng::TextAnchor::MiddleLeft;
  best.color = pal::white;
  // The room's state under the course, white on a dark plate that fits it: the sky and the
  // ground behind it are both light in places.
  auto& statusPlate =
      ui::panel(hud, "RoomStatusPlate", {0.5f, 0}, {0, 40}, {400, 44}, {0.1f, 0.08f, 0.2f, 0.78f});
  statusPlate.get<eng::UIImage>()->catchesTouches = false;
  auto& statusRect = ui::region(statusPlate, "RoomStatus", 20, 6, 20, 6);
  r.status = &statusRect.add<eng::UIText>("", 24);
  r.status->color = pal::white;
  r.status->wrap = true;
  // The egg's life, under the race's badge, once this player's race has begun.
  hud.add<ShowWhileRacing>().target = &addLifeBar(hud, {0.5f, 1}, {0, -92});
  auto& fit = statusPlate.add<StatusPlate>();
  fit.text = r.status;
  fit.image = statusPlate.get<eng::UIImage>();

  auto& pauseBtn = ui::iconButton(
      hud, "PauseButton", art::Icon::Pause, "", {1, 1}, {-60, -54}, {84, 84}, [&ctl] { ctl.onPause(); },
      pal::grey);
  // Shown with the death menu in the corner the hidden pause button leaves, clear of the notices
  // that come down the middle of the top edge.
  auto& coins = *ui::coinBadge(hud, "Coins", {1, 1}, {-124, -54}, 200).object().parent();
  coins.setActive(false);

  // Pause: the room goes on meanwhile; the way out leaves it.
  auto& pause = ui::fullPanel(hud, "PauseMenu", {0, 0, 0, 0.55f});
  auto& pauseCard = ui::card(pause, "Card", {0.5f, 0.5f}, {0, 0}, {440, 330}, pal::night, 30);
  ui::title(pauseCard, "Title", "PAUSED", {0.5f, 1}, {0, -56}, {300, 60}, 46).color = pal::white;
  ui::iconButton(
      pauseCard, "Resume", art::Icon::Play, "Resume", {0.5f, 0.5f}, {0, 0}, {320, 76},
      [&ctl] { ctl.unPause(); }, pal::green);
  ui::iconButton(
      pauseCard, "Leave", art::Icon::Home, "Leave room", {0.5f, 0.5f}, {0, -96}, {320, 76},
      [&lobby] { lobby.pressBack(); }, pal::red);
  pause.setActive(false);

  // Death: children 0 (new best), 1 (score), 2 (gain) and 6 (XP) are the controller's. As in a
  // single run: the new-best ribbon across the top edge (no gap without one), then the score, the
  // coins gained, XP and the cause; the note on the others and the buttons at the bottom.
  auto& death = ui::card(hud, "DeathMenu", {0.5f, 0.5f}, {0, 0}, {600, 440}, pal::night, 30);
  auto& newBest = ui::card(death, "NewBest", {0.5f, 1}, {0, 0}, {280, 56}, pal::gold, 28);
  newBest.get<ui::RoundedImage>()->catchesTouches = false;
  ui::title(newBest, "Text", "NEW BEST!", {0.5f, 0.5f}, {0, 0}, {260, 50}, 36).color = pal::ink;
  ui::title(death, "Score", "Score : 0", {0.5f, 1}, {0, -62}, {500, 50}, 42).color = pal::white;
  // The coins row reads left to right: the coin, "Coins +", the amount.
  auto& gain = ui::title(death, "Gain", "0", {0.5f, 1}, {126, -122}, {140, 50}, 38);
  gain.color = pal::gold;
  gain.anchor = eng::TextAnchor::MiddleLeft;
  auto& gainLabel = ui::text(death, "GainLabel", "Coins +", {0.5f, 1}, {-24, -122}, {140, 50}, 36);
  gainLabel.color = pal::white;
  gainLabel.anchor = eng::TextAnchor::MiddleLeft;
  ui::text(death, "Watch", "The others are still racing.", {0.5f, 0}, {0, 150}, {520, 40}, 26).color =
      pal::white;
  ui::iconButton(
      death, "Leave", art::Icon::Home, "Leave room", {0.5f, 0}, {0, 70}, {300, 76},
      [&lobby] { lobby.pressBack(); }, pal::orange);
  ui::text(death, "XP", "XP : 0", {0.5f, 1}, {0, -173}, {500, 40}, 32).color = pal::white;
  ui::glyph(death, "CoinIcon", art::Icon::Coin, {0.5f, 1}, {-125, -122}, {46, 46});
  // Why the run ended, under the numbers.
  auto& cause = ui::text(death, "Cause", "", {0.5f, 1}, {0, -221}, {520, 44}, 34);
  cause.color = {1, 0.55f, 0.45f, 1};
  cause.bold = true;
  ctl.causeText = &cause;
  death.setActive(false);

  ctl.pauseMenu = &pause;
  ctl.deathMenu = &death;
  ctl.scoreText = &scoreText;
  ctl.turnOffPause = &pauseBtn.object();
  ctl.turnOnCoins = &coins;
  // On a canvas of its own above the race's (its badge, the win panel): a notice comes down the
  // middle of the top edge, where the badge "Race to n" stands.
  addNoticePanel(&ui::canvas("NoticeCanvas", 10));

  // The egg is spawned when this peer's race begins; the course is the host's, made on every peer.
  e.create("EggController").add<EggControllerScript>().online = true;
  buildRaceWorld(e, cam, hud);
  return r;
}

/// Another racer's egg at crack stage `crack`: the egg's own template's picture, painted only where
/// it is drawn (the race's host and its bots draw nothing).
std::optional<eng::Sprite> remoteEggPicture(int egg, int crack) {
  if (egg < 0 || crack < 0 || crack >= kEggCrackStages) return std::nullopt;
  const bool drawn = eng::Engine::hasCurrent() && eng::Renderer::openIn(eng::Engine::current());
  return eggPicture(egg, crack, drawn);
}

}  // namespace

void registerOnlineSceneTemplates() { eng::TemplateCatalogue::add(kRoomButtonTemplate, buildRoomButton); }

void buildOnlineScene(eng::Engine& e) {
  OnlinePlayerScript::eggSprite = remoteEggPicture;

  auto& profile = e.create("Constants");
  addConstants(profile);
  auto& sound = ui::soundManager(e, true);

  // The lobby object: the session manager and the lobby on one object.
  auto& lobbyObj = e.create("Lobby");
  auto& manager = lobbyObj.add<eng::net::SessionManager>();
  manager.playerTemplate = kOnlinePlayerTemplate;
  manager.matchSize = 8;
  auto& hud = lobbyObj.add<CustomHUD>();

  RoomRun run = buildRoomRun(e, hud);

  // ---- the lobby, over the course ----
  auto& lobby = ui::canvas("LobbyCanvas", 5);
  auto& cover = lobby.engine().create("Cover", &lobby);
  cover.add<eng::RectTransform>().stretch();
  // The picture first, so that it is drawn under the lobby's cards.
  auto& backdrop = lobby.engine().create("Backdrop", &cover);
  backdrop.add<eng::RectTransform>(Vec2{0.5f, 0.5f}, Vec2{0.5f, 0.5f}, Vec2{0, 0}, Vec2{1280, 720});
  backdrop.add<CoverFit>();
  auto& coverPicture = backdrop.add<ui::LazyPicture>();
  coverPicture.make = [] {
    static const eng::Sprite dusk = eng::Sprite::fromImage(art::menuBackdrop(960, 540, true));
    return dusk;
  };
  hud.cover = &cover;

  auto& heading = ui::title(cover, "Title", "ONLINE RACE", {0.5f, 1}, {0, -60}, {700, 70}, 56);
  heading.color = pal::white;
  ui::iconFace(cover, "Icon", art::Icon::Online, {0.5f, 1}, {-290, -60}, {76, 76});

  // First screen: the player's name, Host and Join.
  auto& first = ui::card(cover, "FirstScreen", {0.5f, 0.5f}, {0, -30}, {560, 400});
  ui::text(first, "NameLabel", "Your name", {0.5f, 1}, {0, -48}, {480, 40}, 28).color = pal::inkSoft;
  auto& nameField = inputField(first, "NameField", {0.5f, 1}, {0, -106}, {440, 64});
  nameField.text = Constants::playerName.empty() ? "Name" : Constants::playerName;
  nameField.characterLimit = 20;
  hud.nameObj = nameField.object().parent();
  auto& hint = ui::text(first, "NameHint", "Type a name the other players will see", {0.5f, 1}, {0, -161},
                        {480, 30}, 22);
  hint.color = pal::purple;
  first.add<NameHint>().hint = &hint.object();
  hud.hostButton = &ui::iconButton(
                        first, "HostButton", art::Icon::Play, "Host a room", {0.5f, 0}, {0, 170}, {400, 84},
                        [&hud] { hud.pressHost(); }, pal::green)
                        .object();
  hud.joinButton = &ui::iconButton(
                        first, "JoinButton", art::Icon::Online, "Join a room", {0.5f, 0}, {0, 68}, {400, 84},
                        [&hud] { hud.pressJoin(); }, pal::blue)
                        .object();
  auto& loading = ui::title(cover, "LoadingText", "Loading rooms...", {0.5f, 0}, {0, 70}, {600, 50}, 34);
  loading.color = pal::white;
  loading.object().setActive(false);
  auto& listingLook = lobbyObj.add<ListingLook>();
  listingLook.hud = &hud;
  listingLook.loading = &loading.object();

  // Host set-up: the room's title, its game mode and the race settings.
  auto& setUp = ui::card(cover, "HostSetUp", {0.5f, 0.5f}, {0, -40}, {780, 500});
  ui::inkTitle(setUp, "Title", "HOST A ROOM", {0.5f, 1}, {0, -50}, {600, 60}, 44);
  ui::text(setUp, "TitleLabel", "Room title", {0, 1}, {150, -122}, {220, 40}, 28).color = pal::inkSoft;
  auto& titleField = inputField(setUp, "RoomTitle", {0, 1}, {470, -122}, {440, 60});
  titleField.characterLimit = 48;  // the matchmaker's limit
  titleField.onEndEdit = [&hud](const std::string&) { hud.OnRoomNameChange(); };
  hud.hostRoomName = &titleField;
  ui::text(setUp, "ModeLabel", "Mode", {0, 1}, {150, -206}, {220, 40}, 28).color = pal::inkSoft;
  auto& modeRow = e.create("GameModes", &setUp);
  modeRow.add<eng::RectTransform>(Vec2{0, 1}, Vec2{0, 1}, Vec2{470, -206}, Vec2{440, 64});
  auto& modes = modeRow.add<GameModeController>();
  modes.game_mode_ids = {"OpenMode", "RaceMode", "ZenMode"};
  modes.normalCol = pal::white;
  modes.selectedCol = pal::gold;
  const char* modeNames[] = {"Open", "Race", "Zen"};
  for (int i = 0; i < 3; ++i)
    ui::button(
        modeRow, modes.game_mode_ids[static_cast<std::size_t>(i)], modeNames[i], {0.5f, 0.5f},
        {(i - 1) * 150.0f, 0}, {136, 64}, [&modes, i] { modes.changeGM(i); }, pal::white);
  auto& lengthLabel = ui::text(setUp, "LengthLabel", "Race length", {0, 1}, {150, -290}, {220, 40}, 28);
  lengthLabel.color = pal::inkSoft;
  auto& lengthField = inputField(setUp, "RaceLength", {0, 1}, {340, -290}, {150, 60});
  lengthField.characterLimit = 6;
  lengthField.text = std::to_string(eng::Prefs::current().getInt(keys::RACE_LENGTH, 400));
  auto& settings = setUp.add<GamemodeSettingsPanel>();
  settings.race_len = &lengthField;
  settings.raceModeObjs_p = {lengthLabel.object().ref(), lengthField.object().parent()->ref()};
  GamemodeSettingsController::raceModeObjs = {&lengthLabel.object(), lengthField.object().parent()};
  GamemodeSettingsController::allOff();
  // Joiners race with the host's egg while it is ticked; the panel keeps myEggOnly with it.
  auto& eggOnly = ui::toggle(setUp, "EggOnly", "Egg only", {0, 1}, {620, -290}, {240, 64},
                             Constants::myEggOnly, pal::white);
  eggOnly.onValueChanged = [&settings](bool) { settings.onCheckEggOnly(); };
  settings.tog = &eggOnly;
  auto& modeHint = ui::text(setUp, "ModeHint", "", {0.5f, 1}, {0, -355}, {640, 60}, 22);
  modeHint.color = pal::purple;
  modeHint.wrap = true;
  setUp.add<ModeHint>().text = &modeHint;
  ui::iconButton(
      setUp, "StartButton", art::Icon::Play, "Start", {0.5f, 0}, {0, 70}, {320, 84},
      [&hud, &settings] {
        if (Constants::online_gamemode == "RaceMode") settings.onRaceLenChange();
        GamemodeSettingsPanel::applyStoredLengthIfUnset();
        hud.startHosting();
      },
      pal::green);
  setUp.setActive(false);
  hud.hostSetUpMenu = &setUp;

  // The room list.
  auto& list = ui::card(cover, "RoomList", {0.5f, 0.5f}, {0, -40}, {940, 520});
  ui::inkTitle(list, "Title", "OPEN ROOMS", {0.5f, 1}, {0, -44}, {600, 56}, 40);
  auto& view = e.create("Scroll View", &list);
  view.add<eng::RectTransform>(Vec2{0, 0}, Vec2{1, 1}, Vec2{0, -40}, Vec2{-40, -120});
  view.add<eng::ScrollView>();
  auto& content = e.create("Content", &view);
  content.add<eng::RectTransform>(Vec2{0, 1}, Vec2{1, 1}, Vec2{0, 0}, Vec2{0, 0});
  auto& layout = content.add<eng::VerticalLayout>();
  layout.spacing = 10;
  layout.paddingTop = layout.paddingBottom = 8;
  layout.paddingLeft = layout.paddingRight = 8;
  auto& none = ui::text(list, "NoRooms", "No rooms are open right now. Host one!", {0.5f, 0.5f}, {0, 0},
                        {800, 50}, 30);
  none.color = pal::inkSoft;
  none.object().setActive(false);
  list.setActive(false);
  hud.roomSlider = &list;
  hud.roomButtonParent = &content;
  hud.roomButton = eng::TemplateCatalogue::find(kRoomButtonTemplate);
  hud.noRoomsText = &none.object();

  auto& back = ui::backButton(lobby, [&hud] { hud.pressBack(); });
  hud.menuBackButton = &back.object();
  ui::soundButton(cover, sound, {1, 1}, {-60, -56}, 80);

  // Something went wrong: say so, and lead back to the first screen.
  auto& message = ui::fullPanel(lobby, "Message", pal::dim);
  auto& messageCard = ui::card(message, "Card", {0.5f, 0.5f}, {0, 0}, {680, 320});
  auto& messageText = ui::inkText(messageCard, "Text", "", {0.5f, 1}, {0, -110}, {600, 150}, 30);
  messageText.wrap = true;
  ui::button(
      messageCard, "OK", "Back", {0.5f, 0}, {0, 64}, {240, 76}, [&hud] { hud.dismissMessage(); }, pal::gold);
  message.setActive(false);
  hud.message = &message;
  hud.messageText = &messageText;
  hud.hostStatus = run.status;

  auto& key = lobbyObj.add<LobbyBackKey>();
  key.hud = &hud;
  key.controller = run.controller;

  // The course waits behind the cover until this peer is in a room.
  e.time.timeScale = 0;
  hud.onRoomStarted = [&e] { e.time.timeScale = 1; };
  hud.DisplayHostJoin();
  buildOnlineRaceScreens(e);

  if (OnlineAutoplay::plan.role != OnlinePlan::Role::None) lobbyObj.add<OnlineAutoplay>();
}

}  // namespace game
