#include "game/scenes/egg_templates.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_label.h"
#include "engine/render/trail_renderer.h"
#include "game/art/effects_art.h"
#include "game/art/egg_art.h"
#include "game/art/paint.h"
#include "game/bot/autoplay.h"
#include "game/run/damage_text.h"
#include "game/run/die_script.h"
#include "game/run/player_script.h"
#include "game/scenes/game_setup.h"
#include "game/skills/egg_skills.h"
#include "game/world/draw_layers.h"
#include "game/world/rest_on_ground.h"

namespace game {

namespace {

constexpr int kPpu = 64;
constexpr int kCrackStages = kEggCrackStages;
constexpr int kTrailEgg = 12;
constexpr float kPuffDepth = -5;  // where PlayerScript puts its puffs

/// Pictures of one egg kind, each painted when first drawn: an egg that is spawned and never
/// cracks (the menu's thrown eggs, most of a run) shows only its whole shell.
struct EggPictures {
  std::vector<eng::Sprite> stages;
  std::vector<eng::Sprite> shells;
  bool painted = false;
};

/// `drawn`: a renderer is open, so the whole shell (the picture a new egg shows) is painted on a
/// helper from now on rather than on the main thread as the egg is first drawn.
EggPictures& picturesFor(int index, bool drawn = false) {
  static std::map<int, EggPictures> cache;
  EggPictures& p = cache[index];
  if (!p.painted) {
    p.painted = true;
    const art::EggLook look = art::eggLookFor(index);
    const art::PixelSize egg = art::eggSpriteSize(kPpu), shell = art::shellPieceSize(kPpu);
    for (int s = 0; s < kCrackStages; ++s) {
      auto paint = [look, s] { return art::eggSprite(look, s, kCrackStages, kPpu); };
      p.stages.push_back(
          eng::Sprite::paintedWhereDrawn(s == 0 && drawn, egg.width, egg.height, paint, {0.5f, 0.5f}, kPpu));
    }
    for (int v = 0; v < art::kShellPieceVariants; ++v)
      p.shells.push_back(eng::Sprite::painted(
          shell.width, shell.height, [look, v] { return art::shellPiece(look, v, kPpu); }, {0.5f, 0.5f},
          kPpu));
  }
  return p;
}

/// `w` x `h` pixels (what `paint` makes): painted on a helper at once where a renderer is open
/// (`drawn`), and otherwise only when first drawn or read.
eng::Sprite effectPicture(bool drawn, art::PixelSize size, std::function<eng::Image()> paint,
                          eng::Vec2 pivot) {
  return eng::Sprite::paintedWhereDrawn(drawn, size.width, size.height, std::move(paint), pivot, kPpu);
}

const eng::Sprite& splatSprite(bool drawn) {
  static const eng::Sprite s =
      effectPicture(drawn, art::yolkSplatSize(kPpu), [] { return art::yolkSplat(kPpu); }, {0.5f, 0.0f});
  return s;
}

const std::vector<eng::Sprite>& puffSprites(bool drawn) {
  static const std::vector<eng::Sprite> puffs = [drawn] {
    const art::PixelSize size{art::paint::px(1.5f, kPpu), art::paint::px(1.0f, kPpu)};
    std::vector<eng::Sprite> v;
    for (int i = 0; i < art::kPuffVariants; ++i)
      v.push_back(effectPicture(drawn, size, [i] { return art::cloudPuff(false, i, kPpu); }, {0.5f, 0.5f}));
    return v;
  }();
  return puffs;
}

/// A shell piece flung by `force`: falls through the scenery and removes itself.
void buildShellPiece(eng::SceneObject& o, const eng::Sprite& sprite, float life) {
  o.add<eng::SpriteRenderer>(sprite);
  auto& rb = o.add<eng::RigidBody>();
  rb.mass = 0.2f;
  rb.angularDrag = 0.5f;
  o.add<DieScript>().waitTime = life;
}

void registerSharedTemplates() {
  eng::TemplateCatalogue::add(kDamageTextTemplate, [](eng::SceneObject& o) {
    auto& label = o.add<eng::TextLabel>();
    label.bold = true;
    o.add<DamageText>().fontSize = 10;
  });
  eng::TemplateCatalogue::add(kCloudPuffTemplate, [](eng::SceneObject& o) {
    const std::vector<eng::Sprite>& puffs = puffSprites(eng::Renderer::openIn(o.engine()));
    auto& r = o.add<eng::SpriteRenderer>(
        puffs[static_cast<size_t>(eng::Random::cosmetic().rangeInt(0, art::kPuffVariants))]);
    r.color = {1, 1, 1, 0.85f};
    // The egg places its puffs near the camera (depth -5); they belong to the sky.
    r.sortingOffset = draw_layers::puffs - kPuffDepth;
    const float s = eng::Random::cosmetic().range(1.5f, 3.0f);
    o.setLocalScale({s, s});
    o.add<DieScript>().waitTime = 30;
  });
}

void registerEggTemplate(const EggDef& def) {
  const int index = def.index;
  const std::string crackName = def.templateName + "_Shell";
  const std::string splatName = def.templateName + "_Splat";
  const std::string burstName = def.templateName + "_Burst";

  const eng::Template* crack = eng::TemplateCatalogue::add(crackName, [index](eng::SceneObject& o) {
    auto& pics = picturesFor(index);
    buildShellPiece(
        o, pics.shells[static_cast<size_t>(eng::Random::cosmetic().rangeInt(0, art::kShellPieceVariants))],
        3);
  });
  const eng::Template* splat = eng::TemplateCatalogue::add(splatName, [](eng::SceneObject& o) {
    // Made where the egg broke; it falls flat on the ground under it, along the slope.
    o.add<eng::SpriteRenderer>(splatSprite(eng::Renderer::openIn(o.engine()))).sortingOffset =
        draw_layers::splat;
    o.add<RestOnGround>();
    o.add<DieScript>().waitTime = 6;
  });
  // The shell bursts apart where the egg breaks: a handful of pieces flung up and outwards.
  const eng::Template* burst = eng::TemplateCatalogue::add(burstName, [index](eng::SceneObject& o) {
    auto& pics = picturesFor(index);
    o.add<DieScript>().waitTime = 4;
    for (int i = 0; i < 5; ++i) {
      auto& piece = o.engine().create("Shell", &o);
      piece.setLocalPosition({0, 0});
      buildShellPiece(piece, pics.shells[static_cast<size_t>(i % art::kShellPieceVariants)], 4);
      auto& rb = *piece.get<eng::RigidBody>();
      rb.addForce({eng::Random::cosmetic().range(-150, 150), eng::Random::cosmetic().range(100, 300)});
      rb.addTorque(eng::Random::cosmetic().range(-200, 200));
    }
  });

  // The template keeps what a spawn needs: the egg's numbers and its skills' values, read once here,
  // not the authored table (a copy of it per template, freed again at exit).
  EggDef kept = def;
  kept.raw = toml::table{};
  const EggSkillValues skills = readEggSkillValues(def, contentPath("eggs.toml"));
  eng::TemplateCatalogue::add(def.templateName,
                              [def = std::move(kept), skills, crack, splat, burst](eng::SceneObject& o) {
                                auto& pics = picturesFor(def.index, eng::Renderer::openIn(o.engine()));
                                o.setTag("Player");
                                auto& rb = o.add<eng::RigidBody>();
                                rb.mass = def.mass;
                                rb.gravityScale = def.gravityScale;
                                rb.linearDrag = def.drag;
                                auto& col = o.add<eng::EggCollider>();
                                col.width = art::kEggWidthUnits;
                                col.height = art::kEggHeightUnits;
                                o.add<eng::SpriteRenderer>(pics.stages.front());

                                auto& p = o.add<PlayerScript>();
                                p.life = p.lifeOn = def.life;
                                p.pow = def.pow;
                                p.sidePush = def.sidePush;
                                p.damageBound = def.damageBound;
                                p.dmgTextInRed = def.dmgTextInRed;
                                p.skillList = def.skills;
                                p.eggs = pics.stages;
                                p.dmgObj = eng::TemplateCatalogue::find(kDamageTextTemplate);
                                p.deathObs = {splat, burst};
                                p.spawnOnCrack = true;
                                p.crackRelease = crack;
                                p.cloudPref = eng::TemplateCatalogue::find(kCloudPuffTemplate);

                                // Two anchor points the effects hang on: the narrow tip and the bottom of the
                                // shell.
                                auto& tip = o.engine().create("Tip", &o);
                                tip.setLocalPosition({0, art::kEggHeightUnits * 0.5f});
                                auto& tail = o.engine().create("Tail", &o);
                                tail.setLocalPosition({0, -art::kEggHeightUnits * 0.3f});
                                if (def.index == kTrailEgg) {
                                  auto& trail = tail.add<eng::TrailRenderer>();
                                  trail.time = 0.4f;
                                  trail.startWidth = 0.5f;
                                  trail.startColor = {1.0f, 0.85f, 0.3f, 0.9f};
                                  trail.endColor = {1.0f, 0.3f, 0.1f, 0.0f};
                                }

                                addEggSkills(o, def.index, skills);
                                if (Autoplay::enabled) o.add<Autoplay>();
                              });
}

}  // namespace

const eng::Sprite& eggPicture(int index) { return picturesFor(index).stages.front(); }

const eng::Sprite& eggPicture(int index, int crackStage, bool drawn) {
  return picturesFor(index, drawn).stages.at(static_cast<size_t>(crackStage));
}

void registerEggTemplates(const GameContent& content) {
  registerSharedTemplates();
  for (const EggDef& def : content.eggDefs) registerEggTemplate(def);
}

}  // namespace game
