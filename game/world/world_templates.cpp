#include "game/world/world_templates.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "game/art/floor_art.h"
#include "game/art/paint.h"
#include "game/art/scenery_art.h"
#include "game/world/ambient_props.h"
#include "game/world/bird_script.h"
#include "game/world/draw_layers.h"
#include "game/world/ground_fill.h"
#include "game/world/joint_fill.h"
#include "game/world/left_behind_script.h"
#include "game/world/mist_script.h"
#include "game/world/prop_pictures.h"
#include "game/world/slope_builder.h"
#include "game/world/spike_controller.h"
#include "game/world/spiky_script.h"
#include "game/world/stand_upright.h"
#include "game/world/world_content.h"
#include "game/world/yolk_online.h"

namespace game {

namespace world_templates {
std::string floorName(int zone, int floor) {
  return "floor." + std::to_string(zone) + "." + std::to_string(floor);
}
std::string sceneryName(int look, int item) {
  return "scenery." + std::to_string(look) + "." + std::to_string(item);
}
}  // namespace world_templates

namespace {

constexpr int kFloorPpu = 64;
constexpr float kLip = 0.25f, kLipDrop = 0.04f;
// The depth the generator gives scenery (the course's depth, a little further back).
constexpr float sceneryStandDepth = SlopeBuilder::pieceDepth + SlopeBuilder::sceneryDepth;

/// A picture made for the first object that needs it, then shared by every copy; `make(drawn)` is
/// told whether that object's engine has a renderer open.
template <class Make>
auto lazySprite(Make make) {
  auto cache = std::make_shared<eng::Sprite>();
  return [cache, make](const eng::SceneObject& o) -> const eng::Sprite& {
    if (!cache->valid()) *cache = make(eng::Renderer::openIn(o.engine()));
    return *cache;
  };
}

const eng::Template* registerFloor(int zone, int floor, int look, const FloorDef& f, float thickness) {
  // The course's pictures are painted on a helper thread as their first piece is made, ahead of the
  // view; where nothing is drawn (a bot, the daily race host) they are never painted at all.
  auto cache = std::make_shared<eng::Sprite>();
  auto sprite = [=](const eng::SceneObject& o) -> const eng::Sprite& {
    if (!cache->valid()) {
      const art::FloorStyle st = art::floorStyleFor(look, f.variant);
      const float len = f.length;
      auto paint = [st, len, thickness] { return art::floorPiece(st, len, thickness, kFloorPpu); };
      const int w = art::paint::px(len, kFloorPpu), h = art::paint::px(thickness, kFloorPpu);
      *cache = eng::Sprite::paintedWhereDrawn(eng::Renderer::openIn(o.engine()), w, h, paint, {0, 1},
                                              static_cast<float>(kFloorPpu));
    }
    return *cache;
  };
  const float length = f.length;
  const std::string tag = f.tag;
  const art::FloorStyle style = art::floorStyleFor(look, f.variant);
  const eng::Color under = art::floorBottomColour(style);
  return eng::TemplateCatalogue::add(world_templates::floorName(zone, floor), [=](eng::SceneObject& o) {
    o.setTag(tag);
    // The course's depth, also on the devices a race's pieces are made on by the session (which
    // carries no depth); the run's generator sets the first piece's own.
    o.setDepth(SlopeBuilder::pieceDepth);
    o.add<eng::SpriteRenderer>(sprite(o));
    auto& fill = o.add<GroundFill>();
    fill.length = length;
    fill.colour = under;        // the colour of the picture's bottom row
    fill.sortingOffset = 0.5f;  // behind the piece's own picture
    auto& joint = o.add<JointFill>();
    joint.length = length;
    joint.thickness = thickness;
    // The surface reaches a little past the end of the piece and starts a hair low, ramping up:
    // an egg rolling over a joint meets a lip under it, never the next piece's square corner
    // (which would bounce it as if it had landed).
    auto& shape = o.add<eng::PolygonCollider>();
    shape.points = {{0, -thickness}, {length, -thickness}, {length + kLip, -kLipDrop}, {length + kLip, 0},
                    {kLip, 0},       {0, -kLipDrop}};
  });
}

const eng::Template* registerScenery(int look, int item) {
  const std::string name = world_templates::sceneryName(look, item);
  if (const eng::Template* t = eng::TemplateCatalogue::find(name)) return t;
  // Its size and foot are known without the picture: where nothing is drawn (a bot, a race's host)
  // the picture is never painted, and where a renderer is open it is painted on a helper as the
  // kind's first item is made, ahead of the view.
  const art::SceneryShape shape = art::sceneryShapeFor(look, item, kFloorPpu);
  auto cache = std::make_shared<eng::Sprite>();
  auto sprite = [=](const eng::SceneObject& o) -> const eng::Sprite& {
    if (!cache->valid()) {
      auto paint = [look, item] { return art::sceneryFor(look, item, kFloorPpu).image; };
      *cache = eng::Sprite::paintedWhereDrawn(eng::Renderer::openIn(o.engine()), shape.width, shape.height,
                                              paint, {0.5f, 0}, static_cast<float>(kFloorPpu));
    }
    return *cache;
  };
  return eng::TemplateCatalogue::add(name, [=](eng::SceneObject& o) {
    o.add<eng::SpriteRenderer>(sprite(o)).sortingOffset = draw_layers::scenery - sceneryStandDepth;
    o.add<StandUpright>().footHalfWidth = shape.footHalfWidth;
    o.add<LeftBehindScript>().behind = 30;
  });
}

void registerProps(const WorldContent& w) {
  auto yolk = lazySprite(props::yolkSprite);
  auto pickup = [=](eng::SceneObject& o) {
    o.setTag("YolkPickup");
    o.add<eng::SpriteRenderer>(yolk(o));
    auto& c = o.add<eng::CircleCollider>(0.45f);
    c.isTrigger = true;
    c.layer = world_templates::kPickupLayer;
  };
  eng::TemplateCatalogue::add(world_templates::kYolk, [=](eng::SceneObject& o) {
    pickup(o);
    // Missed yolks go with the ground they floated over.
    o.add<LeftBehindScript>().behind = 40;
  });
  // A race's course is never trimmed, so its yolks stay for the racers behind.
  eng::TemplateCatalogue::add(world_templates::kYolkOnline, [=](eng::SceneObject& o) {
    pickup(o);
    o.setDepth(SlopeBuilder::yolkDepth);
    o.add<YolkOnline>();
  });
  const float respawn = w.yolkRespawn;
  eng::TemplateCatalogue::add(world_templates::kYolkSpawner, [=](eng::SceneObject& o) {
    auto& s = o.add<YolkSpawnScript>();
    s.yolk = eng::TemplateCatalogue::find(world_templates::kYolkOnline);
    s.waitTime = respawn;
  });

  auto fog = lazySprite(props::cloudFogSprite);
  auto spikeDefault = lazySprite([](bool) { return props::spikeSprites().front(); });
  eng::TemplateCatalogue::add(world_templates::kSpikeHolder, [=](eng::SceneObject& o) {
    o.setTag("Spiky");
    // The holder's own dark fog makes the body of the cloud and tells it when it comes into view;
    // it sorts behind the spikes but in front of the ground and the egg.
    auto& body = o.add<eng::SpriteRenderer>(fog(o));
    body.color = {0.16f, 0.13f, 0.2f, 0.78f};
    body.sortingOffset = 6;
    auto& ctl = o.add<SpikeController>();
    ctl.holder = eng::TemplateCatalogue::find(world_templates::kSpikeHolder);
    eng::SceneObject& spike = o.engine().create("Spike", &o);
    ctl.Sr = &spike.add<eng::SpriteRenderer>(spikeDefault(o));
    ctl.S = &spike.add<SpikyScript>();
    ctl.child = spike.ref();
    spike.setActive(false);
  });

  auto mists = std::make_shared<std::vector<eng::Sprite>>();
  eng::TemplateCatalogue::add(world_templates::kMist, [=](eng::SceneObject& o) {
    if (mists->empty()) *mists = props::mistSprites(eng::Renderer::openIn(o.engine()));
    o.add<eng::SpriteRenderer>(mists->front());
    auto& m = o.add<MistScript>();
    m.mists = *mists;
    m.cloudCol = {0.95f, 0.97f, 1, 0.45f};
    m.maxSpd = 0.6f;
    o.add<LeftBehindScript>().lifetime = 90;
  });

  auto wings = std::make_shared<std::vector<eng::Sprite>>();
  eng::TemplateCatalogue::add(world_templates::kBird, [=](eng::SceneObject& o) {
    if (wings->empty()) *wings = props::birdSprites(eng::Renderer::openIn(o.engine()));
    o.add<eng::SpriteRenderer>(wings->front());
    auto& b = o.add<BirdScript>();
    b.sprites = *wings;
    b.spriteSwapSpd = 0.12f;
    // A bird that never crosses the view is still removed.
    auto& gone = o.add<LeftBehindScript>();
    gone.behind = 30;
    gone.lifetime = 45;
  });
}

}  // namespace

void registerWorldTemplates(WorldContent& w) {
  registerProps(w);
  w.zones.clear();
  for (size_t k = 0; k < w.zoneDefs.size(); ++k) {
    const ZoneDef& d = w.zoneDefs[k];
    Zone z;
    z.zoneProb = d.zoneProb;
    z.yolkProb = d.yolkProb;
    z.background = d.background;
    for (size_t i = 0; i < d.floors.size(); ++i) {
      z.floors.push_back(
          registerFloor(static_cast<int>(k), static_cast<int>(i), d.look, d.floors[i], w.floorThickness));
      z.lengths.push_back(d.floors[i].length);
      z.floorProb.push_back(d.floors[i].prob);
    }
    for (const SceneryDef& s : d.scenery) {
      z.scenery.push_back(registerScenery(d.look, s.item));
      z.sceneryProb.push_back(s.prob);
      z.scenerySize.push_back(s.size);
    }
    w.zones.push_back(std::move(z));
  }
}

}  // namespace game
