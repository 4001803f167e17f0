#pragma once
// Where the things of a run are drawn, far to near. The renderer sorts by depth (the object's
// world depth plus its drawable's sortingOffset; larger is farther). Objects keep the depths
// their behaviours give them; the templates sort them into these layers.
//
//   sky clouds and the egg's puffs  skyNear .. skyFar     behind everything on the ground
//   scenery                         scenery              behind the ground, so its foot sinks in
//   the egg                         0
//   the earth under each piece      piece depth + 0.5    (the egg never goes below the surface)
//   a joint bending upwards         piece depth + 0.25   fills the wedge between two pictures
//   floor pieces                    -1                   their grass tufts lap over the egg
//   a joint bending downwards       piece depth - 0.25   covers the lower piece's square start
//   the broken egg's splat          splat                on the ground, in front of it
//   the spike cloud                 -2 .. -5             in front of everything of the world
namespace game::draw_layers {

inline constexpr float skyFar = 6;
inline constexpr float skyNear = 2;
/// Sort depth of the puffs the egg leaves in the sky.
inline constexpr float puffs = 4;
/// Sort depth of the scenery along the slope: behind the egg (0) and the earth (-0.5).
inline constexpr float scenery = 0.5f;
/// Sort depth of the splat: in front of the floor pieces (-1).
inline constexpr float splat = -1.5f;

}  // namespace game::draw_layers
