#pragma once
#include <cstdint>

namespace eng {

/// A stream of random numbers (splitmix64): small, fast, and the same draws for the same seed on
/// every platform, unlike the std distributions.
///
/// The game draws from three streams, each with one job, so that what one part of the game draws
/// never shifts the draws of another:
/// - course(): the course generator alone. One run seed builds one course, whatever the player
///   does and however many puffs or birds appear meanwhile.
/// - gameplay(): other draws that change how a run plays out.
/// - cosmetic(): looks only (puffs, birds, mist, spikes, shell pieces, sounds); draw freely.
/// Each run reseeds the three from its own seed (seedRun); the run seeds come one after another
/// from the launch's seed (seed, nextRunSeed), so `--seed S` replays a whole launch.
class Random {
 public:
  explicit Random(std::uint64_t seed = 0) { reseed(seed); }
  void reseed(std::uint64_t s);

  /// Uniform float in [0, 1], both ends included.
  float value();
  /// Uniform float in [a, b], both ends included.
  float range(float a, float b);
  /// Uniform int in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
  int rangeInt(int minInclusive, int maxExclusive);
  /// 64 uniform bits.
  std::uint64_t next();

  // ---- the game's streams ----
  static Random& course();
  static Random& gameplay();
  static Random& cosmetic();

  /// Seeds the launch: the sequence of run seeds starts again from `s`, and the three streams are
  /// seeded for what happens before the first run (menus).
  static void seed(std::uint64_t s);
  /// The next run's seed in the launch's sequence.
  static std::uint64_t nextRunSeed();
  /// Seeds the three streams for one run. Peers that share a run seed build the same course.
  static void seedRun(std::uint64_t runSeed);
  /// The seed given to the last seedRun (or derived by seed).
  static std::uint64_t runSeed() { return runSeed_; }

 private:
  std::uint64_t state_ = 0;
  static Random& launch();
  static inline std::uint64_t runSeed_ = 0;
};

}  // namespace eng
