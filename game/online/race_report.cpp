#include "game/online/race_report.h"

#include <fmt/format.h>

#include <cmath>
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

/// Appends to the string a report is built in, straight into its room and counting its length here
/// until the end: std::string's own append checks and moves more than the report's short pieces
/// need, and the report is built a few times a second on every peer (on a full room's host it is
/// the biggest of the autoplay's costs).
class Text {
 public:
  explicit Text(std::string& s) : s_(s) { s_.resize(s_.capacity()); }
  ~Text() { s_.resize(n_); }
  Text(const Text&) = delete;
  Text& operator=(const Text&) = delete;

  [[gnu::always_inline]] void put(const char* p, std::size_t k) {
    if (s_.size() - n_ < k) grow(k);
    if (k) std::memcpy(s_.data() + n_, p, k);
    n_ += k;
  }
  [[gnu::always_inline]] void put(std::string_view v) { put(v.data(), v.size()); }
  Text& operator+=(char c) {
    if (n_ == s_.size()) grow(1);
    s_[n_++] = c;
    return *this;
  }

 private:
  void grow(std::size_t k) { s_.resize(std::max(2 * s_.size(), n_ + k + 256)); }
  std::string& s_;
  std::size_t n_ = 0;
};

[[gnu::always_inline]] inline void lit(Text& out, std::string_view v) { out.put(v); }

template <class I>
void intInto(Text& out, I v) {
  const fmt::format_int f(v);
  out.put(f.data(), f.size());
}

/// A float as "{}" writes it (the shortest form that reads back the same).
void floatInto(Text& out, float v) {
  // The time scale is 1 or 0 nearly always.
  if (v == 1.0f) {
    out += '1';
  } else if (v == 0.0f && !std::signbit(v)) {
    out += '0';
  } else {
    char b[32];
    out.put(b, fmt::format_to_n(b, sizeof b, "{}", v).size);
  }
}

bool plain(char c) { return static_cast<unsigned char>(c) >= 0x20 && c != '"' && c != '\\'; }

void quoteInto(Text& out, std::string_view s) {
  out += '"';
  std::size_t i = 0;
  while (i < s.size()) {
    // The plain stretch up to the next character to escape goes in at once.
    std::size_t j = i;
    while (j < s.size() && plain(s[j])) ++j;
    out.put(s.data() + i, j - i);
    if (j == s.size()) break;
    const char c = s[j];
    if (c == '"') {
      lit(out, "\\\"");
    } else if (c == '\\') {
      lit(out, "\\\\");
    } else if (c == '\n') {
      lit(out, "\\n");
    } else {
      char b[8];
      out.put(b,
              fmt::format_to_n(b, sizeof b, "\\u{:04x}", static_cast<unsigned>(static_cast<unsigned char>(c)))
                  .size);
    }
    i = j + 1;
  }
  out += '"';
}

bool shown(const eng::SceneObject* o) { return o && o->activeInHierarchy(); }

void labelInto(Text& out, eng::SceneObject& o) {
  auto* t = o.getInChildren<eng::UIText>();
  quoteInto(out, t ? std::string_view(t->text) : std::string_view(""));
}

/// The text of a shown child `i` of `o`, or null.
void childTextInto(Text& out, eng::SceneObject* o, int i) {
  if (!shown(o) || o->childCount() <= i || !shown(&o->child(i)))
    lit(out, "null");
  else
    labelInto(out, o->child(i));
}

/// `yes` or `no`: a key and its truth value are one literal.
[[gnu::always_inline]] inline void pick(Text& out, bool b, std::string_view yes, std::string_view no) {
  lit(out, b ? yes : no);
}

/// What a networked player's entry reads, found once per object: a component stays on its object
/// for the object's life, while looking one up by its type walks the object's components with a
/// cast each (a full room's host builds its report with 15 racers a few times a second).
struct RacerParts {
  eng::ObjRef obj;
  OnlinePlayerScript* script = nullptr;
  eng::SpriteRenderer* sprite = nullptr;
  eng::ObjRef labelObj;
  eng::TextLabel* label = nullptr;
};

/// The parts of `o`, the `i`th racer of this report (the order of the players is steady, so the
/// entry at `i` is nearly always the one kept for `o`); null when `o` has no player script.
RacerParts* partsOf(std::size_t i, eng::SceneObject& o) {
  static std::vector<RacerParts> kept;
  if (kept.size() <= i) kept.resize(i + 1);
  RacerParts& p = kept[i];
  if (p.obj.get() != &o) {
    p = RacerParts{};
    p.script = o.get<OnlinePlayerScript>();
    if (!p.script) return nullptr;  // not kept: a script found later still counts
    p.obj = o.ref();
  }
  if (!p.sprite) p.sprite = o.get<eng::SpriteRenderer>();
  return &p;
}

/// Whether the name label `n` shows, its text label kept in `p`.
bool labelShown(RacerParts& p, const NameTextScript& n) {
  eng::SceneObject& lo = n.object();
  if (!p.label || p.labelObj.get() != &lo) {
    p.labelObj = lo.ref();
    p.label = lo.get<eng::TextLabel>();
  }
  return p.label && p.label->enabled() && lo.activeInHierarchy();
}

}  // namespace

