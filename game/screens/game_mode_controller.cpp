/*
 * Lets the host pick an online game mode from a row of buttons. A choice is written to
 * Constants::online_gamemode, the buttons are repainted, and the race settings are shown or hidden
 * by reading that value back. The list of race settings is static, so it is shared by whoever
 * fills it and the mode buttons.
 */
#include "game/screens/game_mode_controller.h"

#include "engine/core/scene_object.h"
#include "engine/ui/ui_image.h"
#include "game/profile/constants.h"

namespace game {

namespace {
void paint(eng::SceneObject* o, eng::Color c) {
  // A kit button shows its colour on its face, a child: the first image found is the one shown.
  if (o)
    if (auto* img = o->getInChildren<eng::UIImage>()) img->color = c;
}
}  // namespace

void GamemodeSettingsController::allOff() {
  for (auto* o : raceModeObjs)
    if (o) o->setActive(false);
}

void GamemodeSettingsController::updateSettings() {
  if (Constants::online_gamemode != "RaceMode") return;
  for (auto* o : raceModeObjs)
    if (o) o->setActive(true);
}

void GameModeController::start() {
  buttons.clear();
  for (int i = 0; i < object().childCount(); ++i) buttons.push_back(&object().child(i));
  if (!buttons.empty()) paint(buttons.front(), selectedCol);
}

void GameModeController::changeGM(int i) {
  // An index without a mode id changes nothing; the button list is checked separately below
  // because its length comes from the scene.
  if (i < 0 || static_cast<size_t>(i) >= game_mode_ids.size()) return;
  Constants::online_gamemode = game_mode_ids[static_cast<size_t>(i)];
  for (auto* b : buttons) paint(b, normalCol);
  if (static_cast<size_t>(i) < buttons.size()) paint(buttons[static_cast<size_t>(i)], selectedCol);
  // updateSettings only ever shows objects, so everything is hidden first; otherwise leaving
  // "RaceMode" would keep its settings on screen.
  GamemodeSettingsController::allOff();
  GamemodeSettingsController::updateSettings();
}

}  // namespace game
