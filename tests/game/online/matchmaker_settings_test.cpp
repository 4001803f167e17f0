/*
 * Checks how the matchmaker's address is read from a list of settings files, and how a bad one is
 * reported. Each test writes small TOML files into its own temporary directory and hands their
 * paths to the loader, where a later file overrides an earlier one. A value that can't be used
 * must throw a ContentError that says where it stands.
 */
#include "game/online/matchmaker_settings.h"

#include <gtest/gtest.h>

#include <fstream>

#include "game/profile/content_error.h"
#include "support/temp_dir.h"

namespace {

// The stream is a temporary, so the file is closed, and its text written out, before the loader
// opens it. An existing file is replaced.
void write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

TEST(MatchmakerSettings, TheLastFileThatSetsTheHostWinsAndNoneLeavesTheDefault) {
  testsupport::TempDir d;
  write(d.file("defaults.toml"), "[matchmaker]\nhost = \"127.0.0.1:9000\"\n");
  // Has a host, but in another table, so the 9000 address from the file before it must stand.
  write(d.file("user.toml"), "[score_server]\nhost = \"127.0.0.1:1\"\n");
  write(d.file("mine.toml"), "[matchmaker]\nhost = \"rooms.example:80\"\n");
  EXPECT_EQ(game::loadMatchmakerHost({}), "127.0.0.1:8092");
  EXPECT_EQ(game::loadMatchmakerHost({d.file("defaults.toml"), d.file("user.toml")}), "127.0.0.1:9000");
  EXPECT_EQ(game::loadMatchmakerHost({d.file("defaults.toml"), d.file("mine.toml")}), "rooms.example:80");
}

TEST(MatchmakerSettings, BadValuesNameFileLineAndField) {
  testsupport::TempDir d;
  struct Case {
    std::string text, expected;
  };
  const Case cases[] = {
      {"[matchmaker]\n\nhost = \"rooms.example\"\n", ":3: field 'matchmaker.host'"},
      {"[matchmaker]\nhost = \"rooms.example:0\"\n", ":2: field 'matchmaker.host'"},
      {"[matchmaker]\nhost = \"rooms.example:70000\"\n", ":2: field 'matchmaker.host'"},
      {"[matchmaker]\nhost = \"http://rooms.example:80\"\n", ":2: field 'matchmaker.host'"},
      {"[matchmaker]\nhost = 8092\n", ":2: field 'matchmaker.host'"},
      {"matchmaker = \"rooms.example:80\"\n", ":1: field 'matchmaker'"},
      {"[matchmaker\n", ":1:"},
  };
  for (const Case& c : cases) {
    write(d.file("s.toml"), c.text);
    try {
      game::loadMatchmakerHost({d.file("s.toml")});
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const game::ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(d.file("s.toml") + c.expected), std::string::npos) << e.what();
    }
  }
}

}  // namespace
