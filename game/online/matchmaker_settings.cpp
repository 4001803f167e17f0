#include "game/online/matchmaker_settings.h"

#include <toml++/toml.h>

#include <charconv>

#include "game/profile/content_error.h"

namespace game {

bool isHostPort(const std::string& s) {
  const auto colon = s.rfind(':');
  if (colon == std::string::npos || colon == 0 || s.find('/') != std::string::npos) return false;
  int port = 0;
  const char* b = s.data() + colon + 1;
  const char* e = s.data() + s.size();
  const auto [p, ec] = std::from_chars(b, e, port);
  return b != e && ec == std::errc() && p == e && port >= 1 && port <= 65535;
}

std::string loadMatchmakerHost(const std::vector<std::string>& files) {
  std::string host = "127.0.0.1:8092";
  for (const std::string& f : files) {
    toml::table t;
    try {
      t = toml::parse_file(f);
    } catch (const toml::parse_error& e) {
      throw ContentError(f, static_cast<int>(e.source().begin.line), "", std::string(e.description()));
    }
    auto n = t["matchmaker"]["host"];
    if (!n) continue;
    const int line = static_cast<int>(n.node()->source().begin.line);
    auto v = n.value<std::string>();
    if (!v || !isHostPort(*v))
      throw ContentError(f, line, "matchmaker.host", "expected HOST:PORT without a scheme or path");
    host = *v;
  }
  return host;
}

}  // namespace game
