/*
 * Locates the settings files, parses them and checks host addresses. The base directory lookup
 * decides whether a user file is considered at all, and an empty result leaves just the defaults.
 * Parse failures leave here as SettingsError, so callers handle one type.
 */
#include "settings/settings_file.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>

namespace settings {

std::string xdgBaseDir(const char* var, std::string_view homeSub) {
  if (const char* x = std::getenv(var); x && *x == '/') return x;
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/" + std::string(homeSub);
  return {};
}

std::vector<std::string> settingsFiles(const std::string& defaults) {
  std::vector<std::string> files{defaults};
  std::string user = xdgBaseDir("XDG_CONFIG_HOME", ".config");
  if (!user.empty()) user += "/tumbledown/settings.toml";
  // With an error_code, a lookup that fails counts as no file instead of throwing.
  std::error_code ec;
  if (!user.empty() && std::filesystem::exists(user, ec)) files.push_back(user);
  return files;
}

bool isHostPort(std::string_view s) {
  const auto colon = s.rfind(':');
  if (colon == std::string_view::npos || colon == 0 || s.find('/') != std::string_view::npos) return false;
  const std::string_view port = s.substr(colon + 1);
  int n = 0;
  const auto [p, ec] = std::from_chars(port.data(), port.data() + port.size(), n);
  // The whole port must be consumed: "80x" stops at the x, "http" yields an error, and 99999
  // parses but is out of range.
  return !port.empty() && ec == std::errc() && p == port.data() + port.size() && n >= 1 && n <= 65535;
}

toml::table parseSettingsFile(const std::string& file) {
  try {
    return toml::parse_file(file);
  } catch (const toml::parse_error& e) {
    throw SettingsError(file, static_cast<int>(e.source().begin.line), "", std::string(e.description()));
  }
}

}  // namespace settings
