/*
 * Merges the settings files into one ScoreServerSettings. Each file is parsed in turn and its
 * values are written over those of the files before it, while the first bad value ends the load
 * with a ContentError. Host and secret gather in a table outside the loop and are copied over
 * after the last file.
 */
#include "game/leaderboard/score_server_settings.h"

#include "game/profile/content_error.h"
#include "game/profile/egg_catalogue.h"
#include "settings/score_server_table.h"
#include "settings/settings_file.h"

namespace game {

std::vector<std::string> settingsFiles() { return settings::settingsFiles(contentPath("settings.toml")); }

ScoreServerSettings loadScoreServerSettings(const std::vector<std::string>& files) {
  ScoreServerSettings s;
  settings::ScoreServerTable server;
  for (const std::string& f : files) {
    toml::table t;
    try {
      t = settings::parseSettingsFile(f);
      settings::readScoreServerTable(t, f, server);
    } catch (const settings::SettingsError& e) {
      throw ContentError(e.file, e.line, e.field, e.problem);
    }
    // A plain value such as `http = 5` is refused here, since the look-ups below would find no
    // keys in it and pass over it silently.
    if (auto h = t["http"]; h && !h.is_table())
      throw ContentError(f, settings::lineOf(h), "http", "expected a table of limits");
    auto seconds = [&](const char* key, float& out) {
      auto n = t["http"][key];
      // An absent key keeps the value of an earlier file, or the default.
      if (!n) return;
      auto v = n.value<double>();
      // Written so that NaN, which fails every comparison, is refused too.
      if (!v || !(*v > 0 && *v <= 600))
        throw ContentError(f, settings::lineOf(n), std::string("http.") + key, "expected seconds (0 to 600)");
      out = static_cast<float>(*v);
    };
    seconds("connect_timeout", s.http.connectTimeout);
    seconds("timeout", s.http.totalTimeout);
    if (auto n = t["http"]["max_body_bytes"]) {
      auto v = n.value<int64_t>();
      if (!v || *v < 1024 || *v > (64 << 20))
        throw ContentError(f, settings::lineOf(n), "http.max_body_bytes",
                           "expected bytes (1024 to 67108864)");
      s.http.maxBodyBytes = static_cast<std::size_t>(*v);
    }
  }
  s.host = server.host;
  s.secret = server.secret;
  return s;
}

}  // namespace game
