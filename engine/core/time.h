#pragma once
#include <cstdint>

namespace eng {

/// Frame timing. The engine owns one; read it through eng::engine().time.
struct Time {
  /// Global factor on game time; 0 pauses game time, physics and game-time waits.
  float timeScale = 1.0f;
  /// Scaled and unscaled duration of the current frame, in seconds.
  float deltaTime = 0, unscaledDeltaTime = 0;
  /// Game time and real time since the engine started, in seconds.
  double time = 0, realtime = 0;
  /// Physics step in game seconds.
  float fixedDeltaTime = 0.02f;
  /// Frames stepped so far; the first frame is 1.
  std::uint64_t frameCount = 0;
};

}  // namespace eng
