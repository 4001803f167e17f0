#include "servers/scoreboard/server_settings.h"

#include <toml++/toml.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace scoreboard {

std::vector<std::string> defaultSettingsFiles() {
  std::vector<std::string> files{std::string(TD_CONTENT_DIR) + "/settings.toml"};
  std::string user;
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x)
    user = std::string(x) + "/tumbledown/settings.toml";
  else if (const char* h = std::getenv("HOME"); h && *h)
    user = std::string(h) + "/.config/tumbledown/settings.toml";
  std::error_code ec;
  if (!user.empty() && std::filesystem::exists(user, ec)) files.push_back(user);
  return files;
}

std::string readSecret(const std::vector<std::string>& files) {
  std::string secret;
  for (const std::string& f : files) {
    toml::table t;
    try {
      t = toml::parse_file(f);
    } catch (const toml::parse_error& e) {
      throw std::runtime_error(f + ": " + std::string(e.description()));
    }
    if (auto s = t["score_server"]["secret"].value<std::string>()) {
      const bool digits = s->size() == 11 && s->find_first_not_of("0123456789") == std::string::npos;
      if (!digits) throw std::runtime_error(f + ": [score_server] secret must be 11 decimal digits");
      secret = *s;
    }
  }
  if (secret.empty()) throw std::runtime_error("no [score_server] secret in the settings");
  return secret;
}

}  // namespace scoreboard
