#include "game/scenes/online_race_screens.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/net/net_object.h"
#include "engine/net/session.h"
#include "engine/net/session_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_text.h"
#include "game/online/activate_begin_script.h"
#include "game/online/background_changer_online.h"
#include "game/online/bot_launcher.h"
#include "game/online/custom_hud.h"
#include "game/online/daily_race_starter.h"
#include "game/online/online_controller2.h"
#include "game/online/online_controller_script.h"
#include "game/online/online_player_script.h"
#include "game/online/online_ui.h"
#include "game/run/controller_script.h"
#include "game/run/egg_controller_script.h"
#include "game/scenes/ui_kit.h"
#include "game/skills/skill_controller.h"
#include "game/world/cloud_darken_script.h"
#include "game/world/cloud_script.h"

namespace game {

namespace {

using eng::Vec2;
namespace pal = ui::palette;

bool hostsRace() {
  auto* o = EggControllerScript::PlayerOnline.get();
  auto* n = o ? o->get<eng::net::NetObject>() : nullptr;
  return n && n->isServer();
}

void leaveRoom() {
  if (auto* hud = CustomHUD::inScene()) hud->pressLeave();
}

/// Leaves the race's panels for `scene`; they stop time, the next scene runs it.
void goTo(const char* scene) {
  eng::engine().time.timeScale = 1;
  eng::engine().loadScene(scene);
}

/// The world's part of a restart in place.
void resetWorld() {
  auto& e = eng::engine();
  BackgroundChangerOnline::currentInd = 0;
  if (auto* cam = e.find("Main Camera")) {
    if (auto* b = cam->get<BackgroundChangerOnline>()) b->restart();
    if (auto* d = cam->get<CloudDarkenScript>()) d->Reset();
  }
  if (auto* bar = SkillController::current()) {
    bar->MoveAllTimers();
    bar->resetTimers();
    bar->interruptPowerUp();
  }
  if (auto* cloud = e.find("Cloud"))
    if (auto* c = cloud->get<CloudScript>()) c->resetCloud();
  CloudScript::updatePlayer();
}

/// The host's own buttons on the waiting screen ("Add bot", "Begin for all"): shown only on the
/// peer that hosts the room; "Begin for all" can be pressed when Begin can.
class HostRow : public eng::Component {
 public:
  eng::net::SessionManager* manager = nullptr;
  eng::SceneObject* row = nullptr;
  eng::Button* beginAll = nullptr;
  eng::Button* addBot = nullptr;
  OnlineUI* screen = nullptr;

  /// The waiting card and its Begin button: without the host's row the card ends under Begin.
  eng::RectTransform* card = nullptr;
  eng::RectTransform* begin = nullptr;
  static constexpr float kHostHeight = 430, kHostBeginY = 148, kClientHeight = 360, kClientBeginY = 64;

  void update() override {
    // Only while the waiting screen is up: the bots' count asks the system about each child.
    if (!OnlineUI::ui) return;
    const bool host = manager && manager->isServer();
    if (row && row->activeSelf() != host) row->setActive(host);
    if (fitted_ != static_cast<int>(host)) {
      fitted_ = host;
      if (card) card->sizeDelta.y = host ? kHostHeight : kClientHeight;
      if (begin) begin->anchoredPosition.y = host ? kHostBeginY : kClientBeginY;
    }
    if (!host) return;
    if (beginAll && screen) beginAll->interactable = screen->beginReady();
    if (addBot && manager)
      addBot->interactable = manager->connectionCount() + runningBots() < manager->matchSize;
  }

 private:
  int fitted_ = -1;
};

/// The waiting screen is for a peer in a room whose race has not begun: before that it would
/// cover the lobby's own screens (and catch their clicks), after it the race.
class WaitingLook : public eng::Component {
 public:
  eng::SceneObject* window = nullptr;
  CustomHUD* hud = nullptr;
  void update() override {
    if (!window) return;
    const bool show = hud && hud->inRoom() && !OnlineControllerScript::begun;
    if (window->activeSelf() != show) window->setActive(show);
  }
};

/// The race's own panels (the win, a wrong version, the host gone) are shown alone. A pause menu,
/// opened when the window lost focus, would show through the win panel's card, and beside the
/// host-left panel the lobby's own note about the closed room is not needed.
class RacePanelsLook : public eng::Component {
 public:
  eng::SceneObject* hostLeft = nullptr;
  eng::SceneObject* panels[2] = {};  // the win and the wrong version
  CustomHUD* hud = nullptr;
  void update() override {
    const bool left = hostLeft && hostLeft->activeSelf();
    if (left && hud && hud->message && hud->message->activeSelf()) hud->message->setActive(false);
    bool up = left;
    for (eng::SceneObject* p : panels) up = up || (p && p->activeSelf());
    if (!pauseMenu) return;
    // Only hidden, and back once the panel is closed: time stays as the panel set it, and the
    // menu's way out of the room is there again.
    if (up && pauseMenu->activeSelf()) {
      pauseMenu->setActive(false);
      hidPause_ = true;
    } else if (!up && hidPause_) {
      pauseMenu->setActive(true);
      hidPause_ = false;
    }
  }
  eng::SceneObject* pauseMenu = nullptr;

