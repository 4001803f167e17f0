#pragma once
#include <string>
#include <vector>

namespace game {

/// HOST:PORT of the matchmaking service from the [matchmaker] table of the settings files (later
/// files override earlier ones); "127.0.0.1:8092" when none sets it. Throws ContentError naming
/// file, line and field when the value is not HOST:PORT.
std::string loadMatchmakerHost(const std::vector<std::string>& files);

}  // namespace game
