/*
 * Keeps three places in step: the length field's text, the stored preference and
 * Constants::raceMode_end. Showing the panel copies the preference into the other two; ending an
 * edit parses the text and, when it is valid, writes the length back to the preference. The static
 * helpers need no panel, so a length can be parsed or filled in without one.
 */
#include "game/online/gamemode_settings_panel.h"

#include <charconv>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/store/prefs.h"
#include "engine/ui/input_field.h"
#include "engine/ui/toggle.h"
#include "game/online/race_rules.h"
#include "game/profile/constants.h"
#include "game/profile/pref_keys.h"
#include "game/screens/game_mode_controller.h"

namespace game {

GamemodeSettingsPanel::LengthEdit GamemodeSettingsPanel::parseRaceLength(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  // from_chars takes a minus but no plus, so one leading plus is dropped; "+-5" keeps its plus and
  // is therefore rejected.
  if (!text.empty() && text.front() == '+' && (text.size() < 2 || text[1] != '-')) text.remove_prefix(1);
  int v = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, v);
  LengthEdit r;
  // Trailing characters ("12a") and numbers too large for an int both fail here, so neither is cut
  // down to a shorter value.
  r.valid = !text.empty() && ec == std::errc{} && ptr == end;
  // A typed 3 or -7 is valid but leaves the default length of 10.
  if (r.valid && v > RaceRules::kMinRaceLength) r.length = v;
  return r;
}

int GamemodeSettingsPanel::storedLength() {
  const int v = eng::Prefs::current().getInt(keys::RACE_LENGTH, RaceRules::kDefaultRaceLength);
  return v < RaceRules::kMinRaceLength ? RaceRules::kMinRaceLength : v;
}

void GamemodeSettingsPanel::applyStoredLengthIfUnset() {
  if (Constants::online_gamemode != RaceRules::RaceMode) return;
  if (Constants::raceMode_end < RaceRules::kMinRaceLength) Constants::raceMode_end = storedLength();
}

void GamemodeSettingsPanel::showStoredLength() {
  const int len = storedLength();
  if (auto* f = race_len.get()) f->text = std::to_string(len);
  Constants::raceMode_end = len;
}

void GamemodeSettingsPanel::start() {
  showStoredLength();
  auto& shown = GamemodeSettingsController::raceModeObjs;
  shown.clear();
  for (const auto& o : raceModeObjs_p)
    if (auto* obj = o.get()) shown.push_back(obj);
  // A handler that is already set is kept, so wiring done in the scene is not replaced.
  if (auto* f = race_len.get(); f && !f->onEndEdit)
    f->onEndEdit = [this](const std::string&) { onRaceLenChange(); };
  if (auto* t = tog.get(); t && !t->onValueChanged) t->onValueChanged = [this](bool) { onCheckEggOnly(); };
}

void GamemodeSettingsPanel::onShown() { showStoredLength(); }

void GamemodeSettingsPanel::onRaceLenChange() {
  auto* f = race_len.get();
  if (!f) return;
  const LengthEdit e = parseRaceLength(f->text);
  if (e.valid) {
    Constants::raceMode_end = e.length;
    eng::Prefs::current().setInt(keys::RACE_LENGTH, e.length);
  } else {
    f->text = std::to_string(RaceRules::kDefaultRaceLength);
    Constants::raceMode_end = RaceRules::kDefaultRaceLength;
  }
}

void GamemodeSettingsPanel::onCheckEggOnly() {
  if (auto* t = tog.get()) Constants::myEggOnly = t->isOn();
}

}  // namespace game
