#pragma once
#include <toml++/toml.h>

#include <string>
#include <vector>

namespace settings {

/// The [score_server] table: where the online score board is and the shared secret of its digest.
/// The game posts to `host` with the secret; the score server checks posts with it.
struct ScoreServerTable {
  std::string host;    ///< HOST:PORT without a scheme or path; empty when no file sets it
  std::string secret;  ///< 11 decimal digits; empty when no file sets it; never logged or shown
};

/// Reads the keys of `t`'s [score_server] table (parsed from `file`) into `into`, leaving keys the
/// table does not set as they are. Throws SettingsError naming file, line and field for a value that
/// is not a string, a host with a scheme or path (or empty), a secret that is not 11 decimal digits.
void readScoreServerTable(const toml::table& t, const std::string& file, ScoreServerTable& into);

/// The [score_server] table of `files`, read in order (later files override key by key).
ScoreServerTable readScoreServerTable(const std::vector<std::string>& files);

/// The secret alone, for the score server, which cannot check a post without one: throws
/// SettingsError as above, and also when none of `files` sets it.
std::string readScoreServerSecret(const std::vector<std::string>& files);

}  // namespace settings
