// Where the player's own settings file is looked for.
#include "settings/settings_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "support/temp_dir.h"

namespace {

// Sets an environment variable for the scope of the object (unset when `value` is empty), and puts
// back what was there before.
class EnvVar {
 public:
  EnvVar(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  ~EnvVar() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }
  EnvVar(const EnvVar&) = delete;
  EnvVar& operator=(const EnvVar&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(SettingsFiles, TheUserFileComesFromAnAbsoluteXdgConfigHomeElseFromHome) {
  testsupport::TempDir d;
  const std::string home = d.file("home"), xdg = d.file("xdg");
  for (const std::string& dir : {home + "/.config/tumbledown", xdg + "/tumbledown"}) {
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/settings.toml") << "\n";
  }
  // A relative directory that holds a settings file from where the test runs: it must not be read.
  std::filesystem::create_directories(d.file("cwd/rel/tumbledown"));
  std::ofstream(d.file("cwd/rel/tumbledown/settings.toml")) << "\n";
  const std::filesystem::path cwd = std::filesystem::current_path();
  std::filesystem::current_path(d.file("cwd"));

  struct Case {
    std::optional<std::string> xdgConfigHome;
    std::string expected;  // the second file; empty: only the defaults
  };
  const Case cases[] = {
      {std::nullopt, home + "/.config/tumbledown/settings.toml"},
      {"", home + "/.config/tumbledown/settings.toml"},
      {xdg, xdg + "/tumbledown/settings.toml"},
      {"rel", home + "/.config/tumbledown/settings.toml"},
      {d.file("nowhere"), ""},
  };
  EnvVar h("HOME", home);
  for (const Case& c : cases) {
    EnvVar x("XDG_CONFIG_HOME", c.xdgConfigHome);
    const auto files = settings::settingsFiles("defaults.toml");
    ASSERT_FALSE(files.empty());
    EXPECT_EQ(files[0], "defaults.toml");
    EXPECT_EQ(files.size() > 1 ? files[1] : "", c.expected) << c.xdgConfigHome.value_or("(unset)");
  }
  std::filesystem::current_path(cwd);
}

}  // namespace
