/*
 * Holds a peer's race at the waiting screen and then releases it once. start() copies the scene's
 * references into statics and parks the cloud's values there, because beg() is static and has no
 * component to read them from. beg() then restores the cloud, makes the egg and hands over to this
 * peer's own player object. The name field works beside this, writing accepted names to both
 * Constants and the stored preferences.
 */
#include "game/online/online_controller_script.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/net/net_object.h"
#include "engine/store/prefs.h"
#include "engine/ui/input_field.h"
#include "game/online/online_player_script.h"
#include "game/online/online_ui.h"
#include "game/online/score_text_online.h"
#include "game/profile/constants.h"
#include "game/profile/pref_keys.h"
#include "game/run/egg_controller_script.h"
#include "game/run/follow_script.h"
#include "game/world/cloud_script.h"

namespace game {

namespace {

// An empty string finds no such character either, so it counts as blank; " a " does not.
bool blank(const std::string& t) { return t.find_first_not_of(" \t") == std::string::npos; }

/// The camera follows the egg: the scene's FollowScript is woken (it takes up the egg that exists
/// now), or one is added.
void followEgg() {
  auto* cam = eng::engine().find("Main Camera");
  if (!cam) return;
  if (auto* f = cam->get<FollowScript>())
    f->setEnabled(true);
  else
    cam->add<FollowScript>();
}

}  // namespace

void OnlineControllerScript::start() {
  eng::logLine(std::string("Is zen: ") + (Constants::is_zen_mode ? "True" : "False"));
  // OnlinePlayerScript sets this again once the room's mode turns out to be ZenMode.
  Constants::is_zen_mode = false;
  begun = false;
  begWS = beginWindow ? beginWindow->ref() : eng::ObjRef{};
  turnOn2 = turnOn;
  beginnr = beginner;
  spawnrr = spawnerr ? spawnerr->ref() : eng::ObjRef{};
  // The cloud waits for this peer's race.
  cloudspd = CloudScript::cloud_spd;
  // Both values must be saved before the zeroing below, or beg() would restore a cloud that never
  // moves.
  cloudacc = CloudScript::acceleration;
  CloudScript::cloud_spd = 0;
  CloudScript::acceleration = 0;
  if (Constants::playerName.empty()) {
    Constants::playerName = "Name";
    eng::Prefs::current().setString(keys::PLAYER_NAME, "Name");
  }
  if (nameInput) {
    nameInput->text = Constants::playerName;
    if (!nameInput->onEndEdit) nameInput->onEndEdit = [this](const std::string&) { nameChangedd(); };
  }
}

void OnlineControllerScript::nameChangedd() {
  if (!nameInput) return;
  const std::string t = nameInput->text;
  // A blank name would show no label over the egg and no line in the ranking: refused as well.
  if (Constants::isProfane(t) || t == "_host" || blank(t)) {
    // Constants::playerName was not touched yet, so putting the field's text back is enough to
    // undo the edit.
    nameInput->text = eng::Prefs::current().getString(keys::PLAYER_NAME, "Name");
    return;
  }
  Constants::playerName = t;
  eng::logLine("Setting playername to " + t);
  eng::Prefs::current().setString(keys::PLAYER_NAME, t);
}

void OnlineControllerScript::butPressed() { beg(); }

void OnlineControllerScript::beg() {
  if (begun) return;
  // Set before the work starts, so a second call from the button or the signal cannot spawn
  // another egg.
  begun = true;
  CloudScript::cloud_spd = cloudspd;
  CloudScript::acceleration = cloudacc;
  if (auto* w = begWS.get()) w->setActive(false);
  for (const eng::ObjRef& r : turnOn2)
    if (auto* o = r.get()) o->setActive(true);

  // The egg comes first: the steps below, from placing it to OnBegin(), which copies
  // EggControllerScript::Player, work on the egg made here.
  EggControllerScript::SpawnPlayer();
  eng::logLine("spawné");
  EggControllerScript::movePlayer({-1, 0});
  CloudScript::updatePlayer();
  followEgg();

  for (eng::SceneObject* o : eng::engine().findAllWithTag("OnlinePlayer")) {
    auto* ps = o->get<OnlinePlayerScript>();
    // Other racers' copies carry the same tag; only the object this peer owns may take the local
    // egg.
    if (!ps || !ps->isOwner()) continue;
    // On the host, reportMax() passes progress to the generator only while this handle is set.
    if (ps->isServer()) ps->spawner = spawnrr;
    ps->OnBegin();
  }
  OnlineUI::stopIt();
  if (auto* s = eng::engine().find("ScoreTextOnline"))
    if (auto* st = s->get<ScoreTextOnline>()) st->UpdatePlayers();
}

}  // namespace game
