#pragma once
// The pictures of the world's small props: yolk, cloud fog and spikes,
// mist and the wing frames of a bird.
//
// None is painted as it is made. `drawn` (a renderer is open) hands the painting to a picture
// helper at once, ahead of the view; otherwise a picture is painted only if it is ever drawn or
// read, which a process that draws nothing (a bot, a race's host) never does.
#include <vector>

#include "engine/render/sprite.h"

namespace game::props {

eng::Sprite yolkSprite(bool drawn);
eng::Sprite cloudFogSprite(bool drawn);
std::vector<eng::Sprite> spikeSprites();
std::vector<eng::Sprite> mistSprites(bool drawn);
std::vector<eng::Sprite> birdSprites(bool drawn);

}  // namespace game::props
