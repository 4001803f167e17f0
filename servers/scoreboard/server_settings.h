#pragma once
#include <string>
#include <vector>

namespace scoreboard {

/// The settings files the game reads, in order (later ones override): the shipped defaults, then
/// $XDG_CONFIG_HOME/tumbledown/settings.toml (~/.config/... when unset) if it exists.
std::vector<std::string> defaultSettingsFiles();

/// The [score_server] secret from the last of `files` that sets it (the game reads the same table).
/// Throws settings::SettingsError (a std::runtime_error) naming file, line and field when a file
/// cannot be read, a value of the table is malformed, or no file sets the secret.
std::string readSecret(const std::vector<std::string>& files);

}  // namespace scoreboard
