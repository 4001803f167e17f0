/*
 * Tests how the score server settings are read from TOML files and how the device id is kept on
 * disk. Both work on real files in temporary directories, so nothing carries over between tests.
 * Settings files are merged in the order given, and a bad value must raise a ContentError that
 * says where it stands.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "game/leaderboard/device_id.h"
#include "game/leaderboard/score_server_settings.h"
#include "game/profile/content_error.h"
#include "support/temp_dir.h"

namespace {

// The temporary stream is closed at the end of the statement, so the text is on disk before the
// next call reads it; an existing file is overwritten.
void write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

TEST(ScoreServerSettings, TheUserFileOverridesKeyByKey) {
  testsupport::TempDir d;
  write(d.file("defaults.toml"),
        "[score_server]\nhost = \"127.0.0.1:8642\"\nsecret = \"12345678901\"\n[http]\ntimeout = 10.0\n");
  write(d.file("user.toml"), "[score_server]\nhost = \"scores.example:80\"\n");
  // The later file wins for each key it sets: the host comes from user.toml, while the secret and
  // timeout stay as in defaults.toml.
  const auto s = game::loadScoreServerSettings({d.file("defaults.toml"), d.file("user.toml")});
  EXPECT_EQ(s.host, "scores.example:80");
  EXPECT_EQ(s.secret, "12345678901");
  EXPECT_EQ(s.http.totalTimeout, 10.0f);
  EXPECT_EQ(s.http.connectTimeout, eng::HttpSettings{}.connectTimeout);  // not set anywhere: the default
}

TEST(ScoreServerSettings, BadValuesNameFileLineAndField) {
  testsupport::TempDir d;
  struct Case {
    std::string text, expected;
  };
  const Case cases[] = {
      {"[score_server]\n\nsecret = \"1234\"\n", ":3: field 'score_server.secret'"},
      {"[score_server]\nsecret = 12345678901\n", ":2: field 'score_server.secret'"},
      {"[score_server]\nhost = \"http://x:80\"\n", ":2: field 'score_server.host'"},
      {"[http]\ntimeout = 0\n", ":2: field 'http.timeout'"},
      {"[http]\ntimeout = nan\n", ":2: field 'http.timeout'"},
      {"[http]\n\nconnect_timeout = -nan\n", ":3: field 'http.connect_timeout'"},
      {"[http]\nconnect_timeout = inf\n", ":2: field 'http.connect_timeout'"},
      {"http = 10.0\n", ":1: field 'http'"},
      {"[http]\nmax_body_bytes = 10\n", ":2: field 'http.max_body_bytes'"},
      {"[score_server\n", ":1:"},
  };
  for (const Case& c : cases) {
    write(d.file("s.toml"), c.text);
    try {
      game::loadScoreServerSettings({d.file("s.toml")});
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const game::ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(d.file("s.toml") + c.expected), std::string::npos) << e.what();
    }
  }
}

TEST(DeviceId, MadeOnceAndKeptBesideTheProfile) {
  testsupport::TempDir d;
  const std::string id = game::loadOrCreateDeviceId(d.path());
  EXPECT_EQ(id.size(), 32u);
  EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(game::loadOrCreateDeviceId(d.path()), id);  // the next launch reports the same

  testsupport::TempDir other;
  EXPECT_NE(game::loadOrCreateDeviceId(other.path()), id);

  write(d.file("device-id"), "not an id\n");  // damaged: replaced by a fresh one, kept from then on
  const std::string fresh = game::loadOrCreateDeviceId(d.path());
  EXPECT_EQ(fresh.size(), 32u);
  EXPECT_EQ(game::loadOrCreateDeviceId(d.path()), fresh);
}

}  // namespace
