#include "engine/net/interpolation.h"

#include <algorithm>
#include <cmath>

namespace eng::net {

double ClockMap::toLocal(std::uint16_t stampMs, double arrival) {
  if (!started_) {
    started_ = true;
    remote_ = stampMs / 1000.0;
    offset_ = arrival - remote_;
  } else {
    remote_ += static_cast<std::int16_t>(static_cast<std::uint16_t>(stampMs - lastStamp_)) / 1000.0;
    // Allow the best-case delay to grow by 2 ms per second, so a route that got longer is followed.
    offset_ += std::max(0.0, arrival - lastArrival_) * 0.002;
    const double seen = arrival - remote_;
    if (seen < offset_) offset_ = seen;
    jitter_ += ((seen - offset_) - jitter_) * 0.05;
  }
  lastStamp_ = stampMs;
  lastArrival_ = arrival;
  return remote_ + offset_;
}

void InterpolationBuffer::clear() {
  count_ = head_ = 0;
  started_ = false;
  pushed_ = 0;
  gapMax_ = 0;
  lateMean_ = lateDev_ = 0;
  velocity_ = {};
  spin_ = 0;
  delay_ = s_.minDelay;
}

bool InterpolationBuffer::jumpBetween(const Sample& a, const Sample& b) const {
  const float reach = std::max(s_.snapDistance, s_.snapSpeed * static_cast<float>(b.t - a.t));
  return a.epoch != b.epoch || (b.pos - a.pos).lengthSquared() > reach * reach;
}

double InterpolationBuffer::targetDelay() const {
  // Late samples and the longest recent gap between samples (a lost one or two) must both be covered.
  return std::clamp(lateMean_ + 2.0 * lateDev_ + std::max(s_.interval, gapMax_), s_.minDelay, s_.maxDelay);
}

void InterpolationBuffer::push(double sampleTime, double arrival, Vec2 position, float rotation,
                               std::uint8_t epoch) {
  if (count_ > 0 && sampleTime <= at(count_ - 1).t) return;
  const double late = std::max(0.0, arrival - sampleTime);
  // A plain mean over the first samples, then a moving one (the first arrivals are the least
  // trustworthy: the clock mapping is still settling).
  ++pushed_;
  const double w = std::max(0.1, 1.0 / pushed_);
  if (!started_) {
    lateMean_ = late;
    lateDev_ = 0;
    started_ = true;
  } else {
    const double d = late - lateMean_;
    lateMean_ += d * w;
    lateDev_ += (std::abs(d) - lateDev_) * w;
  }
  if (count_ > 0) {
    const Sample& last = at(count_ - 1);
    const float span = static_cast<float>(sampleTime - last.t);
    // The longest gap seen lately, forgotten at 20 ms per second of samples whatever their rate (a
    // gap 100 ms longer than the usual matters for ~5 s).
    gapMax_ = std::max(static_cast<double>(span), gapMax_ - 0.02 * span);
    const Sample next{sampleTime, position, rotation, epoch};
    if (jumpBetween(last, next) || span > 0.5f) {
      velocity_ = {};
      spin_ = 0;
    } else {
      velocity_ = (position - last.pos) / span;
      spin_ = shortTurn(rotation - last.rot) / span;
    }
  }
  if (count_ == kCapacity) {
    head_ = static_cast<int>(slot(head_ + 1));
    --count_;
  }
  ring_[slot(head_ + count_)] = {sampleTime, position, rotation, epoch};
  ++count_;
}

bool InterpolationBuffer::sample(double now, Vec2& position, float& rotation) {
  if (count_ == 0) return false;
  // Move the delay towards its target gradually: shown time never runs backwards, slows down by at
  // most 10 % while the delay grows and speeds up by at most 5 % while it shrinks.
  const double dt = std::max(0.0, now - lastNow_);
  lastNow_ = now;
  const double target = targetDelay();
  const double step = std::min(dt * (target > delay_ ? 0.1 : 0.05), std::abs(target - delay_));
  delay_ += target > delay_ ? step : -step;
  const double t = now - delay_;

  // Forget samples no longer needed: keep the last one at or before t.
  while (count_ >= 2 && at(1).t <= t) {
    head_ = static_cast<int>(slot(head_ + 1));
    --count_;
  }
  const Sample& a = at(0);
  if (t <= a.t) {
    position = a.pos;
    rotation = a.rot;
    return true;
  }
  if (count_ == 1) {
    // Past the newest sample: carry on at the last pace for a short while, then hold.
    const float ahead = static_cast<float>(std::min(t - a.t, s_.maxExtrapolation));
    position = a.pos + velocity_ * ahead;
    rotation = a.rot + spin_ * ahead;
    return true;
  }
  const Sample& b = at(1);
  if (jumpBetween(a, b)) {
    position = a.pos;
    rotation = a.rot;
    return true;
  }
  const float f = static_cast<float>((t - a.t) / (b.t - a.t));
  position = a.pos + (b.pos - a.pos) * f;
  rotation = a.rot + shortTurn(b.rot - a.rot) * f;
  return true;
}

}  // namespace eng::net
