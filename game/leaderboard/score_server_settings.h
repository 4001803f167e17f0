#pragma once
#include <string>
#include <vector>

#include "engine/http/http_client.h"

namespace game {

/// The settings of the online score board: where the server is, the shared secret of its
/// digest, and the platform's limits on web requests. Read from settings.toml files.
struct ScoreServerSettings {
  std::string host;    ///< HOST:PORT, no scheme
  std::string secret;  ///< 11 decimal digits; never logged or shown
  eng::HttpSettings http;
};

/// The settings files, later ones overriding earlier ones key by key: content/settings.toml, then
/// $XDG_CONFIG_HOME/tumbledown/settings.toml (~/.config/... when unset) when it exists.
std::vector<std::string> settingsFiles();

/// Reads `files` in order. Throws ContentError naming file, line and field on a malformed file or
/// value (a secret that is not 11 digits, a time-out that is not positive).
ScoreServerSettings loadScoreServerSettings(const std::vector<std::string>& files);

}  // namespace game
