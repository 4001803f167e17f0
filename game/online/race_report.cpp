#include "game/online/race_report.h"

#include <fmt/format.h>

#include <cstdint>
#include <cstring>

#include "engine/core/engine.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_label.h"
#include "engine/ui/ui_text.h"
#include "game/online/background_changer_online.h"
#include "game/online/custom_hud.h"
#include "game/online/name_text_script.h"
#include "game/online/online_controller_script.h"
#include "game/online/online_player_script.h"
#include "game/online/online_ui.h"
#include "game/online/score_text_online.h"
#include "game/profile/constants.h"
#include "game/run/controller_script.h"

namespace game {
namespace {

std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (const char c : s) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20)
          out += fmt::format("\\u{:04x}", static_cast<unsigned>(c));
        else
          out += c;
    }
  }
  return out + "\"";
}

const char* boolText(bool b) { return b ? "true" : "false"; }

bool shown(const eng::SceneObject* o) { return o && o->activeInHierarchy(); }

std::string label(eng::SceneObject& o) {
  auto* t = o.getInChildren<eng::UIText>();
  return t ? t->text : std::string();
}

/// The text of a shown child `i` of `o`, or null.
std::string childText(eng::SceneObject* o, int i) {
  if (!shown(o) || o->childCount() <= i || !shown(&o->child(i))) return "null";
  return quoted(label(o->child(i)));
}

}  // namespace

std::string RaceReport::bchangeDigest() {
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&](float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    for (int i = 0; i < 4; ++i) {
      h ^= (bits >> (8 * i)) & 0xffu;
      h *= 1099511628211ull;
    }
  };
  for (const auto& b : BackgroundChangerOnline::bchanges) {
    mix(b.x_cor);
    mix(b.changeTo.r);
    mix(b.changeTo.g);
    mix(b.changeTo.b);
    mix(b.changeTo.a);
  }
  return fmt::format("{:016x}", h);
}

std::string RaceReport::state(eng::Engine& e) {
  bool inRoom = false;
  if (auto* lobby = e.find("Lobby"))
    if (auto* hud = lobby->get<CustomHUD>()) inRoom = hud->inRoom();
  const bool cloud = e.find("Cloud") != nullptr || e.findWithTag("Spiky") != nullptr;
  std::string s = fmt::format(R"("scale":{},"inRoom":{},"players":{},"cloud":{})", e.time.timeScale,
                              boolText(inRoom), e.findAllWithTag("OnlinePlayer").size(), boolText(cloud));
  s += fmt::format(R"(,"bchanges":{},"bdigest":{},"bindex":{})", BackgroundChangerOnline::bchanges.size(),
                   quoted(bchangeDigest()), BackgroundChangerOnline::currentInd);
  s += fmt::format(R"(,"deaths":{},"deathGain":{},"deathXp":{})", deaths, deathGain, deathXp);
  s += fmt::format(R"(,"mode":{},"length":{},"won":{})", quoted(Constants::online_gamemode),
                   Constants::raceMode_end, boolText(OnlinePlayerScript::someone_has_won));
  // Each networked player as this peer draws it: its name, whether its egg sprite and its name
  // label show, and whether it is this peer's own.
  s += R"(,"racers":[)";
  bool first = true;
  for (eng::SceneObject* o : e.findAllWithTag("OnlinePlayer")) {
    auto* ps = o->get<OnlinePlayerScript>();
    if (!ps) continue;
    auto* r = o->get<eng::SpriteRenderer>();
    bool label = false;
    if (NameTextScript* n = ps->made.get())
      if (auto* t = n->object().get<eng::TextLabel>())
        label = t->enabled() && n->object().activeInHierarchy();
    s += fmt::format(R"({}{{"name":{},"own":{},"sprite":{},"label":{}}})", first ? "" : ",",
                     quoted(ps->myName), boolText(ps->isOwner()), boolText(r && r->sprite.texture),
                     boolText(label));
    first = false;
  }
  s += "]";

  // The race screen.
  OnlineUI* ui = OnlineUI::instance();
  bool dead = false;
  if (eng::SceneObject* c = e.find("Controller"))
    if (auto* cs = c->get<ControllerScript>()) dead = cs->dead();
  s += fmt::format(R"(,"dead":{})", boolText(dead));
  s += fmt::format(R"(,"begun":{},"playerNo":{},"count":{},"ranking":{})",
                   boolText(OnlineControllerScript::begun), OnlineUI::playerNo,
                   ui && ui->p_tex ? quoted(ui->p_tex->text) : "null", [&] {
                     eng::SceneObject* o = e.find("ScoreTextOnline");
                     auto* st = o ? o->get<ScoreTextOnline>() : nullptr;
                     return st && st->myT ? quoted(st->myT->text) : std::string("null");
                   }());
  eng::SceneObject* win = ui ? ui->winPanel : nullptr;
  s += fmt::format(R"(,"winTitle":{},"winCoins":{},"winXp":{})", childText(win, 0), childText(win, 1),
                   childText(win, 3));
  s += fmt::format(R"(,"wrongVersion":{},"hostLeft":{})",
                   shown(OnlineUI::wrongVer.get()) ? quoted(label(*OnlineUI::wrongVer.get())) : "null",
                   boolText(shown(OnlineUI::serverLeftWindow.get())));
  return s;
}

std::string RaceReport::line(eng::Engine& e) {
  return fmt::format(R"({{"t":{:.3f},{}}})", e.time.realtime, state(e));
}

}  // namespace game
