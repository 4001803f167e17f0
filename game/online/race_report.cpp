#include "game/online/race_report.h"

#include <fmt/format.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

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

// Everything is appended to one string: the report is built a few times a second on every peer.
void quoteInto(std::string& out, const std::string& s) {
  out += '"';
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
          fmt::format_to(std::back_inserter(out), "\\u{:04x}", static_cast<unsigned>(c));
        else
          out += c;
    }
  }
  out += '"';
}

const char* boolText(bool b) { return b ? "true" : "false"; }

bool shown(const eng::SceneObject* o) { return o && o->activeInHierarchy(); }

void labelInto(std::string& out, eng::SceneObject& o) {
  auto* t = o.getInChildren<eng::UIText>();
  quoteInto(out, t ? t->text : std::string());
}

/// The text of a shown child `i` of `o`, or null.
void childTextInto(std::string& out, eng::SceneObject* o, int i) {
  if (!shown(o) || o->childCount() <= i || !shown(&o->child(i)))
    out += "null";
  else
    labelInto(out, o->child(i));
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
  std::string s;
  stateInto(e, s);
  return s;
}

void RaceReport::stateInto(eng::Engine& e, std::string& s) {
  bool inRoom = false;
  if (auto* lobby = e.find("Lobby"))
    if (auto* hud = lobby->get<CustomHUD>()) inRoom = hud->inRoom();
  const bool cloud = e.find("Cloud") != nullptr || e.findWithTag("Spiky") != nullptr;
  const std::vector<eng::SceneObject*> players = e.findAllWithTag("OnlinePlayer");
  s.clear();
  auto out = std::back_inserter(s);
  fmt::format_to(out, R"("scale":{},"inRoom":{},"players":{},"cloud":{})", e.time.timeScale, boolText(inRoom),
                 players.size(), boolText(cloud));
  fmt::format_to(out, R"(,"bchanges":{},"bdigest":"{}","bindex":{})",
                 BackgroundChangerOnline::bchanges.size(), bchangeDigest(),
                 BackgroundChangerOnline::currentInd);
  fmt::format_to(out, R"(,"deaths":{},"deathGain":{},"deathXp":{})", deaths, deathGain, deathXp);
  s += R"(,"mode":)";
  quoteInto(s, Constants::online_gamemode);
  fmt::format_to(out, R"(,"length":{},"won":{})", Constants::raceMode_end,
                 boolText(OnlinePlayerScript::someone_has_won));
  // Each networked player as this peer draws it: its name, whether its egg sprite and its name
  // label show, and whether it is this peer's own.
  s += R"(,"racers":[)";
  bool first = true;
  for (eng::SceneObject* o : players) {
    auto* ps = o->get<OnlinePlayerScript>();
    if (!ps) continue;
    auto* r = o->get<eng::SpriteRenderer>();
    bool label = false;
    if (NameTextScript* n = ps->made.get())
      if (auto* t = n->object().get<eng::TextLabel>())
        label = t->enabled() && n->object().activeInHierarchy();
    s += first ? R"({"name":)" : R"(,{"name":)";
    quoteInto(s, ps->myName);
    s += R"(,"own":)";
    s += boolText(ps->isOwner());
    s += R"(,"sprite":)";
    s += boolText(r && r->sprite.texture);
    s += R"(,"label":)";
    s += boolText(label);
    s += '}';
    first = false;
  }
  s += "]";

  // The race screen.
  OnlineUI* ui = OnlineUI::instance();
  bool dead = false;
  if (eng::SceneObject* c = e.find("Controller"))
    if (auto* cs = c->get<ControllerScript>()) dead = cs->dead();
  fmt::format_to(out, R"(,"dead":{})", boolText(dead));
  fmt::format_to(out, R"(,"begun":{},"playerNo":{},"count":)", boolText(OnlineControllerScript::begun),
                 OnlineUI::playerNo);
  if (ui && ui->p_tex)
    quoteInto(s, ui->p_tex->text);
  else
    s += "null";
  s += R"(,"ranking":)";
  eng::SceneObject* scores = e.find("ScoreTextOnline");
  auto* st = scores ? scores->get<ScoreTextOnline>() : nullptr;
  if (st && st->myT)
    quoteInto(s, st->myT->text);
  else
    s += "null";
  eng::SceneObject* win = ui ? ui->winPanel : nullptr;
  s += R"(,"winTitle":)";
  childTextInto(s, win, 0);
  s += R"(,"winCoins":)";
  childTextInto(s, win, 1);
  s += R"(,"winXp":)";
  childTextInto(s, win, 3);
  s += R"(,"wrongVersion":)";
  if (shown(OnlineUI::wrongVer.get()))
    labelInto(s, *OnlineUI::wrongVer.get());
  else
    s += "null";
  fmt::format_to(out, R"(,"hostLeft":{})", boolText(shown(OnlineUI::serverLeftWindow.get())));
}

std::string RaceReport::line(eng::Engine& e) { return line(e, state(e)); }

std::string RaceReport::line(const eng::Engine& e, std::string_view state) {
  return fmt::format(R"({{"t":{:.3f},{}}})", e.time.realtime, state);
}

}  // namespace game
