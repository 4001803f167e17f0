#pragma once

namespace eng {
class Engine;
}

namespace game {

/// Builds "OnlineScene": the lobby (first screen with the player's name, Host and Join; the host
/// set-up menu; the room list; messages when a request fails) on the object "Lobby", which carries
/// the session manager and CustomHUD, over a course whose run begins once this peer is in a room.
/// Every player of the room shows there as its networked object, following its egg.
void buildOnlineScene(eng::Engine& e);

/// Registers the templates the online scene spawns itself (the room list's buttons). Part of the
/// start-up.
void registerOnlineSceneTemplates();

}  // namespace game
