#include "game/leaderboard/score_server_settings.h"

#include <toml++/toml.h>

#include <cstdlib>
#include <filesystem>

#include "game/profile/content_error.h"
#include "game/profile/egg_catalogue.h"

namespace game {

std::vector<std::string> settingsFiles() {
  std::vector<std::string> files{contentPath("settings.toml")};
  std::string user;
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x)
    user = std::string(x) + "/tumbledown/settings.toml";
  else if (const char* h = std::getenv("HOME"); h && *h)
    user = std::string(h) + "/.config/tumbledown/settings.toml";
  std::error_code ec;
  if (!user.empty() && std::filesystem::exists(user, ec)) files.push_back(user);
  return files;
}

ScoreServerSettings loadScoreServerSettings(const std::vector<std::string>& files) {
  ScoreServerSettings s;
  for (const std::string& f : files) {
    toml::table t;
    try {
      t = toml::parse_file(f);
    } catch (const toml::parse_error& e) {
      throw ContentError(f, static_cast<int>(e.source().begin.line), "", std::string(e.description()));
    }
    auto line = [&](const toml::node_view<toml::node>& n) {
      return n.node() ? static_cast<int>(n.node()->source().begin.line) : 0;
    };
    auto text = [&](const char* table, const char* key, std::string& out) {
      auto n = t[table][key];
      if (!n) return;
      auto v = n.value<std::string>();
      if (!v) throw ContentError(f, line(n), std::string(table) + "." + key, "expected a string");
      out = *v;
    };
    auto seconds = [&](const char* key, float& out) {
      auto n = t["http"][key];
      if (!n) return;
      auto v = n.value<double>();
      if (!v || *v <= 0 || *v > 600)
        throw ContentError(f, line(n), std::string("http.") + key, "expected seconds (0 to 600)");
      out = static_cast<float>(*v);
    };
    text("score_server", "host", s.host);
    text("score_server", "secret", s.secret);
    if (auto n = t["score_server"]["secret"];
        n && (s.secret.size() != 11 || s.secret.find_first_not_of("0123456789") != std::string::npos))
      throw ContentError(f, line(n), "score_server.secret", "expected 11 decimal digits");
    if (auto n = t["score_server"]["host"]; n && (s.host.empty() || s.host.find('/') != std::string::npos))
      throw ContentError(f, line(n), "score_server.host", "expected HOST:PORT without a scheme or path");
    seconds("connect_timeout", s.http.connectTimeout);
    seconds("timeout", s.http.totalTimeout);
    if (auto n = t["http"]["max_body_bytes"]) {
      auto v = n.value<int64_t>();
      if (!v || *v < 1024 || *v > (64 << 20))
        throw ContentError(f, line(n), "http.max_body_bytes", "expected bytes (1024 to 67108864)");
      s.http.maxBodyBytes = static_cast<std::size_t>(*v);
    }
  }
  return s;
}

}  // namespace game
