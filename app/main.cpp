// Tumbledown: command line, profile location, and the frame loop (windowed or headless).
#include <SDL.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <future>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/audio_mixer.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/http/http.h"
#include "engine/input/input.h"
#include "engine/net/session_manager.h"
#include "engine/render/renderer.h"
#include "engine/render/ttf_library.h"
#include "engine/store/prefs.h"
#include "engine/ui/ui_system.h"
#include "game/bot/autoplay.h"
#include "game/leaderboard/device_id.h"
#include "game/leaderboard/hs_controller.h"
#include "game/online/custom_hud.h"
#include "game/online/matchmaker_settings.h"
#include "game/online/online_autoplay.h"
#include "game/profile/constants.h"
#include "game/profile/content_error.h"
#include "game/profile/pref_keys.h"
#include "game/run/controller_script.h"
#include "game/scenes/game_setup.h"
#include "game/version.h"
#include "settings/settings_file.h"

namespace {

// SIGTERM and SIGINT end the frame loop, so that the program leaves as by its quit button (a
// hosted room is closed for its players, not left to time out).
volatile sig_atomic_t g_stop = 0;
void onStopSignal(int) { g_stop = 1; }

std::string defaultProfileDir() {
  const std::string base = settings::xdgBaseDir("XDG_DATA_HOME", ".local/share");
  return base.empty() ? "tumbledown-profile" : base + "/tumbledown";
}

// Checked readers of command-line values: the whole text must be the value, in range.
namespace cli {
bool whole(const std::string& s, long min, long max, long& out) {
  long v = 0;
  const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || p != s.data() + s.size() || v < min || v > max) return false;
  out = v;
  return true;
}
bool whole(const std::string& s, int min, int max, int& out) {
  long v = 0;
  if (!whole(s, min, max, v)) return false;
  out = static_cast<int>(v);
  return true;
}
bool seed(const std::string& s, std::uint64_t& out) {
  // from_chars on an unsigned type refuses a sign, and reports values past 2^64 - 1.
  const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return !s.empty() && ec == std::errc() && p == s.data() + s.size();
}
bool networkId(const std::string& s, std::uint64_t& out) { return seed(s, out) && out != 0; }
bool playerName(const std::string& s) {
  if (s.empty() || s.size() > 24 || s == "_host") return false;
  return std::all_of(s.begin(), s.end(),
                     [](char c) { return static_cast<unsigned char>(c) >= 0x20 && c != 0x7f; });
}
bool seconds(const std::string& s, float min, float max, float& out) {
  // from_chars takes plain decimal text only: no leading blanks or "0x" forms, which strtof accepts.
  float v = 0;
  const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  // NaN compares false with everything, so it would pass a plain range test.
  if (s.empty() || ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v) || v < min || v > max)
    return false;
  out = v;
  return true;
}
}  // namespace cli

