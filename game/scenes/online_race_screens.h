#pragma once

namespace eng {
class Engine;
}

namespace game {

/// Builds the race's own screens into the online scene: the race screen "Cont2" with the waiting
/// screen (player count, countdown, Begin, and on the host "Add bot" and "Begin for all"), the win,
/// wrong-version and host-left panels, the race controller "OnlineController" and the daily race
/// starter. Call at the end of the scene's builder, once the lobby ("Lobby"), the run controller
/// ("Controller"), the camera and the course exist: it wires itself to them by name.
void buildOnlineRaceScreens(eng::Engine& e);

/// Registers the race's networked templates (the begin signal); at start-up, before the catalogue
/// is frozen.
void registerOnlineRaceTemplates();

}  // namespace game
