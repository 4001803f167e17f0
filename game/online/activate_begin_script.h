#pragma once
#include "engine/core/component.h"

namespace game {

/// Name of the begin signal's template: a networked object the host creates on every peer.
inline constexpr const char* kBeginSignalTemplate = "BeginSignal";

/// The begin signal: where it is created it begins this peer's race (a peer that has begun
/// already is not affected), then removes itself. The host removes it from every peer, so a
/// player who joins later is not begun by it.
class ActivateBeginScript : public eng::Component {
 public:
  void created() override;
  void start() override;
};

/// Registers the begin signal's template (at start-up, with the other networked templates).
void registerBeginSignalTemplate();

}  // namespace game
