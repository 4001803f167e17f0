// Tumbledown: command line, profile location, and the frame loop (windowed or headless).
#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/store/prefs.h"
#include "game/profile/content_error.h"
#include "game/scenes/game_setup.h"

namespace {

std::string defaultProfileDir() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/tumbledown";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/tumbledown";
  return "tumbledown-profile";
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Tumbledown: steer a fragile egg down an endless slope"};
  bool headless = false;
  long frames = -1;
  std::uint64_t seed = 0;
  bool seeded = false;
  std::string profileDir = defaultProfileDir();
  float frameDt = 1.0f / 60.0f;
  app.add_flag("--headless", headless, "Run without window and audio, with a fixed frame duration");
  app.add_option("--frames", frames, "Stop after this many frames");
  app.add_option("--seed", seed, "Seed of the random generator (reproducible runs)")->each([&](const std::string&) { seeded = true; });
  app.add_option("--profile-dir", profileDir, "Directory of the player's profile");
  app.add_option("--frame-dt", frameDt, "Fixed frame duration in seconds when headless")->check(CLI::Range(0.001f, 0.25f));
  CLI11_PARSE(app, argc, argv);

  std::error_code ec;
  std::filesystem::create_directories(profileDir, ec);
  if (ec) {
    std::fprintf(stderr, "tumbledown: cannot create the profile directory %s: %s\n", profileDir.c_str(),
                 ec.message().c_str());
    return 1;
  }
  eng::Random::seed(seeded ? seed : static_cast<std::uint64_t>(std::time(nullptr)));
  eng::Prefs prefs(profileDir + "/profile.db");
  eng::Prefs::setCurrent(&prefs);

  try {
    game::loadGameContent();
  } catch (const game::ContentError& e) {
    std::fprintf(stderr, "tumbledown: %s\n", e.what());
    return 2;
  }

  eng::Engine engine;
  game::registerScenes(engine);
  engine.loadSceneNow("MainMenu");
  (void)headless;
  for (long f = 0; (frames < 0 || f < frames) && !engine.quitRequested(); ++f) engine.step(frameDt);
  return 0;
}