struct Options {
  bool headless = false, autoplay = false, touch = false, noSkills = false, stats = false, verbose = false;
  long frames = -1;
  long backAt = -1;
  std::uint64_t seed = 0;
  bool seeded = false;
  std::string profileDir = defaultProfileDir();
  std::string screenshot;
  float frameDt = 1.0f / 60.0f;
  float pace = 1;
  int egg = -1;
  int runs = 0;
  std::string scene;
  std::string hold = "none";
  std::string scoreServer;
  std::string online, matchmaker;
  bool raceStarter = false;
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

// One line over several runs: median and best score, median time, what ended them.
std::string runsSummary(std::vector<game::RunResult> rs) {
  auto median = [](std::vector<float> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  };
  std::vector<float> scores, times;
  int best = 0;
  std::map<std::string_view, int> causes;
  for (const auto& r : rs) {
    scores.push_back(static_cast<float>(r.score));
    times.push_back(r.time);
    best = std::max(best, r.score);
    ++causes[game::deathCauseName(r.cause)];
  }
  std::string s = fmt::format("{} runs: median score {:g}, best {}, median time {:.1f} s; ended by",
                              rs.size(), median(scores), best, median(times));
  const char* sep = " ";
  for (const auto& [name, n] : causes) {
    s += fmt::format("{}{} {}", sep, name, n);
    sep = ", ";
  }
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Tumbledown: steer a fragile egg down an endless slope"};
  Options o;
  // Values are taken as text and checked here, so that each mistake gets one plain line.
  std::string frames, seed, frameDt, size, egg, runs, height, backAt;
  app.add_flag("--headless", o.headless, "Run without window and audio, with a fixed frame duration");
  app.add_option("--frames", frames, "Stop after this many frames");
  app.add_option("--seed", seed, "Seed of the random generator (reproducible runs)");
  app.add_option("--profile-dir", o.profileDir, "Directory of the player's profile");
  app.add_option("--frame-dt", frameDt, "Fixed frame duration in seconds when headless (0.001 to 0.25)");
  std::string pace;
  app.add_option("--pace", pace,
                 "Developer: a headless game plays this many seconds of game per second of the clock "
                 "(1 to 16; a headless player in a room keeps to 1, real time, by default)");
  app.add_option("--screenshot", o.screenshot,
                 "Write the last frame (see --frames) as a PNG, software renderer");
  app.add_option("--size", size, "Window or screenshot width in pixels (320 to 7680; height follows 16:9)");
  app.add_option("--height", height, "Window or screenshot height in pixels (240 to 4320; default 16:9)");
  app.add_option("--back-at", backAt, "Developer: press the back key at this frame (pauses a run)");
  app.add_option("--egg", egg, "Play with egg N (unlocked in the profile if needed)");
  app.add_flag("--autoplay", o.autoplay, "Let a simple controller steer the egg");
  app.add_flag("--no-skills", o.noSkills, "With --autoplay: never press skill buttons");
  app.add_option("--runs", runs, "Play N runs, print each score and gain, then quit");
  app.add_option("--scene", o.scene,
                 "Start in this scene (MainMenu, GrassScene, Shop, Stats, Leaderboard, OnlineScene)");
  app.add_flag("--touch", o.touch, "Behave as on a phone: steer by touching the screen halves");
  app.add_option("--hold", o.hold, "Developer: hold this arrow key for the whole run (right, left, none)")
      ->check(CLI::IsMember({"right", "left", "none"}));
  app.add_flag("--stats", o.stats,
               "At exit, print peak memory and the largest number of live objects; in a room, each "
               "connection's round trip and bytes per second every 10 s");
  app.add_option("--score-server", o.scoreServer, "HOST:PORT of the score server (overrides the settings)");
  app.add_flag("--verbose", o.verbose,
               "Also print the log's debug lines (each spawn, timer, text colour, ...)");
  std::string raceLength, room;
  auto& plan = game::OnlineAutoplay::plan;
  app.add_flag(
      "--race-starter", o.raceStarter,
      "Be the unattended daily race host: no window, open the \"Daily Race\" room at once, quit when "
      "it closes");
  app.add_option("--online", o.online, "Go to the lobby and host a room or join one by itself (host, join)")
      ->check(CLI::IsMember({"host", "join"}));
  app.add_option("--room-title", plan.title, "With --online host: the room's title");
  app.add_option("--mode", plan.mode, "With --online host: the game mode (OpenMode, RaceMode, ZenMode)")
      ->check(CLI::IsMember({"OpenMode", "RaceMode", "ZenMode"}));
  app.add_option("--race-length", raceLength,
                 "With --online host --mode RaceMode: the race length (10 or more); developer: with "
                 "--race-starter, race to this length instead of 800");
  app.add_flag("--egg-only", plan.eggOnly, "With --online host: every player races with the host's egg");
  app.add_option("--room", room, "With --online join: the room at this index of the listing (default 0)");
  std::string roomId, playerName, pretendVersion, matchSize, addBots;
  app.add_option("--add-bots", addBots,
                 "Developer: with --online host, add this many bots once the room stands (as \"Add bot\")");
  app.add_option("--match-size", matchSize, "Developer: with --online host, the room's capacity (2 to 15)");
  app.add_flag("--forge-win-claims", plan.forgeWinClaims,
               "Developer: with --online join, send the host two false win claims to try its checks");
  app.add_option("--pretend-version", pretendVersion,
                 "Developer: report and compare this version string instead of the build's (e.g. 1.2)");
  app.add_option("--room-name", plan.roomName,
                 "With --online join: the first listed room of this name (or title) instead");
  app.add_option("--room-id", roomId, "With --online join: the listed room of this network id instead");
  app.add_option("--player-name", playerName, "Race under this name (stored in the profile)");
  app.add_option("--matchmaker", o.matchmaker,
                 "HOST:PORT of the matchmaking service (overrides the settings)");
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "tumbledown: %s\n", e.what());
    return 2;
  }
  eng::net::SessionManager::printStats = o.stats;
  eng::setVerbose(o.verbose);
  std::string bad;
  if (app.count("--frames") && !cli::whole(frames, 1, LONG_MAX, o.frames))
    bad = "--frames wants a whole number of frames, 1 or more, not \"" + frames + "\"";
  else if (app.count("--seed") && !(o.seeded = cli::seed(seed, o.seed)))
    bad = "--seed wants a whole number from 0 to 18446744073709551615, not \"" + seed + "\"";
  else if (app.count("--pace") && !cli::seconds(pace, 1, 16, o.pace))
    bad = "--pace wants a factor from 1 to 16, not \"" + pace + "\"";
  else if (app.count("--frame-dt") && !cli::seconds(frameDt, 0.001f, 0.25f, o.frameDt))
    bad = "--frame-dt wants a frame duration in seconds from 0.001 to 0.25, not \"" + frameDt + "\"";
  else if (app.count("--size") && !cli::whole(size, 320, 7680, o.width))
    bad = "--size wants a width in pixels from 320 to 7680, not \"" + size + "\"";
  else if (app.count("--height") && !cli::whole(height, 240, 4320, o.height))
    bad = "--height wants a height in pixels from 240 to 4320, not \"" + height + "\"";
  else if (app.count("--back-at") && !cli::whole(backAt, 1, LONG_MAX, o.backAt))
    bad = "--back-at wants a frame number, 1 or more, not \"" + backAt + "\"";
  else if (app.count("--egg") && !cli::whole(egg, 0, INT_MAX, o.egg))
    bad = "--egg wants an egg number, 0 or more, not \"" + egg + "\"";
  else if (app.count("--runs") && !cli::whole(runs, 1, 1000000, o.runs))
    bad = "--runs wants a number of runs from 1 to 1000000, not \"" + runs + "\"";
  else if (app.count("--scene") && o.scene.empty())
    bad = "--scene wants a scene name (MainMenu, GrassScene)";
  else if (app.count("--screenshot") && o.screenshot.empty())
    bad = "--screenshot wants a file name";
  else if (o.profileDir.empty())
    bad = "--profile-dir wants a directory";
  else if (app.count("--score-server") && !settings::isHostPort(o.scoreServer))
    bad = "--score-server wants HOST:PORT (port 1 to 65535) without a scheme, not \"" + o.scoreServer + "\"";
  else if (app.count("--matchmaker") && !settings::isHostPort(o.matchmaker))
    bad = "--matchmaker wants HOST:PORT (port 1 to 65535) without a scheme, not \"" + o.matchmaker + "\"";
  else if (app.count("--race-length") && !cli::whole(raceLength, 10, 1000000, plan.raceLength))
    bad = "--race-length wants a whole number from 10 to 1000000, not \"" + raceLength + "\"";
  else if (app.count("--room") && !cli::whole(room, 0, 1000, plan.room))
    bad = "--room wants a room index from 0 to 1000, not \"" + room + "\"";
  else if (app.count("--add-bots") && !cli::whole(addBots, 1, 14, plan.addBots))
    bad = "--add-bots wants a number of bots from 1 to 14, not \"" + addBots + "\"";
  else if (app.count("--match-size") && !cli::whole(matchSize, 2, 15, plan.matchSize))
    bad = "--match-size wants a room capacity from 2 to 15, not \"" + matchSize + "\"";
  else if (app.count("--room-id") && !cli::networkId(roomId, plan.roomId))
    bad = "--room-id wants a network id (a whole number above 0), not \"" + roomId + "\"";
  else if (app.count("--pretend-version") &&
           (pretendVersion.empty() || pretendVersion.size() > 32 ||
            pretendVersion.find_first_not_of("0123456789.") != std::string::npos))
    bad = "--pretend-version wants a version such as 1.2, not \"" + pretendVersion + "\"";
  else if (app.count("--player-name") && !cli::playerName(playerName))
    bad = "--player-name wants 1 to 24 printable characters other than \"_host\"";
  else if (app.count("--room-title") &&
           (plan.title.empty() || plan.title.size() > 48 || plan.title.find('\n') != std::string::npos))
    bad = "--room-title wants a title of 1 to 48 characters on one line";
  if (!bad.empty()) {
    std::fprintf(stderr, "tumbledown: %s\n", bad.c_str());
    return 2;
  }
  if (!app.count("--height")) o.height = o.width * 9 / 16;
  if (o.raceStarter && !o.online.empty()) {
    std::fprintf(stderr, "tumbledown: --race-starter hosts the daily race by itself; leave out --online\n");
    return 2;
  }
  // A flag of one role given to another would be ignored without a word.
  for (const char* f : {"--room-title", "--mode", "--egg-only", "--add-bots", "--match-size"})
    if (app.count(f) && o.online != "host") {
      std::fprintf(stderr, "tumbledown: %s goes with --online host\n", f);
      return 2;
    }
  for (const char* f : {"--room", "--room-name", "--room-id", "--forge-win-claims"})
    if (app.count(f) && o.online != "join") {
      std::fprintf(stderr, "tumbledown: %s goes with --online join\n", f);
      return 2;
    }
  if (app.count("--race-length") && o.online != "host" && !o.raceStarter) {
    std::fprintf(stderr, "tumbledown: --race-length goes with --online host or --race-starter\n");
    return 2;
  }
  if (app.count("--runs") && (!o.online.empty() || o.raceStarter)) {
    std::fprintf(stderr, "tumbledown: --runs plays single runs; leave out --online and --race-starter\n");
    return 2;
  }
  if (!pretendVersion.empty()) game::pretendAppVersion(pretendVersion);
  // Bots a developer's host adds keep to its pace and frame length, and race its egg.
  if (app.count("--pace")) plan.botArgs.insert(plan.botArgs.end(), {"--pace", pace});
  if (app.count("--frame-dt")) plan.botArgs.insert(plan.botArgs.end(), {"--frame-dt", frameDt});
  if (app.count("--egg")) plan.botArgs.insert(plan.botArgs.end(), {"--egg", egg});
  if (o.raceStarter) {
    o.headless = true;
    plan.role = game::OnlinePlan::Role::Watch;
  }
  game::setRaceStarter(o.raceStarter);

  // A launch that draws has its font libraries opened beside the profile and content loading.
  if (!o.headless || !o.screenshot.empty()) eng::startLoadingTtf();

  // The content files are read and their templates registered beside the profile's opening; the
  // first scene waits for them.
  auto content = std::async(std::launch::async, [] { game::loadGameContent(); });

  std::error_code ec;
  std::filesystem::create_directories(o.profileDir, ec);
  if (ec) {
    std::fprintf(stderr, "tumbledown: cannot create the profile directory %s: %s\n", o.profileDir.c_str(),
                 ec.message().c_str());
    return 1;
  }
  eng::Random::seed(o.seeded ? o.seed : static_cast<std::uint64_t>(std::time(nullptr)));
  eng::Prefs prefs(o.profileDir + "/profile.db");
  if (prefs.inUseElsewhere()) {
    // Two writers would undo each other's progress; the instance already running keeps it.
    std::fprintf(stderr, "tumbledown: the profile in %s is in use by another instance of the game\n",
                 o.profileDir.c_str());
    return 3;
  }
  eng::Prefs::setCurrent(&prefs);
  // The engine and its renderer before the content: the offscreen frame's pages are mapped, and the
  // window opened, while the content files are still being read.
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

  try {
    game::HSController::settings = game::loadScoreServerSettings(game::settingsFiles());
    if (!o.scoreServer.empty()) game::HSController::settings.host = o.scoreServer;
    game::CustomHUD::matchmakerHost =
        o.matchmaker.empty() ? game::loadMatchmakerHost(game::settingsFiles()) : o.matchmaker;
    game::HSController::deviceUniqueIdentifier = game::loadOrCreateDeviceId(o.profileDir);
    content.get();
  } catch (const game::ContentError& e) {
    std::fprintf(stderr, "tumbledown: %s\n", e.what());
    return 2;
  }

  // Checked before the mode is chosen: --runs and --online would leave a misspelt scene unread.
  if (!o.scene.empty() && !engine.hasScene(o.scene)) {
    std::fprintf(stderr, "tumbledown: there is no scene %s\n", o.scene.c_str());
    return 2;
  }
  // The first scene is the menu unless the command line asks for another. A launch that goes
  // straight to another scene builds that one first, after the profile alone: built behind the
  // menu, it came a frame late (the first frame drawn showed it before any of it had run) and the
  // menu's own frame and pictures were made for nothing.
  std::string first = "MainMenu";
  if (!o.online.empty() || o.runs > 0 || o.autoplay || o.egg >= 0 || shooting) first = "GrassScene";
  if (!o.online.empty()) first = "OnlineScene";
  if (!o.scene.empty() && o.online.empty() && o.runs <= 0) first = o.scene;
  // The daily race host keeps the menu's load: the profile it opens hands over to the race scene.
  if (o.raceStarter) first = "MainMenu";
  if (first == "MainMenu")
    engine.loadSceneNow(first);
  else
    game::openProfile(engine);
  selectEgg(prefs, o.egg);
  if (!playerName.empty()) {
    game::Constants::playerName = playerName;
    prefs.setString(game::keys::PLAYER_NAME, playerName);
  }

  int runsDone = 0;
  std::vector<game::RunResult> results;
  if (!o.online.empty()) {
    plan.role = o.online == "host" ? game::OnlinePlan::Role::Host : game::OnlinePlan::Role::Join;
  } else if (o.runs > 0) {
    game::ControllerScript::onRunFinished = [&](const game::RunResult& r) {
      ++runsDone;
      results.push_back(r);
      std::printf("run %d: egg %d score %d gain %d time %.1f s cause %s%s\n", runsDone, r.egg, r.score,
                  r.gain, static_cast<double>(r.time), std::string(game::deathCauseName(r.cause)).c_str(),
                  !r.saved                          ? " (not saved)"
                  : !prefs.notSavedReason().empty() ? " (kept in memory only)"
                                                    : "");
      std::fflush(stdout);
      if (runsDone >= o.runs) {
        engine.requestQuit();
        return;
      }
      if (auto* c = engine.find("Controller"))
        if (auto* cs = c->get<game::ControllerScript>()) cs->restart();
    };
  }
  if (first != "MainMenu") engine.loadSceneNow(first);

  signal(SIGTERM, onStopSignal);
  signal(SIGINT, onStopSignal);
  auto last = std::chrono::steady_clock::now();
  // A headless player in a room keeps to real time, as a window does: heartbeats, real-time waits
  // and its peers see a player, not a fast-forward.
  const bool paced = !windowed && (!o.online.empty() || o.raceStarter || app.count("--pace") > 0);
  auto due = last;
  int maxLive = 0;
  std::vector<double> stepTimes;
  if (o.stats) stepTimes.reserve(600);
  // The process's CPU time so far (every thread, user and system), in microseconds.
  auto cpuMicros = [] {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1e6 +
           static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec);
  };
  double statsCpuUs = cpuMicros();  // at the last frame-time line
  long maxLiveFrame = 0;
  for (long f = 0; (o.frames < 0 || f < o.frames) && !engine.quitRequested() && !g_stop; ++f) {
    float dt = o.frameDt;
    if (windowed && renderer.isWindowed()) {
      if (!eng::Input::pumpEvents([&](const SDL_Event& e) { renderer.handleEvent(e); })) break;
      // Quiet while the window is away; the run itself pauses (ControllerScript).
      engine.system<eng::AudioMixer>().setMuted(!eng::Input::windowFocused());
      if (eng::Input::windowMinimized()) SDL_Delay(30);  // nothing to show: do not spin
      const auto now = std::chrono::steady_clock::now();
      dt = std::min(0.1f, std::chrono::duration<float>(now - last).count());
      last = now;
    }
    if (o.hold != "none") {
      const eng::Key k = o.hold == "right" ? eng::Key::Right : eng::Key::Left;
      if (!eng::Input::keyHeld(k)) eng::Input::pressKey(k);
    }
    if (f + 1 == o.backAt) eng::Input::pressKey(eng::Key::Escape);
    if (f == o.backAt) eng::Input::releaseKey(eng::Key::Escape);
    const auto stepStart = std::chrono::steady_clock::now();
    engine.step(dt);
    if (o.stats) {
      stepTimes.push_back(
          std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - stepStart).count());
      if (stepTimes.size() >= 600) {
        // What a frame's step costs, over about ten seconds: median and 99th percentile; the mean
        // too, since work done every few frames (the network's) hides from the median; and the
        // process's CPU time per frame, which also counts what runs outside the step.
        double sum = 0;
        for (double us : stepTimes) sum += us;
        const double cpuUs = cpuMicros();
        std::sort(stepTimes.begin(), stepTimes.end());
        std::printf(
            "stats: frame time median %.1f us, 99th percentile %.1f us over %zu frames, mean %.1f us, "
            "cpu %.1f us per frame\n",
            stepTimes[stepTimes.size() / 2], stepTimes[stepTimes.size() * 99 / 100], stepTimes.size(),
            sum / static_cast<double>(stepTimes.size()),
            (cpuUs - statsCpuUs) / static_cast<double>(stepTimes.size()));
        std::fflush(stdout);
        statsCpuUs = cpuUs;
        stepTimes.clear();
      }
    }
    if (paced) {
      due += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
          std::chrono::duration<float>(dt / o.pace));
      const auto now = std::chrono::steady_clock::now();
      if (due > now)
        std::this_thread::sleep_until(due);
      else if (now - due > std::chrono::milliseconds(250))
        due = now;  // fell behind (a slow machine): do not race to catch up
    }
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
  if (!windowed && !shooting) {
    // A headless session that ends right after a run still sends its score: open requests get up
    // to three seconds of frames (their own time-outs end them sooner).
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (engine.system<eng::Http>().client().inFlight() > 0 && std::chrono::steady_clock::now() < until) {
      engine.step(o.frameDt);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    engine.step(o.frameDt);  // the routines that waited resume and log the outcome
  }
  if (o.stats) {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    std::printf("stats: peak resident memory %.1f MB, most live objects %d (frame %ld), game time %.0f s\n",
                static_cast<double>(ru.ru_maxrss) / 1024.0, maxLive, maxLiveFrame, engine.time.time);
  }
  if (shooting) {
    // The renderer has logged the one line that says why.
    if (!renderer.saveScreenshot(o.screenshot)) return 1;
    std::printf("Screenshot written to %s\n", o.screenshot.c_str());
  }
  if (o.runs > 0 && runsDone < o.runs) {
    std::printf("stopped after %d of %d runs\n", runsDone, o.runs);
  }
  if (results.size() > 1) std::printf("%s\n", runsSummary(results).c_str());
  return 0;
}
