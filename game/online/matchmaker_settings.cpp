/*
 * Folds the settings files, in order, into one address: each valid host replaces the one before,
 * and the first bad file or value ends the load with a ContentError.
 */
#include "game/online/matchmaker_settings.h"

#include <toml++/toml.h>

#include "game/profile/content_error.h"
#include "settings/settings_file.h"

namespace game {

std::string loadMatchmakerHost(const std::vector<std::string>& files) {
  std::string host = "127.0.0.1:8092";
  for (const std::string& f : files) {
    toml::table t;
    try {
      t = toml::parse_file(f);
    } catch (const toml::parse_error& e) {
      // No field can be named when the text itself does not parse, so that argument stays empty.
      throw ContentError(f, static_cast<int>(e.source().begin.line), "", std::string(e.description()));
    }
    const auto table = t["matchmaker"];
    // `matchmaker = "..."` would otherwise read as no table at all and the default would stand.
    if (table && !table.is_table())
      throw ContentError(f, static_cast<int>(table.node()->source().begin.line), "matchmaker",
                         "expected a table with a host");
    auto n = table["host"];
    // A file without the table or the key is skipped, leaving the address found so far.
    if (!n) continue;
    const int line = static_cast<int>(n.node()->source().begin.line);
    auto v = n.value<std::string>();
    if (!v || !settings::isHostPort(*v))
      throw ContentError(f, line, "matchmaker.host", "expected HOST:PORT without a scheme or path");
    host = *v;
  }
  return host;
}

}  // namespace game