namespace {

std::uint64_t digestOfChanges() {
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
  return h;
}

/// `h` as 16 lowercase hex digits.
void hexInto(Text& out, std::uint64_t h) {
  char d[16];
  for (int i = 15; i >= 0; --i, h >>= 4) d[i] = "0123456789abcdef"[h & 0xf];
  out.put(d, sizeof d);
}

}  // namespace

std::string RaceReport::bchangeDigest() {
  std::string s;
  {
    Text t(s);
    hexInto(t, digestOfChanges());
  }
  return s;
}

std::string RaceReport::state(eng::Engine& e) {
  std::string s;
  stateInto(e, s);
  return s;
}

void RaceReport::stateInto(eng::Engine& e, std::string& out) {
  bool inRoom = false;
  if (auto* lobby = e.find("Lobby"))
    if (auto* hud = lobby->get<CustomHUD>()) inRoom = hud->inRoom();
  const bool cloud = e.find("Cloud") != nullptr || e.findWithTag("Spiky") != nullptr;
  const std::vector<eng::SceneObject*> players = e.findAllWithTag("OnlinePlayer");
  Text s(out);
  lit(s, R"("scale":)");
  floatInto(s, e.time.timeScale);
  pick(s, inRoom, R"(,"inRoom":true)", R"(,"inRoom":false)");
  lit(s, R"(,"players":)");
  intInto(s, players.size());
  pick(s, cloud, R"(,"cloud":true)", R"(,"cloud":false)");
  lit(s, R"(,"bchanges":)");
  intInto(s, BackgroundChangerOnline::bchanges.size());
  lit(s, R"(,"bdigest":")");
  hexInto(s, digestOfChanges());
  lit(s, R"(","bindex":)");
  intInto(s, BackgroundChangerOnline::currentInd);
  lit(s, R"(,"deaths":)");
  intInto(s, deaths);
  lit(s, R"(,"deathGain":)");
  intInto(s, deathGain);
  lit(s, R"(,"deathXp":)");
  intInto(s, deathXp);
  lit(s, R"(,"mode":)");
  quoteInto(s, Constants::online_gamemode);
  lit(s, R"(,"length":)");
  intInto(s, Constants::raceMode_end);
  pick(s, OnlinePlayerScript::someone_has_won, R"(,"won":true)", R"(,"won":false)");
  // Each networked player as this peer draws it: its name, whether its egg sprite and its name
  // label show, and whether it is this peer's own.
  lit(s, R"(,"racers":[)");
  bool first = true;
  for (std::size_t i = 0; i < players.size(); ++i) {
    RacerParts* p = partsOf(i, *players[i]);
    if (!p) continue;
    const OnlinePlayerScript* ps = p->script;
    const NameTextScript* n = ps->made.get();
    lit(s, first ? std::string_view(R"({"name":)") : std::string_view(R"(,{"name":)"));
    quoteInto(s, ps->myName);
    pick(s, ps->isOwner(), R"(,"own":true)", R"(,"own":false)");
    pick(s, p->sprite && p->sprite->sprite.texture, R"(,"sprite":true)", R"(,"sprite":false)");
    pick(s, n && labelShown(*p, *n), R"(,"label":true})", R"(,"label":false})");
    first = false;
  }
  s += ']';

  // The race screen.
  OnlineUI* ui = OnlineUI::instance();
  bool dead = false;
  if (eng::SceneObject* c = e.find("Controller"))
    if (auto* cs = c->get<ControllerScript>()) dead = cs->dead();
  pick(s, dead, R"(,"dead":true)", R"(,"dead":false)");
  pick(s, OnlineControllerScript::begun, R"(,"begun":true)", R"(,"begun":false)");
  lit(s, R"(,"playerNo":)");
  intInto(s, OnlineUI::playerNo);
  lit(s, R"(,"count":)");
  if (ui && ui->p_tex)
    quoteInto(s, ui->p_tex->text);
  else
    lit(s, "null");
  lit(s, R"(,"ranking":)");
  eng::SceneObject* scores = e.find("ScoreTextOnline");
  auto* st = scores ? scores->get<ScoreTextOnline>() : nullptr;
  if (st && st->myT)
    quoteInto(s, st->myT->text);
  else
    lit(s, "null");
  eng::SceneObject* win = ui ? ui->winPanel : nullptr;
  lit(s, R"(,"winTitle":)");
  childTextInto(s, win, 0);
  lit(s, R"(,"winCoins":)");
  childTextInto(s, win, 1);
  lit(s, R"(,"winXp":)");
  childTextInto(s, win, 3);
  lit(s, R"(,"wrongVersion":)");
  if (shown(OnlineUI::wrongVer.get()))
    labelInto(s, *OnlineUI::wrongVer.get());
  else
    lit(s, "null");
  pick(s, shown(OnlineUI::serverLeftWindow.get()), R"(,"hostLeft":true)", R"(,"hostLeft":false)");
}

std::string RaceReport::line(eng::Engine& e) { return line(e, state(e)); }

std::string RaceReport::line(const eng::Engine& e, std::string_view state) {
  std::string l;
  lineInto(l, e, state);
  return l;
}

void RaceReport::lineInto(std::string& out, const eng::Engine& e, std::string_view state) {
  out.reserve(out.size() + state.size() + 20);
  fmt::format_to(std::back_inserter(out), R"({{"t":{:.3f},)", e.time.realtime);
  out.append(state.data(), state.size());
  out += '}';
}

}  // namespace game
