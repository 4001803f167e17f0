#pragma once
#include <cstdint>

#include "engine/core/component.h"
#include "engine/net/interpolation.h"

namespace eng::net {

class NetObject;

/// Synchronises the object's position and rotation from its owner to every other peer: the owner
/// reports them each frame (sent at the session's rate, 15 Hz, on the unreliable sequenced channel),
/// the others show them through an interpolation buffer about 100 ms in the past.
class NetTransform final : public Component {
 public:
  NetTransform() = default;
  explicit NetTransform(InterpolationBuffer::Settings s) : buffer_(s) {}

  /// Owner: the next move is a jump (a reset, a respawn); the others snap instead of gliding.
  void teleport();
  /// A sample from the network (the session manager calls this).
  void receive(double sampleTime, double arrival, Vec2 position, float rotation, std::uint8_t epoch);
  const InterpolationBuffer& buffer() const { return buffer_; }
  /// This frame's update() found the object to be a copy of another peer's (no authority here):
  /// components updated after it can skip asking the session again.
  bool copyThisFrame() const;

  void update() override;
  void lateUpdate() override;

 private:
  NetObject* net();
  InterpolationBuffer buffer_;
  NetObject* net_ = nullptr;
  std::uint64_t copyFrame_ = ~std::uint64_t{0};  // the frame whose update() found no authority here
};

}  // namespace eng::net
