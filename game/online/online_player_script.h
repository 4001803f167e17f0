#pragma once
#include <functional>

#include "engine/core/handle.h"
#include "engine/net/net_object.h"
#include "engine/render/sprite.h"

namespace game {

/// Name of the networked player template: one object per connection of a room, on every peer.
inline constexpr const char* kOnlinePlayerTemplate = "OnlinePlayer";

/// The networked player object of a room. On the peer that owns it, it is the shadow of the local
/// egg: every frame it takes the egg's position and rotation (which the transform synchronisation
/// sends to the others), and every second it tells the others which egg it is and how cracked.
/// The other peers draw that egg where its owner's egg is.
class OnlinePlayerScript : public eng::net::NetBehaviour {
 public:
  OnlinePlayerScript();

  /// Owner only: the local egg it follows (EggControllerScript::Player once that exists).
  eng::ObjRef p;
  /// The egg kind and crack stage last announced for this object (-1 until then).
  int shownEgg = -1, shownCrack = -1;

  /// The picture of egg `egg` at crack stage `crack`; set by the scenes, which paint the eggs.
  static inline std::function<eng::Sprite(int egg, int crack)> eggSprite;

  void startAuthority() override;
  void update() override;

 private:
  void updateAllSprites();
  void setSprite(int egg, int crack);
  double nextAnnounce_ = 0;
};

/// Registers the networked player template (at start-up, before any scene: template ids must be
/// the same on every peer).
void registerOnlineTemplates();

}  // namespace game
