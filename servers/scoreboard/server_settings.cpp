/*
 * Ties the settings library to this server: which files are read, and the secret taken from them.
 */
#include "servers/scoreboard/server_settings.h"

#include "settings/score_server_table.h"
#include "settings/settings_file.h"

namespace scoreboard {

std::vector<std::string> defaultSettingsFiles() {
  return settings::settingsFiles(std::string(TD_CONTENT_DIR) + "/settings.toml");
}

std::string readSecret(const std::vector<std::string>& files) {
  return settings::readScoreServerSecret(files);
}

}  // namespace scoreboard
