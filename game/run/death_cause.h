#pragma once
#include <optional>
#include <string_view>

namespace game {

/// Why a run ended. Recorded by the egg where it takes the damage that breaks it, read by the death
/// menu and the run's result. The numeric values are stable: they may be stored, so new causes are
/// appended and none is ever renumbered.
enum class DeathCause : int {
  Unknown = 0,    ///< the run ended without a known hit (e.g. an end reported from outside)
  Landing = 1,    ///< a hard landing on the ground
  Cloud = 2,      ///< the chasing cloud's spikes
  HotGround = 3,  ///< rolling on damaging ground
  Fall = 4,       ///< fell far below the course
  Thrown = 5,     ///< cracked landing after the cloud flung the egg
};

/// The sentence the player reads on the death menu.
constexpr std::string_view deathCauseText(DeathCause c) {
  switch (c) {
    case DeathCause::Landing:
      return "Cracked on landing";
    case DeathCause::Cloud:
      return "Caught by the cloud";
    case DeathCause::HotGround:
      return "Burnt by hot ground";
    case DeathCause::Fall:
      return "Fell off the slope";
    case DeathCause::Thrown:
      return "Thrown by the cloud";
    case DeathCause::Unknown:
      break;
  }
  return "The egg broke";
}

/// A short lower-case word for logs and tools ("landing", "cloud", ...).
constexpr std::string_view deathCauseName(DeathCause c) {
  switch (c) {
    case DeathCause::Landing:
      return "landing";
    case DeathCause::Cloud:
      return "cloud";
    case DeathCause::HotGround:
      return "hot_ground";
    case DeathCause::Fall:
      return "fall";
    case DeathCause::Thrown:
      return "thrown";
    case DeathCause::Unknown:
      break;
  }
  return "unknown";
}

/// The cause stored as `v`, or nothing when `v` is not a cause this build knows.
constexpr std::optional<DeathCause> deathCauseFromInt(int v) {
  if (v < static_cast<int>(DeathCause::Unknown) || v > static_cast<int>(DeathCause::Thrown))
    return std::nullopt;
  return static_cast<DeathCause>(v);
}

}  // namespace game
