#pragma once
#include "engine/core/component.h"

namespace game {

/// The host's way to begin the race on every peer at once.
class OnlineController2 : public eng::Component {
 public:
  /// On the server: logs "Spwn" and has the session create the begin signal (see
  /// ActivateBeginScript) on every peer. On a client it does nothing.
  void OnBegin();
};

}  // namespace game
