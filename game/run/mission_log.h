#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace game {

/// One-time achievements. A MissionLog in a scene publishes its texts and reads which missions are
/// done from the store when it starts; one must have started since launch before a mission is
/// reported or a mission text is shown.
///
/// Missions: 0 a normal run of 50+, 1 a single hit of more than 20, 2 a normal run of 200+,
/// 3 a normal run of 225+ with egg 7, 4 a normal run of 100+ with egg 0. Mission n unlocks every
/// egg whose cost is ~n.
class MissionLog : public eng::Component {
 public:
  /// Text of each mission, by number (set in the scene).
  std::vector<std::string> missionDescriptions;

  static inline std::vector<std::string> missionTexts;
  static inline std::vector<bool> missionDone;

  /// The texts of the five missions; `egg7` and `egg0` are the names of those two eggs.
  static std::vector<std::string> defaultDescriptions(const std::string& egg7, const std::string& egg0);

  /// Completes mission `n` unless done: stores it, unlocks its eggs and announces them (not egg 4).
  static void doneMission(int n);
  /// Re-reads which missions are done from the store (after a change the store refused).
  static void syncFromStore();

  void start() override;
};

}  // namespace game
