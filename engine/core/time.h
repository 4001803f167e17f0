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

  /// The reference frame rate of the game's tuning, in frames per second. Amounts tuned "per frame"
  /// (a push, a spin, damage while inside the cloud) are amounts per frame at this rate, applied as
  /// rates, so that the game plays the same at 30, 60 or 144 frames a second.
  static constexpr float kReferenceRate = 60;
  /// How many reference frames of game time this frame lasts: 1 at 60 Hz and time scale 1, 0 while
  /// paused. Multiply a per-reference-frame amount by this to apply it this frame.
  float referenceFrames() const { return deltaTime * kReferenceRate; }
};

}  // namespace eng
