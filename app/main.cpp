// Tumbledown: command line, profile location, and the frame loop (windowed or headless).
#include <SDL.h>
#include <sys/resource.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "engine/audio/audio_mixer.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/input/input.h"
#include "engine/render/renderer.h"
#include "engine/store/prefs.h"
#include "engine/ui/ui_system.h"
#include "game/bot/autoplay.h"
#include "game/profile/constants.h"
#include "game/profile/content_error.h"
#include "game/run/controller_script.h"
#include "game/scenes/game_setup.h"

namespace {

std::string defaultProfileDir() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/tumbledown";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/tumbledown";
  return "tumbledown-profile";
}

struct Options {
  bool headless = false, autoplay = false, touch = false, noSkills = false, stats = false;
  long frames = -1;
  std::uint64_t seed = 0;
  bool seeded = false;
  std::string profileDir = defaultProfileDir();
  std::string screenshot;
  float frameDt = 1.0f / 60.0f;
  int egg = -1;
  int runs = 0;
  std::string scene;
  int width = 1280, height = 720;
};

// Selects egg `egg` for the runs of this launch, as the shop does when leaving it.
void selectEgg(eng::Prefs& prefs, int egg) {
  if (egg < 0) return;
  if (egg >= game::Constants::eggNo) {
    std::fprintf(stderr, "tumbledown: there is no egg %d (0 to %d)\n", egg, game::Constants::eggNo - 1);
    std::exit(2);
  }
  if (prefs.getInt("EGG" + std::to_string(egg), 0) != 1) {
    std::printf("Egg %d is not owned in this profile: unlocking it for testing\n", egg);
    game::Constants::UnlockEgg(egg);
  }
  game::Constants::currentEgg = egg;
  prefs.setInt("currentEgg", egg);
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Tumbledown: steer a fragile egg down an endless slope"};
  Options o;
  app.add_flag("--headless", o.headless, "Run without window and audio, with a fixed frame duration");
  app.add_option("--frames", o.frames, "Stop after this many frames")->check(CLI::PositiveNumber);
  app.add_option("--seed", o.seed, "Seed of the random generator (reproducible runs)")
      ->each([&](const std::string&) { o.seeded = true; });
  app.add_option("--profile-dir", o.profileDir, "Directory of the player's profile");
  app.add_option("--frame-dt", o.frameDt, "Fixed frame duration in seconds when headless")
      ->check(CLI::Range(0.001f, 0.25f));
  app.add_option("--screenshot", o.screenshot,
                 "Write the last frame (see --frames) as a PNG, software renderer");
  app.add_option("--size", o.width, "Window or screenshot width in pixels (height follows 16:9)")
      ->check(CLI::Range(320, 7680));
  app.add_option("--egg", o.egg, "Play with egg N (unlocked in the profile if needed)");
  app.add_flag("--autoplay", o.autoplay, "Let a simple controller steer the egg");
  app.add_flag("--no-skills", o.noSkills, "With --autoplay: never press skill buttons");
  app.add_option("--runs", o.runs, "Play N runs, print each score and gain, then quit")
      ->check(CLI::PositiveNumber);
  app.add_option("--scene", o.scene, "Start in this scene (MainMenu, GrassScene)");
  app.add_flag("--touch", o.touch, "Behave as on a phone: steer by touching the screen halves");
  app.add_flag("--stats", o.stats, "At exit, print peak memory and the largest number of live objects");
  CLI11_PARSE(app, argc, argv);
  o.height = o.width * 9 / 16;

  std::error_code ec;
  std::filesystem::create_directories(o.profileDir, ec);
  if (ec) {
    std::fprintf(stderr, "tumbledown: cannot create the profile directory %s: %s\n", o.profileDir.c_str(),
                 ec.message().c_str());
    return 1;
  }
  eng::Random::seed(o.seeded ? o.seed : static_cast<std::uint64_t>(std::time(nullptr)));
  eng::Prefs prefs(o.profileDir + "/profile.db");
  eng::Prefs::setCurrent(&prefs);

  try {
    game::loadGameContent();
  } catch (const game::ContentError& e) {
    std::fprintf(stderr, "tumbledown: %s\n", e.what());
    return 2;
  }

  const bool shooting = !o.screenshot.empty();
  const bool windowed = !o.headless && !shooting;
  eng::AudioMixer::setHeadless(!windowed);
  eng::Input::setTouchMode(o.touch);
  game::Autoplay::enabled = o.autoplay;
  game::Autoplay::useSkills = !o.noSkills;

  eng::Engine engine;
  game::registerScenes(engine);
  auto& renderer = engine.system<eng::Renderer>();
  engine.system<eng::UISystem>();
  if (windowed || shooting) {
    eng::Renderer::Options ro;
    ro.windowed = windowed;
    ro.width = o.width;
    ro.height = o.height;
    if (!renderer.open(ro)) {
      if (shooting) {
        std::fprintf(stderr, "tumbledown: cannot open the software renderer for the screenshot\n");
        return 1;
      }
      std::printf("No window could be opened: running headless\n");
    }
    eng::Input::setScreenSize(o.width, o.height);
  }

  engine.loadSceneNow("MainMenu");
  selectEgg(prefs, o.egg);

  int runsDone = 0;
  double runStart = 0;
  if (o.runs > 0) {
    game::ControllerScript::onRunFinished = [&](int score, int gain) {
      ++runsDone;
      auto* ctl = engine.find("Controller");
      auto* cs = ctl ? ctl->get<game::ControllerScript>() : nullptr;
      const auto cause = cs ? cs->deathCause() : game::DeathCause::Unknown;
      // The death menu shows 1.2 s after the egg broke.
      std::printf("run %d: egg %d score %d gain %d time %.1f s cause %s\n", runsDone,
                  game::Constants::currentEgg, score, gain, engine.time.time - runStart - 1.2,
                  std::string(game::deathCauseName(cause)).c_str());
      runStart = engine.time.time;
      std::fflush(stdout);
      if (runsDone >= o.runs) {
        engine.requestQuit();
        return;
      }
      if (cs) cs->restart();
    };
    engine.loadScene("GrassScene");
  } else if (!o.scene.empty()) {
    if (!engine.hasScene(o.scene)) {
      std::fprintf(stderr, "tumbledown: there is no scene %s\n", o.scene.c_str());
      return 2;
    }
    if (o.scene != "MainMenu") engine.loadScene(o.scene);
  } else if (o.autoplay || o.egg >= 0 || shooting) {
    engine.loadScene("GrassScene");  // straight into a run
  }

  auto last = std::chrono::steady_clock::now();
  int maxLive = 0;
  long maxLiveFrame = 0;
  for (long f = 0; (o.frames < 0 || f < o.frames) && !engine.quitRequested(); ++f) {
    float dt = o.frameDt;
    if (windowed && renderer.isWindowed()) {
      if (!eng::Input::pumpEvents([&](const SDL_Event& e) { renderer.handleEvent(e); })) break;
      const auto now = std::chrono::steady_clock::now();
      dt = std::min(0.1f, std::chrono::duration<float>(now - last).count());
      last = now;
    }
    engine.step(dt);
    if (windowed && renderer.isWindowed()) renderer.render();
    if (engine.liveObjectCount() > maxLive) {
      maxLive = engine.liveObjectCount();
      maxLiveFrame = f;
    }
    if (o.stats && f % 3600 == 0) {
      long pages = 0, resident = 0;
      if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
      }
      std::printf("stats: frame %ld game time %.0f s live objects %d resident %.1f MB\n", f, engine.time.time,
                  engine.liveObjectCount(),
                  static_cast<double>(resident) * static_cast<double>(getpagesize()) / 1048576.0);
    }
  }
  if (o.stats) {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    std::printf("stats: peak resident memory %.1f MB, most live objects %d (frame %ld), game time %.0f s\n",
                static_cast<double>(ru.ru_maxrss) / 1024.0, maxLive, maxLiveFrame, engine.time.time);
  }
  if (shooting) {
    if (!renderer.saveScreenshot(o.screenshot)) {
      std::fprintf(stderr, "tumbledown: could not write %s\n", o.screenshot.c_str());
      return 1;
    }
    std::printf("Screenshot written to %s\n", o.screenshot.c_str());
  }
  if (o.runs > 0 && runsDone < o.runs) {
    std::printf("stopped after %d of %d runs\n", runsDone, o.runs);
  }
  return 0;
}
