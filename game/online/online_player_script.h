#pragma once
#include <functional>
#include <optional>
#include <string>

#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "engine/core/template.h"
#include "engine/net/net_object.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"

namespace eng::net {
class NetTransform;
}

namespace game {

class NameTextScript;
class SpawnScriptOnline;

/// Name of the networked player template: one object per connection of a room, on every peer.
inline constexpr const char* kOnlinePlayerTemplate = "OnlinePlayer";
/// Name of the floating name label template the networked players make.
inline constexpr const char* kNameLabelTemplate = "OnlinePlayer.NameLabel";

/// The networked player object of a room, one per connection, on every peer.
///
/// On the peer that owns it, it is the shadow of the local egg: every frame it takes the egg's
/// position and rotation (which the transform synchronisation sends to the others) and reports its
/// furthest position to the host; every second of real time it announces the player's name, egg
/// kind and crack stage, and on the host the room's settings. The other peers draw that egg with a
/// floating name label. The host's copies of every object feed the course with each racer's
/// furthest position. In the race modes the owner checks its own progress every frame and
/// announces its win.
class OnlinePlayerScript final : public eng::net::NetBehaviour {
 public:
  OnlinePlayerScript();

  // ---- per object ----
  /// The owner's player name as last received; empty until then.
  std::string myName;
  /// The owner's egg level as last received (0-based).
  int myLev = 0;
  /// The room's egg rule has been applied on this copy.
  bool currentEggChanged = false;
  /// Server copies only: the course generator's object, and its generator.
  eng::ObjRef spawner;
  eng::CompRef<SpawnScriptOnline> sp;
  /// Server copies only: the furthest horizontal position the owner reported.
  float maxX = -10;
  /// The countdown of a race-mode room, seconds.
  float race_timer_start = 25;
  /// The name label template (set on the player template).
  const eng::Template* nameLabel = nullptr;
  /// The name label made for this object, once a name has arrived.
  eng::CompRef<NameTextScript> made;
  /// Owner only: the local egg it follows (EggControllerScript::Player once that exists).
  eng::ObjRef p;

  // ---- per peer (reset by Constants::ResetStaticVars) ----
  /// This peer has the room's settings; the Begin button waits for it.
  static inline bool setUp = false;
  /// Seconds until Begin is allowed in the race modes; counts down on each owner.
  static inline float race_timer = 100;
  /// A win has been decided in this room.
  static inline bool someone_has_won = false;
  /// Puts the three back to their values before a room.
  static void resetStatics();

  /// The picture of egg `egg` at crack stage `crack`, or nothing for a stage the egg does not have;
  /// set by the scenes, which paint the eggs.
  static inline std::function<std::optional<eng::Sprite>(int egg, int crack)> eggSprite;
  /// Whether this build runs on a desktop computer (a desktop host announces "1." and its
  /// minimum compatible version as its version).
  static inline bool isDesktop = true;

  // ---- lifecycle ----
  void created() override;
  void startAuthority() override;
  void start() override;
  void update() override;

  // ---- operations ----
  /// The race begins on this peer (called on its own object): on the server the furthest position
  /// starts at 10; the object follows the local egg from now on.
  void OnBegin();
  /// This peer's player passed the line first as far as it knows. The host judges its own win and
  /// rewards at once (win panel, announcement, coins and experience); a client sends its claim and
  /// is rewarded only when the host's announcement comes back on this object: two racers crossing
  /// within the relay time both claim, and only the one the host believed is the winner.
  void onWin(int reward, int xpReward);
  /// Removes the chasing cloud and its spikes.
  static void DestroyCloud();
  /// Announce the egg and crack stage, the name and level, and (host only) the room settings.
  void updateAllSprites();
  void updateAllNames();
  void updateAllGameMode();
  /// Makes the name label if there is none yet, then sets and redraws its name and level.
  void CreateNameObj();
  /// The host's own furthest position (as CmdSetMaxX for a client's object).
  void setMaxX(float x);

  /// The version string this peer announces when it hosts.
  static std::string hostVersion();

  /// What the client RPCs and commands do on this copy (public so that tests can drive them).
  void onRpcSetName(const std::string& n, int lv);
  void onRpcSetSprite(int egg, int ind);
  void onRpcUpdateGameMode(const std::string& gm, int players, int egg, const std::string& serverVer,
                           int serverVerReq, float mostRecentSpawnedPos);
  void onRpcUpdateTimer(float origTimer, int raceEnd);
  void onCmdSetMaxX(float x);
  void onCmdSomeoneWon(const std::string& winName);
  void onRpcSomeoneWon(const std::string& winName);

 private:
  eng::Routine statusRoutine();
  eng::Routine leaveAfterWin();
  void reportMax(float x, const char* nullLine);
  /// Owner on a client: tells the server a new furthest x, now or when it is due (a few times a
  /// second, sooner while the egg goes fast).
  void reportFurthest(float x, bool now);
  void rewardWin(int reward, int xpReward);
  float sentMaxX_ = -1e30f;
  double sentMaxXAt_ = -1e30;
  int shownEgg_ = -1, shownCrack_ = -1;
  /// A client's claim sent and not yet answered: the rewards it will get if the host believes it.
  struct PendingWin {
    int reward = 0, xp = 0;
  };
  std::optional<PendingWin> pendingWin_;
  eng::CompRef<eng::SpriteRenderer> renderer_;
  eng::net::NetTransform* transform_ = nullptr;  // on this object, so as long-lived as this script
};

/// Registers the networked player template and its name label (at start-up, before any scene:
/// template ids must be the same on every peer).
void registerOnlineTemplates();

}  // namespace game
