#pragma once
#include <string>
#include <vector>

namespace scoreboard {

/// The settings files the game reads, in order (later ones override): the shipped defaults, then
/// $XDG_CONFIG_HOME/tumbledown/settings.toml (~/.config/... when unset) if it exists.
std::vector<std::string> defaultSettingsFiles();

/// The [score_server] secret from the last of `files` that sets it. Throws std::runtime_error
/// naming the file when one cannot be read or the secret is not 11 decimal digits.
std::string readSecret(const std::vector<std::string>& files);

}  // namespace scoreboard
