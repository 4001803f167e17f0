#pragma once
// A headless game for tests: a temporary profile directory with its own preference store, a fresh
// engine with the game's scenes, a fixed frame duration and the captured log.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/audio/audio_mixer.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/store/prefs.h"
#include "game/scenes/game_setup.h"
#include "support/temp_dir.h"

namespace testsupport {

/// A profile store in a temporary directory, the game's content and scenes, and a fresh engine.
class HeadlessGame {
 public:
  explicit HeadlessGame(std::string profileDir = {}) {
    if (profileDir.empty()) {
      tmp_ = std::make_unique<TempDir>();
      profileDir = tmp_->path();
    }
    dir_ = profileDir;
    prefs_ = std::make_unique<eng::Prefs>(dir_ + "/profile.db");
    eng::Prefs::setCurrent(prefs_.get());
    eng::Random::seed(1234);
    eng::AudioMixer::setHeadless(true);  // no device: plays are counted, nothing sounds
    game::loadGameContent();
    engine_ = std::make_unique<eng::Engine>();
    game::registerScenes(*engine_);
  }
  ~HeadlessGame() {
    engine_.reset();
    eng::Prefs::setCurrent(nullptr);
    prefs_.reset();
  }

  eng::Engine& engine() { return *engine_; }
  eng::Prefs& prefs() { return *prefs_; }
  eng::LogCapture& log() { return log_; }
  const std::string& dir() const { return dir_; }

  void load(const std::string& scene) { engine_->loadSceneNow(scene); }
  void step(int frames = 1, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < frames; ++i) engine_->step(dt);
  }

 private:
  std::unique_ptr<TempDir> tmp_;
  std::string dir_;
  eng::LogCapture log_;
  std::unique_ptr<eng::Prefs> prefs_;
  std::unique_ptr<eng::Engine> engine_;
};

}  // namespace testsupport
