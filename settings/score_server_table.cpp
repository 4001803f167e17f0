/*
 * Merges one settings table across several files into a single struct. The reader for one parsed
 * file writes and checks just the keys its table holds, so an earlier file's value stays until a
 * later one replaces it. The list reader parses the files in order and passes each to it, and the
 * secret reader builds on that result, refusing an empty secret.
 */
#include "settings/score_server_table.h"

#include "settings/settings_file.h"

namespace settings {

void readScoreServerTable(const toml::table& t, const std::string& file, ScoreServerTable& into) {
  const toml::node_view<const toml::node> table = t["score_server"];
  // `score_server = "..."` would otherwise read as no table at all and the defaults would stand.
  if (table && !table.is_table())
    throw SettingsError(file, lineOf(table), "score_server", "expected a table of host and secret");
  // Returns whether this table holds the key, so the checks below skip a value kept from an
  // earlier file.
  auto text = [&](const char* key, std::string& out) {
    const auto n = table[key];
    if (!n) return false;
    const auto v = n.value<std::string>();
    if (!v) throw SettingsError(file, lineOf(n), std::string("score_server.") + key, "expected a string");
    out = *v;
    return true;
  };
  const bool host = text("host", into.host), secret = text("secret", into.secret);
  if (secret &&
      (into.secret.size() != 11 || into.secret.find_first_not_of("0123456789") != std::string::npos))
    throw SettingsError(file, lineOf(table["secret"]), "score_server.secret", "expected 11 decimal digits");
  if (host && !isHostPort(into.host))
    throw SettingsError(file, lineOf(table["host"]), "score_server.host",
                        "expected HOST:PORT (port 1 to 65535) without a scheme or path");
}

ScoreServerTable readScoreServerTable(const std::vector<std::string>& files) {
  ScoreServerTable s;
  for (const std::string& f : files) readScoreServerTable(parseSettingsFile(f), f, s);
  return s;
}

std::string readScoreServerSecret(const std::vector<std::string>& files) {
  const ScoreServerTable s = readScoreServerTable(files);
  if (s.secret.empty())
    throw SettingsError(files.empty() ? std::string("(no settings file)") : files.back(), 0,
                        "score_server.secret", "not set in this settings file or the ones before it");
  return s.secret;
}

}  // namespace settings
