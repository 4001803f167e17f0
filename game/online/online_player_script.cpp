#include "game/online/online_player_script.h"

#include <algorithm>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/net/net_transform.h"
#include "engine/net/session_manager.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_label.h"
#include "engine/store/prefs.h"
#include "game/online/custom_hud.h"
#include "game/online/gamemode_settings_panel.h"
#include "game/online/name_text_script.h"
#include "game/online/online_player_extras.h"
#include "game/online/online_ui.h"
#include "game/online/race_messages.h"
#include "game/online/race_rules.h"
#include "game/online/racer_view.h"
#include "game/online/spawn_script_online.h"
#include "game/online/win_claim_check.h"
#include "game/profile/constants.h"
#include "game/profile/pref_keys.h"
#include "game/run/egg_controller_script.h"
#include "game/run/player_script.h"
#include "game/version.h"
#include "game/world/object_consts_online.h"
#include "game/world/world_templates.h"

namespace game {

using namespace race_messages;

namespace {

/// The fall test's damage per 60 Hz frame while the egg is far below the course.
constexpr float kFallDamagePerFrame = 10;
/// How far below the newest piece the egg may drop before the fall test hurts it.
constexpr float kFallDepth = 40;
/// A client's reports of a new furthest x: at most 20 a second (real seconds),
/// and a new furthest waits for at most kFurthestWait seconds or kFurthestStep units of progress,
/// less than the shortest floor piece, so the course still grows as fast as the egg goes.
constexpr double kFurthestEvery = 0.05;
constexpr double kFurthestWait = 0.25;
constexpr float kFurthestStep = 2;

}  // namespace

OnlinePlayerScript::OnlinePlayerScript() : NetBehaviour(kPlayerScript) {
  // The peer's race state is cleared by the lobby's reset from the first player object on.
  static const bool hooked = (Constants::addResetHook(&OnlinePlayerScript::resetStatics), true);
  (void)hooked;

  handle(CmdSetName, [this](const std::string& n, int lv) { sendRpc(RpcSetName, n, lv); });
  handle(RpcSetName, [this](const std::string& n, int lv) { onRpcSetName(n, lv); });
  handle(CmdSetSprite, [this](int egg, int ind) { sendRpc(RpcSetSprite, egg, ind); });
  handle(RpcSetSprite, [this](int egg, int ind) { onRpcSetSprite(egg, ind); });
  handle(CmdSetMaxX, [this](float x) { onCmdSetMaxX(x); });
  handle(CmdSomeoneWon, [this](const std::string& n) { onCmdSomeoneWon(n); });
  handle(RpcSomeoneWon, [this](const std::string& n) { onRpcSomeoneWon(n); });
  handle(RpcUpdateGameMode, [this](const std::string& gm, int players, int egg, const std::string& ver,
                                   int req, float y) { onRpcUpdateGameMode(gm, players, egg, ver, req, y); });
  handle(RpcUpdateTimer, [this](float t, int end) { onRpcUpdateTimer(t, end); });
}

void OnlinePlayerScript::resetStatics() {
  setUp = false;
  race_timer = 100;
  someone_has_won = false;
}

void OnlinePlayerScript::created() {
  renderer_ = object().get<eng::SpriteRenderer>();
  // Only the host's copies extend the course.
  if (!isServer()) return;
  maxX = -10;
  spawner = ObjectConstsOnline::spawnerOnline;
  if (eng::SceneObject* s = spawner.get()) sp = s->get<SpawnScriptOnline>();
}

void OnlinePlayerScript::startAuthority() {
  updateAllSprites();
  updateAllNames();
  if (isServer()) {
    const std::string& gm = Constants::online_gamemode;
    if (gm == RaceRules::RaceMode) GamemodeSettingsPanel::applyStoredLengthIfUnset();
    if (gm == RaceRules::RaceMode)
      race_timer = race_timer_start;
    else if (auto t = RaceRules::countdownFor(gm))
      race_timer = *t;
    if (gm == RaceRules::ZenMode) {
      Constants::is_zen_mode = true;
      DestroyCloud();
    }
  }
  EggControllerScript::PlayerOnline = object().ref();
  eng::logLine("HI IM LOCAL");
  updateAllGameMode();
  if (isServer())
    if (eng::SceneObject* s = engine().find("Spawner"))
      if (auto* gen = s->get<SpawnScriptOnline>()) gen->Begin();
}

void OnlinePlayerScript::start() {
  if (isOwner()) startRoutine(statusRoutine());
}

eng::Routine OnlinePlayerScript::statusRoutine() {
  for (;;) {
    // Real time: a paused or finished race still tells the others who is who.
    co_await eng::waitRealtime(1);
    eng::logLine("Local player updating all");
    updateAllSprites();
    updateAllNames();
    updateAllGameMode();
    setUp = true;
  }
}

void OnlinePlayerScript::updateAllSprites() {
  const int egg = Constants::currentEgg, ind = Constants::currentCrackLv;
  if (isServer())
    sendRpc(RpcSetSprite, egg, ind);
  else
    sendCommand(CmdSetSprite, egg, ind);
}

void OnlinePlayerScript::updateAllNames() {
  const int egg = Constants::currentEgg;
  const int lv = egg >= 0 && static_cast<std::size_t>(egg) < Constants::egg_levels.size()
                     ? Constants::egg_levels[static_cast<std::size_t>(egg)]
                     : 0;
  if (isServer())
    sendRpc(RpcSetName, Constants::playerName, lv);
  else
    sendCommand(CmdSetName, Constants::playerName, lv);
}

std::string OnlinePlayerScript::hostVersion() {
  if (isDesktop) return "1." + std::to_string(Constants::MIN_COMPATIBLE_VERSION);
  return appVersion();
}

void OnlinePlayerScript::updateAllGameMode() {
  if (!isServer()) return;
  OnlineUI::SetCount();
  const int egg = Constants::myEggOnly ? Constants::currentEgg : -1;
  sendRpc(RpcUpdateGameMode, Constants::online_gamemode, OnlineUI::playerNo, egg, hostVersion(),
          Constants::MIN_COMPATIBLE_VERSION, SpawnScriptOnline::minY);
  if (RaceRules::hasWinner(Constants::online_gamemode))
    sendRpc(RpcUpdateTimer, race_timer, Constants::raceMode_end);
}

void OnlinePlayerScript::onRpcSetName(const std::string& n, int lv) {
  // Arrives every second: only a change touches the label.
  if (lv == myLev && n == myName) return;
  eng::logLine("rpc setting name to " + n);
  myName = n;
  myLev = lv;
  CreateNameObj();
}

void OnlinePlayerScript::CreateNameObj() {
  if (!made && nameLabel) {
    eng::SceneObject& label = engine().spawn(*nameLabel, object().position(), 0);
    made = label.get<NameTextScript>();
    if (NameTextScript* m = made.get()) m->follow = object().ref();
  }
  NameTextScript* m = made.get();
  if (!m) return;
  m->nam = myName;
  m->lv = myLev;
  m->updateVals();
}

void OnlinePlayerScript::onRpcSetSprite(int egg, int ind) {
  if (isOwner() || myName == RacerView::kHostName) return;
  // From the wire: an egg or crack stage this build does not have is ignored.
  if (egg < 0 || static_cast<std::size_t>(egg) >= Constants::Eggs.size() || ind < 0) return;
  if (egg == shownEgg_ && ind == shownCrack_) return;
  std::optional<eng::Sprite> s = eggSprite ? eggSprite(egg, ind) : std::nullopt;
  if (!s) return;
  eng::logDebug("rpc setting sprite");
  shownEgg_ = egg;
  shownCrack_ = ind;
  if (auto* r = renderer_.get()) r->sprite = *s;
}

void OnlinePlayerScript::onRpcUpdateGameMode(const std::string& gm, int players, int egg,
                                             const std::string& serverVer, int serverVerReq,
                                             float mostRecentSpawnedPos) {
  EggControllerScript::mostRecentSpawned = mostRecentSpawnedPos;
  Constants::online_gamemode = gm;
  OnlineUI::playerNo = players;
  setUp = true;
  if (gm == RaceRules::ZenMode) {
    Constants::is_zen_mode = true;
    DestroyCloud();
  }
  if (!Constants::VersionsCompatible(serverVer, serverVerReq)) {
    OnlineUI::WrongVersion(appVersion(), serverVer);
    return;
  }
  if (currentEggChanged || egg == -1) return;
  // An egg this build does not have leaves the rule unapplied (a later valid one still applies).
  if (egg < 0 || static_cast<std::size_t>(egg) >= Constants::Eggs.size()) return;
  currentEggChanged = true;
  const bool owned = eng::Prefs::current().getInt(keys::egg(egg), 0) == 1;
  Constants::currentEgg = owned ? egg : 0;
}

void OnlinePlayerScript::onRpcUpdateTimer(float origTimer, int raceEnd) {
  race_timer = origTimer;
  Constants::raceMode_end = raceEnd;
}

void OnlinePlayerScript::update() {
  // The daily race's unattended host is invisible everywhere (its label hides itself); its own
  // copy still reports like any owner's. (The name is compared first: it is short, and rarely the
  // host's.)
  if (std::string_view(myName) == RacerView::kHostName)
    if (eng::SpriteRenderer* r = renderer_.get(); r && r->sprite.texture) r->sprite = {};
  // A full room's host runs this for 14 copies a frame: they stop here, most without asking the
  // session again (their transform, updated first, just did).
  if (!transform_) transform_ = object().get<eng::net::NetTransform>();
  if (transform_ && transform_->copyThisFrame()) return;
  if (!isOwner()) return;
  eng::SpriteRenderer* renderer = renderer_.get();
  eng::Engine& e = engine();
  eng::logDebugf("TIMESCALE : {}", e.time.timeScale);

  if (eng::SceneObject* egg = EggControllerScript::Player.get())
    if (egg->position().y < EggControllerScript::mostRecentSpawned - kFallDepth)
      if (auto* ps = egg->get<PlayerScript>()) ps->takeDamage(kFallDamagePerFrame * 60 * e.time.deltaTime);

  // The owner sees its real egg instead.
  if (renderer && renderer->sprite.texture) renderer->sprite = {};

  const std::string& gm = Constants::online_gamemode;
  if (RaceRules::hasWinner(gm)) {
    race_timer -= e.time.unscaledDeltaTime;
    if (auto r = RaceRules::checkWin(gm, object().position().x, Constants::raceMode_end, someone_has_won,
                                     OnlineUI::playerNo)) {
      someone_has_won = true;
      onWin(r->coins, r->xp);
    }
  }

  if (eng::SceneObject* egg = p.get()) {
    object().setPose(egg->position(), egg->rotation());
    engine().drawnPoses().drawWith(object(), *egg);  // and drawn where the egg is drawn
  } else {
    p = EggControllerScript::Player;
  }

  const float x = object().position().x;
  if (isServer())
    setMaxX(x);
  else
    reportFurthest(x, false);
}

void OnlinePlayerScript::reportFurthest(float x, bool now) {
  // The server keeps the furthest x it has heard, so only a new furthest is news; the course ahead
  // needs it no more often than the network goes out, and then only once the egg has gone some
  // way. Every report is a reliable message the host must read and acknowledge with a datagram of
  // its own: sent at every tick by 14 racers, they doubled what a full room's host sent.
  const double t = engine().time.realtime;
  if (x <= sentMaxX_) return;
  if (!now && (t < sentMaxXAt_ + kFurthestEvery ||
               (x < sentMaxX_ + kFurthestStep && t < sentMaxXAt_ + kFurthestWait)))
    return;
  sentMaxX_ = x;
  sentMaxXAt_ = t;
  sendCommand(CmdSetMaxX, x);
}

void OnlinePlayerScript::OnBegin() {
  if (isServer()) maxX = 10;
  p = EggControllerScript::Player;
}

void OnlinePlayerScript::setMaxX(float x) {
  reportMax(x, "(setMax) Spawner is null on server. Should not happen.");
}

void OnlinePlayerScript::onCmdSetMaxX(float x) {
  reportMax(x, "CmdSetMax) Spawner is null on server. Should not happen.");
}

void OnlinePlayerScript::reportMax(float x, const char* nullLine) {
  maxX = std::max(maxX, x);
  SpawnScriptOnline* gen = spawner ? sp.get() : nullptr;
  if (!gen) {
    eng::logLine(nullLine);
    return;
  }
  gen->playerReached(maxX);
}

void OnlinePlayerScript::onWin(int reward, int xpReward) {
  const std::string& name = myName.empty() ? Constants::playerName : myName;
  if (isServer()) {
    // The host decides: nothing it has heard of came first.
    rewardWin(reward, xpReward);
    sendRpc(RpcSomeoneWon, name);
    return;
  }
  // The server checks the claim against the furthest x it has heard: the position this check
  // passed goes first (the reports are sparser than frames), on the same ordered channel. Its
  // announcement on this object is the answer.
  reportFurthest(object().position().x, true);
  pendingWin_ = PendingWin{reward, xpReward};
  sendCommand(CmdSomeoneWon, name);
}

void OnlinePlayerScript::rewardWin(int reward, int xpReward) {
  const std::string& name = myName.empty() ? Constants::playerName : myName;
  if (OnlineUI* ui = OnlineUI::instance()) ui->showWin(name, reward, xpReward);
  eng::logLine("PLAYER NO = " + std::to_string(OnlineUI::playerNo));
  if (!Constants::AddWinnings(reward, xpReward, Constants::currentEgg))
    eng::logLine("The win's rewards could not be saved");
}

void OnlinePlayerScript::onCmdSomeoneWon(const std::string& winName) {
  WinClaimCheck::Claim c;
  c.sender = caller();
  c.owner = netObject()->owner();
  c.winName = winName;
  c.someoneHasWon = someone_has_won;
  c.gamemode = Constants::online_gamemode;
  c.maxX = maxX;
  c.raceEnd = Constants::raceMode_end;
  if (!WinClaimCheck::accept(c)) return;
  someone_has_won = true;
  sendRpc(RpcSomeoneWon, winName);
  // On the host's own object: the winner's copy goes when the winner leaves, and the room must
  // close all the same.
  OnlinePlayerScript* me = this;
  if (eng::SceneObject* own = EggControllerScript::PlayerOnline.get())
    if (auto* s = own->get<OnlinePlayerScript>()) me = s;
  me->startRoutine(me->leaveAfterWin());
}

eng::Routine OnlinePlayerScript::leaveAfterWin() {
  co_await eng::waitRealtime(2);
  if (auto* hud = engine().findComponent<CustomHUD>()) hud->pressLeave();
}

void OnlinePlayerScript::onRpcSomeoneWon(const std::string& winName) {
  someone_has_won = true;
  if (pendingWin_ && isOwner()) {
    // The host believed this peer's claim: the win panel with the rewards comes first, so the
    // announcement below leaves it as it is.
    const PendingWin w = *pendingWin_;
    pendingWin_.reset();
    rewardWin(w.reward, w.xp);
  }
  if (OnlineUI* ui = OnlineUI::instance()) ui->showWin(winName, -1, -1);
  engine().time.timeScale = 0;
}

void OnlinePlayerScript::DestroyCloud() {
  eng::Engine& e = eng::engine();
  for (eng::SceneObject* s : e.findAllWithTag("Spiky")) e.destroy(*s);
  if (eng::SceneObject* c = e.find("Cloud")) e.destroy(*c);
}

void registerOnlineTemplates() {
  eng::TemplateCatalogue::add(kNameLabelTemplate, [](eng::SceneObject& o) {
    o.setDepth(-2);  // over the eggs
    auto& name = o.add<eng::TextLabel>();
    name.fontSize = 0.45f;
    name.bold = true;
    auto& level = o.engine().create("Level", &o);
    level.setLocalPosition({0, -0.45f});
    level.add<eng::TextLabel>().fontSize = 0.32f;
    o.add<NameTextScript>();
  });
  eng::TemplateCatalogue::add(kOnlinePlayerTemplate, [](eng::SceneObject& o) {
    o.setTag("OnlinePlayer");
    o.setDepth(1);  // behind the local egg
    o.add<eng::SpriteRenderer>().color = {1, 1, 1, 0.8f};
    o.add<eng::net::NetTransform>();
    // A touch area the size of an egg, so the race's yolks know another racer took them. The
    // body only carries it (no gravity, nothing solid) and follows the object, placed every frame:
    // with a trigger only it stays out of Box2D's simulation, and the physics world tests the
    // touch area at each place itself (a copy simulated by Box2D cost about 3k instructions a
    // step). It meets yolks alone: a full room's 15 of them, moved every frame over the floor
    // pieces and through each other, made about half of the host's physics step in touches
    // nobody listens to.
    auto& body = o.add<eng::RigidBody>();
    body.gravityScale = 0;
    body.mass = 0.1f;
    body.placed = true;
    auto& touch = o.add<eng::CircleCollider>(0.5f);
    touch.isTrigger = true;
    touch.layer = world_templates::kRacerLayer;
    touch.meets = world_templates::kPickupLayer;
    o.add<OnlinePlayerScript>().nameLabel = eng::TemplateCatalogue::find(kNameLabelTemplate);
    o.add<OnlinePlayerExtras>();
  });
  RacerView::read = [](const eng::SceneObject& o) {
    RacerView v;
    v.x = o.position().x;
    if (auto* s = o.get<OnlinePlayerScript>()) {
      v.name = s->myName;
      v.eggLevel = s->myLev;
      v.isLocal = s->isOwner();
      v.isInvisibleHost = s->myName == RacerView::kHostName;
    }
    return v;
  };
}

}  // namespace game
