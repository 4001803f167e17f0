/*
 * Keeps a set of at most three chosen buttons and stores it as text after each accepted change.
 * The flags in `selected` are the source for both the text and the count, so `count` must change
 * together with them. start sizes the flags to the buttons; until it has run, click ignores every
 * index.
 */
#include "game/screens/tog_but_script.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/store/prefs.h"
#include "engine/ui/ui_image.h"
#include "game/profile/pref_keys.h"

namespace game {

void togButScript::start() {
  count = 0;
  selected.assign(btns.size(), false);
  for (size_t i = 0; i < btns.size(); ++i) colour(static_cast<int>(i), B);
}

void togButScript::colour(int i, eng::Color c) {
  if (i < 0 || static_cast<size_t>(i) >= btns.size() || !btns[static_cast<size_t>(i)]) return;
  if (auto* img = btns[static_cast<size_t>(i)]->get<eng::UIImage>()) img->color = c;
}

void togButScript::click(int i) {
  if (i < 0 || static_cast<size_t>(i) >= selected.size()) return;
  const auto k = static_cast<size_t>(i);
  eng::logf("CLICK : {}", selected[k] ? "True" : "False");
  if (selected[k]) {
    --count;
    selected[k] = false;
    SetStr();
    colour(i, B);
  } else if (count <= 2) {
    // Reached with count at 2 or less, so it never exceeds 3. A fourth choice matches neither
    // branch and is only logged.
    ++count;
    selected[k] = true;
    SetStr();
    colour(i, A);
  }
  eng::logf("Count now at {}", count);
}

void togButScript::SetStr() {
  std::string s;
  for (size_t i = 0; i < selected.size(); ++i)
    if (selected[i]) s += std::to_string(i) + ",";
  // Drops the last comma: skills 0, 2 and 5 build "0,2,5," and store "0,2,5". With nothing chosen
  // the string is empty, and pop_back on it would be undefined.
  if (!s.empty()) s.pop_back();
  eng::Prefs::current().setString(keys::GOLD_SKILLS, s);
}

}  // namespace game