 private:
  bool hidPause_ = false;
};

/// The race goal at the top of the screen once the race has begun: what the waiting screen's goal
/// label said, or nothing in the modes without a goal.
class GoalBadge : public eng::Component {
 public:
  eng::SceneObject* badge = nullptr;
  eng::UIText* from = nullptr;
  eng::UIText* to = nullptr;
  void update() override {
    if (!badge || !from || !to || !badge->activeSelf()) return;
    if (from->text.empty() || !from->object().activeSelf())
      badge->setActive(false);
    else if (to->text != from->text)
      to->text = from->text;
  }
};

/// The win panel's line for the players who did not win: shown while the rewards are hidden.
class WinLook : public eng::Component {
 public:
  eng::SceneObject* announcement = nullptr;
  void update() override {
    auto& panel = object();
    const bool rewards = panel.childCount() > 1 && panel.child(1).activeSelf();
    if (announcement && announcement->activeSelf() == rewards) announcement->setActive(!rewards);
  }
};

/// Runs `wire` when the scene goes live, after everything built before it was created.
class Wiring : public eng::Component {
 public:
  std::function<void()> wire;
  void created() override {
    if (wire) wire();
  }
};

void addBot(eng::net::SessionManager* manager, const CustomHUD* hud) {
  if (!manager || !manager->isServer()) return;
  BotLaunchOptions o;
  o.matchmaker = CustomHUD::matchmakerHost;
  aimAtHostedRoom(o, manager->matchName, hud ? hud->hostedRoomId() : 0);
  o.matchSize = manager->matchSize;
  o.roomPlayers = manager->connectionCount();
  // Bots started here all come from this machine's address: let as many in as the room holds.
  if (eng::net::Session* s = manager->session())
    s->raiseAddressLimit(static_cast<std::size_t>(manager->matchSize));
  if (launchBot(o)) eng::logf("A bot is joining the room ({} running)", runningBots());
}

/// A race restarts in place: the death menu gets a Restart beside its way out.
void addRestart(ControllerScript& run) {
  eng::SceneObject* death = run.deathMenu;
  if (!death || death->findChild("Restart")) return;
  if (auto* leave = death->findChild("Leave"))
    if (auto* rt = leave->get<eng::RectTransform>()) {
      rt->anchoredPosition.x = 145;
      rt->sizeDelta.x = 260;
    }
  ui::iconButton(
      *death, "Restart", art::Icon::Restart, "Restart", {0.5f, 0}, {-145, 70}, {260, 76},
      [&run] {
        // Once someone has won the race is over for everyone: no new attempt starts the clock again.
        if (!OnlinePlayerScript::someone_has_won) run.restart();
      },
      pal::green);
}

/// A dark veil over the screen with a card in the middle (a modal panel).
eng::SceneObject& modal(eng::SceneObject& canvas, const std::string& name, Vec2 size,
                        eng::SceneObject*& card) {
  auto& veil = ui::fullPanel(canvas, name, pal::dim);
  card = &ui::card(veil, "Card", {0.5f, 0.5f}, {0, 0}, size, pal::night, 30);
  veil.setActive(false);
  return veil;
}

}  // namespace

void registerOnlineRaceTemplates() { registerBeginSignalTemplate(); }

void buildOnlineRaceScreens(eng::Engine& e) {
  ControllerScript::hostsRace = &hostsRace;
  ControllerScript::leaveRoom = &leaveRoom;
  ControllerScript::resetWorld = &resetWorld;

  // Above the run's HUD and the lobby (whose cover hides all of it until this peer is in a room).
  auto& canvas = ui::canvas("RaceCanvas", 6);

  // ---- the waiting screen ----
  auto& wait = ui::card(canvas, "BeginWindow", {0.5f, 0.5f}, {0, 10}, {620, 430});
  auto& heading = ui::inkTitle(wait, "Title", "GET READY", {0.5f, 1}, {0, -52}, {520, 60}, 46);
  heading.bold = true;
  ui::iconFace(wait, "Icon", art::Icon::Online, {0.5f, 1}, {-230, -52}, {64, 64});
  auto& players = ui::inkText(wait, "Players", "Players : 0", {0.5f, 1}, {0, -116}, {520, 44}, 32);
  auto& goal = ui::inkText(wait, "Goal", "", {0.5f, 1}, {0, -164}, {520, 40}, 28);
  goal.color = pal::purple;
  auto& timerObj = ui::region(wait, "RaceTimer", 0, 0, 0, 0);
  auto& timer = ui::inkTitle(timerObj, "Text", "", {0.5f, 1}, {0, -214}, {520, 50}, 38);
  timer.color = {0.8f, 0.38f, 0.08f, 1};  // a deeper orange than the kit's: it reads on the cream card
  auto& begin = ui::iconButton(wait, "BeginButton", art::Icon::Play, "Loading", {0.5f, 0}, {0, 148},
                               {360, 84}, {}, pal::green);
  begin.interactable = false;

  // The host's row: a bot to race against, and the start for everyone at once.
  auto& hostRow = ui::region(wait, "HostRow", 0, 0, 0, 0);
  auto& bot = ui::iconButton(hostRow, "AddBot", art::Icon::Level, "Add bot", {0.5f, 0}, {-140, 54}, {250, 66},
                             {}, pal::blue);
  auto& beginAll = ui::iconButton(hostRow, "BeginAll", art::Icon::Check, "Begin for all", {0.5f, 0},
                                  {140, 54}, {250, 66}, {}, pal::gold);
  hostRow.setActive(false);

  // ---- the race goal during the race ----
  auto& goalBadge = ui::panel(canvas, "RaceGoal", {0.5f, 1}, {0, -40}, {360, 56}, pal::night);
  auto& goalText = ui::text(goalBadge, "Text", "", {0.5f, 0.5f}, {0, 0}, {340, 44}, 28);
  goalText.bold = true;
  goalBadge.setActive(false);

  // ---- the win panel: children 0 title, 1 coins, 2 the coin shown with the rewards, 3 XP ----
  auto& win = ui::card(canvas, "WinPanel", {0.5f, 0.5f}, {0, 0}, {600, 470}, pal::night, 30);
  auto& winTitle = ui::title(win, "Title", "WINNER", {0.5f, 1}, {0, -96}, {540, 130}, 46);
  winTitle.color = pal::gold;
  winTitle.wrap = true;
  auto& winCoins = ui::title(win, "Coins", "0", {0.5f, 1}, {30, -210}, {300, 56}, 44);
  winCoins.color = pal::gold;
  ui::iconFace(win, "CoinIcon", art::Icon::Coin, {0.5f, 1}, {-110, -210}, {56, 56});
  ui::text(win, "XP", "XP : 0", {0.5f, 1}, {0, -270}, {500, 44}, 32).color = pal::white;
  auto& over =
      ui::text(win, "Over", "The race is over: everyone has stopped.", {0.5f, 1}, {0, -236}, {540, 80}, 30);
  over.color = pal::white;
  over.wrap = true;
  win.add<WinLook>().announcement = &over.object();
  auto& closeWin = ui::iconButton(win, "Close", art::Icon::Check, "Close", {0.5f, 0}, {-145, 64}, {260, 76},
                                  {}, pal::grey);
  ui::iconButton(
      win, "Leave", art::Icon::Home, "Leave room", {0.5f, 0}, {145, 64}, {260, 76},
      [] {
        leaveRoom();
        goTo("MainMenu");
      },
      pal::red);
  win.setActive(false);

  // ---- wrong version: child 0 of the panel carries the text ----
  eng::SceneObject* verCard = nullptr;
  auto& wrong = modal(canvas, "WrongVersion", {680, 380}, verCard);
  auto& verText = ui::text(*verCard, "Text", "", {0.5f, 1}, {0, -140}, {600, 200}, 30);
  verText.wrap = true;
  verText.color = pal::white;
  ui::iconButton(
      *verCard, "Leave", art::Icon::Home, "Leave room", {0.5f, 0}, {0, 64}, {300, 76},
      [] {
        leaveRoom();
        goTo("MainMenu");
      },
      pal::red);

  // ---- the host has gone ----
  eng::SceneObject* leftCard = nullptr;
  auto& left = modal(canvas, "HostLeft", {640, 320}, leftCard);
  ui::title(*leftCard, "Title", "THE HOST HAS LEFT", {0.5f, 1}, {0, -64}, {560, 60}, 42).color = pal::gold;
  auto& leftText = ui::text(*leftCard, "Text", "The room has closed.", {0.5f, 1}, {0, -136}, {560, 70}, 30);
  leftText.color = pal::white;
  leftText.wrap = true;
  ui::iconButton(
      *leftCard, "Lobby", art::Icon::Online, "Lobby", {0.5f, 0}, {-145, 64}, {260, 76},
      [] { goTo("OnlineScene"); }, pal::blue);
  ui::iconButton(
      *leftCard, "Menu", art::Icon::Home, "Main menu", {0.5f, 0}, {145, 64}, {260, 76},
      [] { goTo("MainMenu"); }, pal::orange);

  // ---- "Cont2": the race screen itself ----
  auto& cont2 = e.create("Cont2");
  auto& screen = cont2.add<OnlineUI>();
  screen.raceTimerObj = &timerObj;
  screen.p_tex = &players;
  screen.beginB = &begin;
  screen.beginB_text = ui::faceLabel(begin);
  screen.raceToText = &goal;
  screen.serverLeftWindow_p = &left;
  screen.wrongVer_p = &wrong;
  screen.winPanel = &win;
  auto& everyone = cont2.add<OnlineController2>();
  closeWin.onClick = [&screen] { screen.unWin(); };

  auto& row = cont2.add<HostRow>();
  row.row = &hostRow;
  row.beginAll = &beginAll;
  row.addBot = &bot;
  row.screen = &screen;
  row.card = wait.get<eng::RectTransform>();
  row.begin = begin.object().get<eng::RectTransform>();
  beginAll.onClick = [&everyone] { everyone.OnBegin(); };

  auto& look = canvas.add<RacePanelsLook>();
  look.hostLeft = &left;
  look.panels[0] = &win;
  look.panels[1] = &wrong;
  auto& waiting = canvas.add<WaitingLook>();
  waiting.window = &wait;
  wait.setActive(false);

  // ---- the race controller ----
  auto& ctlObj = e.create("OnlineController");
  auto& ctl = ctlObj.add<OnlineControllerScript>();
  ctl.beginWindow = &wait;
  ctl.turnOn = {goalBadge.ref()};
  ctl.beginner = eng::TemplateCatalogue::find(kBeginSignalTemplate);
  begin.onClick = [&ctl] { ctl.butPressed(); };

  auto& copy = canvas.add<GoalBadge>();
  copy.badge = &goalBadge;
  copy.from = &goal;
  copy.to = &goalText;

  e.create("DailyRaceStarter").add<DailyRaceStarter>();

  // What the rest of the scene made is found once it is all in place (objects are found by name
  // only once their scene is live).
  auto& wiring = e.create("RaceWiring").add<Wiring>();
  wiring.wire = [&screen, &row, &look, &waiting, &ctl, &bot] {
    auto& e = eng::engine();
    CustomHUD* hud = CustomHUD::inScene();
    eng::net::SessionManager* manager = hud ? hud->manager : nullptr;
    if (auto* c = e.find("Controller"))
      if (auto* cs = c->get<ControllerScript>()) {
        cs->online = true;
        addRestart(*cs);
        // A race's score is its place in the ranking: the run's own score line stays unwritten.
        if (cs->scoreText) cs->scoreText->object().setActive(false);
        if (auto* best = e.find("BestText")) best->setActive(false);
        look.pauseMenu = cs->pauseMenu;
      }
    screen.manager = manager;
    row.manager = manager;
    bot.onClick = [manager, hud] { addBot(manager, hud); };
    look.hud = hud;
    waiting.hud = hud;
    ctl.spawnerr = e.find("Spawner");
    if (auto* nameBox = e.find("NameField")) {
      ctl.nameInput = nameBox->getInChildren<eng::InputField>();
      if (ctl.nameInput) ctl.nameInput->onEndEdit = [&ctl](const std::string&) { ctl.nameChangedd(); };
    }
  };
}

}  // namespace game
