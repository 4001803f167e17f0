#pragma once
#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace game {

/// Decoration of the main menu: keeps throwing eggs of random kinds from its object's position
/// across the screen. Each thrown egg is a plain physics body (its PlayerScript switched off) that
/// removes itself 7 seconds later. Eggs 3, 4 and 11 are never thrown, egg 10 rarely, and never the
/// same kind twice in a row.
class BackgroundControllerScript : public eng::Component {
 public:
  /// Index of the egg kind thrown last; -1 before the first.
  int prevEgg = -1;

  /// Draws the next egg kind to throw after `prev` from the eggs 0 .. eggNo - 1; -1 when no kind
  /// may be thrown (a catalogue without eggs other than the excluded ones).
  static int pickEgg(int prev, int eggNo);
  /// Throws one egg now; returns its object (nullptr when there was nothing to throw).
  eng::SceneObject* throwEgg();

  void start() override;

 private:
  eng::Routine throwing();
};

}  // namespace game
