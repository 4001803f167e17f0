#pragma once
#include <toml++/toml.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace settings {

/// A settings file that cannot be used. The message names the file, the line and the field, as
/// "FILE:LINE: field 'TABLE.KEY': PROBLEM" (no line when there is none to name; the field is empty
/// for a file that is not TOML or cannot be read).
class SettingsError : public std::runtime_error {
 public:
  SettingsError(const std::string& file, int line, const std::string& field, const std::string& problem)
      : std::runtime_error(file + (line > 0 ? ":" + std::to_string(line) : "") + ": field '" + field +
                           "': " + problem),
        file(file),
        line(line),
        field(field),
        problem(problem) {}
  std::string file;
  int line;
  std::string field;
  std::string problem;
};

/// The settings files, later ones overriding earlier ones key by key: `defaults` (the shipped
/// content/settings.toml), then $XDG_CONFIG_HOME/tumbledown/settings.toml (~/.config/... when
/// XDG_CONFIG_HOME is unset or not an absolute path) when it exists.
std::vector<std::string> settingsFiles(const std::string& defaults);

/// A base directory of the XDG scheme: $`var` when it holds an absolute path, else $HOME/`homeSub`
/// (`homeSub` such as ".local/share"); empty when neither is set. A relative $`var` is ignored, as
/// the scheme asks: it would name another directory from every working directory, and the game
/// would look like it had lost the player's profile.
std::string xdgBaseDir(const char* var, std::string_view homeSub);

/// Parses one settings file; throws SettingsError with the line of a syntax error or of a file that
/// cannot be read.
toml::table parseSettingsFile(const std::string& file);

/// Whether `s` is HOST:PORT with no scheme or path: a host before the last colon and a decimal port
/// from 1 to 65535 after it.
bool isHostPort(std::string_view s);

/// The line of `n` in its file (0 for a missing node).
template <typename Node>
int lineOf(const toml::node_view<Node>& n) {
  return n.node() ? static_cast<int>(n.node()->source().begin.line) : 0;
}

}  // namespace settings
