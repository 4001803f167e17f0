// The [score_server] table the game and the score server both read.
#include "settings/score_server_table.h"

#include <gtest/gtest.h>

#include <fstream>

#include "settings/settings_file.h"
#include "support/temp_dir.h"

namespace {

void write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

TEST(ScoreServerTable, MalformedOrMissingValuesNameFileLineAndField) {
  testsupport::TempDir d;
  const std::string good = "[score_server]\nhost = \"127.0.0.1:8642\"\nsecret = \"12345678901\"\n";
  write(d.file("good.toml"), good);
  struct Case {
    std::string text;
    std::string expected;  // after the file's name; empty: accepted
  };
  const Case cases[] = {
      {good, ""},
      {"[score_server]\nhost = \"http://scores.example:80\"\n", ":2: field 'score_server.host'"},
      {"[score_server]\nhost = \"scores.example:80/board\"\n", ":2: field 'score_server.host'"},
      {"[score_server]\nhost = \"\"\n", ":2: field 'score_server.host'"},
      {"[score_server]\nhost = 8642\n", ":2: field 'score_server.host': expected a string"},
      {"[score_server]\nhost = \"scores.example\"\n", ":2: field 'score_server.host'"},
      {"[score_server]\nhost = \"scores.example:\"\n", ":2: field 'score_server.host'"},
      {"[score_server]\nhost = \"scores.example:99999\"\n", ":2: field 'score_server.host'"},
      {"[score_server]\nhost = \"scores.example:80x\"\n", ":2: field 'score_server.host'"},
      {"[score_server]\nhost = \":8642\"\n", ":2: field 'score_server.host'"},
      {"[score_server]\nhost = \"[::1]:8642\"\n", ""},
      {"\nscore_server = \"127.0.0.1:8642\"\n", ":2: field 'score_server': expected a table"},
      {"[score_server]\n\nsecret = \"1234\"\n",
       ":3: field 'score_server.secret': expected 11 decimal digits"},
      {"[score_server]\nsecret = \"1234567890x\"\n", ":2: field 'score_server.secret'"},
      {"[score_server]\nsecret = 12345678901\n", ":2: field 'score_server.secret': expected a string"},
      {"[score_server\n", ":1: field ''"},
  };
  for (const Case& c : cases) {
    write(d.file("s.toml"), c.text);
    try {
      // After a good file: a bad value is refused, not hidden by the one before it.
      settings::readScoreServerTable({d.file("good.toml"), d.file("s.toml")});
      EXPECT_EQ(c.expected, "") << "accepted: " << c.text;
    } catch (const settings::SettingsError& e) {
      EXPECT_NE(c.expected, "") << e.what();
      EXPECT_EQ(std::string(e.what()).find(d.file("s.toml") + c.expected), 0u) << e.what();
    }
  }

  // No file with the table: the game has no board to post to (empty values); the server, which
  // cannot check a post without the secret, refuses to start.
  write(d.file("other.toml"), "[http]\ntimeout = 10.0\n");
  const auto none = settings::readScoreServerTable({d.file("other.toml")});
  EXPECT_EQ(none.host, "");
  EXPECT_EQ(none.secret, "");
  EXPECT_THROW(settings::readScoreServerSecret({d.file("other.toml")}), settings::SettingsError);
  EXPECT_THROW(settings::readScoreServerSecret({}), settings::SettingsError);
  EXPECT_EQ(settings::readScoreServerSecret({d.file("other.toml"), d.file("good.toml")}), "12345678901");
  EXPECT_THROW(settings::readScoreServerTable({d.file("missing.toml")}), settings::SettingsError);
}

}  // namespace
