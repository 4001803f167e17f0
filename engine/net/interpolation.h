#pragma once
#include <array>
#include <cstdint>

#include "engine/core/math.h"

namespace eng::net {

/// Maps a remote 16-bit millisecond clock to local seconds. The offset follows the least-delayed
/// arrival seen (so queueing delay never pushes samples later), may creep upwards slowly when the
/// route gets longer, and the excess delay of each arrival feeds a jitter estimate.
class ClockMap {
 public:
  /// Local time, in seconds, at which the remote clock read `stampMs`; `arrival` is local now.
  double toLocal(std::uint16_t stampMs, double arrival);
  /// Mean excess delay of arrivals over the best one, in seconds.
  double jitter() const { return jitter_; }
  bool started() const { return started_; }

 private:
  bool started_ = false;
  std::uint16_t lastStamp_ = 0;
  double remote_ = 0, offset_ = 0, lastArrival_ = 0, jitter_ = 0;
};

/// Remote transforms shown a little in the past so that motion stays smooth between samples that
/// arrive late, early or not at all. The delay starts at `minDelay` (100 ms) and adapts to the
/// lateness of the samples and to the longest recent gap between them (lost samples); it changes gradually
/// (shown time runs at most 10 % slow or 5 % fast), so the shown motion never jumps because of it. A new
/// epoch, or a step longer than `snapDistance` and faster than `snapSpeed`, is a teleport: the object
/// jumps there instead of gliding.
class InterpolationBuffer {
 public:
  struct Settings {
    double minDelay = 0.1, maxDelay = 0.5;
    /// The expected time between samples (the session's 15 a second).
    double interval = 1.0 / 15;
    /// How far past the newest sample motion is carried on, in seconds.
    double maxExtrapolation = 0.15;
    float snapDistance = 8;
    /// Units per second: over a gap of lost samples an object goes further than in one interval.
    float snapSpeed = 80;
  };

  InterpolationBuffer() = default;
  explicit InterpolationBuffer(Settings s) : s_(s) {}

  /// A sample taken at `sampleTime` (local clock) that arrived at `arrival`. Samples not newer than
  /// the newest are ignored.
  void push(double sampleTime, double arrival, Vec2 position, float rotation, std::uint8_t epoch);
  /// The transform to show at local time `now`; false while no sample has arrived.
  bool sample(double now, Vec2& position, float& rotation);

  double delay() const { return delay_; }
  double targetDelay() const;
  int size() const { return count_; }
  void clear();

 private:
  struct Sample {
    double t;
    Vec2 pos;
    float rot;
    std::uint8_t epoch;
  };
  static constexpr int kCapacity = 32;
  static_assert((kCapacity & (kCapacity - 1)) == 0, "slots are found by masking");
  /// The slot `i` places after the head (head_ and i are never negative).
  static std::size_t slot(int i) { return static_cast<std::size_t>(i) & (kCapacity - 1); }
  const Sample& at(int i) const { return ring_[slot(head_ + i)]; }
  bool jumpBetween(const Sample& a, const Sample& b) const;

  Settings s_{};
  std::array<Sample, kCapacity> ring_{};
  int head_ = 0, count_ = 0;
  Vec2 velocity_{};
  float spin_ = 0;
  double lateMean_ = 0, lateDev_ = 0, delay_ = 0.1, lastNow_ = 0;
  int pushed_ = 0;
  double gapMax_ = 0;
  bool started_ = false;
};

}  // namespace eng::net
