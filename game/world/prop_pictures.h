#pragma once
// The pictures of the world's small props: yolk, cloud fog and spikes,
// mist and the wing frames of a bird.
#include <vector>

#include "engine/render/sprite.h"

namespace game::props {

eng::Sprite yolkSprite();
eng::Sprite cloudFogSprite();
std::vector<eng::Sprite> spikeSprites();
std::vector<eng::Sprite> mistSprites();
std::vector<eng::Sprite> birdSprites();

}  // namespace game::props
