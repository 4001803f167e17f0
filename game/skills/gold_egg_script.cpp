#include "game/skills/gold_egg_script.h"

#include <algorithm>
#include <charconv>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/store/prefs.h"
#include "game/profile/pref_keys.h"
#include "game/run/player_script.h"

namespace game {

namespace {
constexpr int kMaxGoldSkills = 3;

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}
}  // namespace

std::vector<int> GoldEggScript::parseChoice(std::string_view stored) {
  // The picker only writes skill numbers, but the store can hold anything: a bad piece is skipped
  // rather than ending the list, and a skill is never taken twice (it has one button and one
  // cooldown, so a second button would share the first's component).
  std::vector<int> out;
  while (static_cast<int>(out.size()) < kMaxGoldSkills) {
    const size_t comma = stored.find(',');
    const std::string_view piece = trim(stored.substr(0, comma));
    int n = -1;
    const auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), n);
    const bool whole = !piece.empty() && ec == std::errc() && end == piece.data() + piece.size();
    if (whole && n >= 0 && n < kSkillCount && std::find(out.begin(), out.end(), n) == out.end())
      out.push_back(n);
    else if (!piece.empty())
      eng::logf("Gold egg skill '{}' skipped", piece);
    if (comma == std::string_view::npos) break;
    stored.remove_prefix(comma + 1);
  }
  return out;
}

void GoldEggScript::created() {
  p = object().get<PlayerScript>();
  const std::string stored = eng::Prefs::current().getString(keys::GOLD_SKILLS, "0,1,2");
  for (int n : parseChoice(stored)) {
    if (auto* ps = p.get()) ps->skillList.push_back(n);
    if (n < static_cast<int>(ops.size()) && ops[n]) ops[n]->setEnabled(true);
  }
}

}  // namespace game
