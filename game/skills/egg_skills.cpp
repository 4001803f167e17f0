/*
 * Builds the skill side of an egg: registerSkillTemplates puts the effect objects into the
 * template catalogue, and addEggSkills later adds one component per skill the egg has, copies in
 * its values and links the effect templates by name. Registration must therefore come first. For
 * the gold egg the components are also collected by skill number and handed, switched off, to
 * GoldEggScript.
 */
#include "game/skills/egg_skills.h"

#include <cassert>

#include "engine/core/engine.h"
#include "engine/render/sprite_renderer.h"
#include "game/skills/boost.h"
#include "game/skills/egg_skill_values.h"
#include "game/skills/gold_egg_script.h"
#include "game/skills/gravity.h"
#include "game/skills/immune.h"
#include "game/skills/jet_pack.h"
#include "game/skills/parachute.h"
#include "game/skills/regen.h"
#include "game/skills/skill_art.h"
#include "game/skills/skill_effect.h"
#include "game/skills/slow_cloud.h"

namespace game {

namespace {

constexpr const char* kBoostBurst = "skill.boostBurst";
constexpr const char* kHeal = "skill.heal";
constexpr const char* kShield = "skill.shield";
constexpr const char* kJetFlame = "skill.jetFlame";

// Takes plain function pointers, so the tuning lambdas must not capture. The builder copies its
// three values and keeps no reference to this call's arguments.
void addEffectTemplate(const char* name, eng::Sprite (*picture)(), void (*tune)(SkillEffect&),
                       eng::Vec2 spriteOffset = {}) {
  eng::TemplateCatalogue::add(name, [picture, tune, spriteOffset](eng::SceneObject& root) {
    tune(root.add<SkillEffect>());
    if (spriteOffset == eng::Vec2{}) {
      root.add<eng::SpriteRenderer>(picture());
      return;
    }
    // Offset pictures sit on a child so the root can be carried at the egg's centre.
    auto& pic = root.engine().create("Picture", &root);
    pic.setLocalPosition(spriteOffset);
    pic.add<eng::SpriteRenderer>(picture());
  });
}

// Where asserts are compiled out, an unregistered name comes back as null, which Regen, Immune and
// JetPack take as "no effect".
const eng::Template* effect(const char* name) {
  const eng::Template* t = eng::TemplateCatalogue::find(name);
  assert(t && "registerSkillTemplates runs at start-up");
  return t;
}

}  // namespace

void registerSkillTemplates() {
  addEffectTemplate(kBoostBurst, &skillart::boostBurst, [](SkillEffect& fx) {
    fx.lifetime = 0.45f;
    fx.growTo = 1.8f;
    fx.fadeFor = 0.35f;
  });
  addEffectTemplate(kHeal, &skillart::healSparkles, [](SkillEffect& fx) {
    fx.lifetime = 0.9f;
    fx.growTo = 1.3f;
    fx.drift = {0, 1.2f};
    fx.fadeFor = 0.5f;
  });
  // Lifetime and target are set by the skill that places it.
  addEffectTemplate(kShield, &skillart::shieldBubble, [](SkillEffect& fx) {
    fx.lifetime = 0;
    fx.fadeFor = 0.4f;
  });
  // Carried as a child of the egg: it lives until the jet pack removes it.
  addEffectTemplate(kJetFlame, &skillart::jetFlame, [](SkillEffect& fx) { fx.lifetime = 0; }, {0, -0.62f});
}

// The path only labels errors; the values come from def. Reading finishes before the first
// component is added, so a ContentError leaves the root unchanged.
void addEggSkills(eng::SceneObject& eggRoot, const EggDef& def) {
  addEggSkills(eggRoot, def.index, readEggSkillValues(def, contentPath("eggs.toml")));
}

void addEggSkills(eng::SceneObject& eggRoot, int eggIndex, const EggSkillValues& v) {
  const bool gold = eggIndex == kGoldEggIndex;
  // Borrowed pointers by skill number; a skill the egg lacks stays null, so the index still equals
  // the number.
  std::vector<Skill*> ops(kSkillCount, nullptr);
  auto has = [&](int k) { return v.has[static_cast<size_t>(k)]; };

  if (has(kBoost)) {
    auto& s = eggRoot.add<Boost>();
    s.coolDown = v.boost.coolDown;
    s.power = v.boost.power;
    s.spawnOffset = v.boost.spawnOffset;
    s.spawn = effect(kBoostBurst);
    ops[kBoost] = &s;
  }
  if (has(kParachute)) {
    auto& s = eggRoot.add<Parachute>();
    s.coolDown = v.parachute.coolDown;
    s.gravityReduce = v.parachute.gravityReduce;
    // The picture shows this egg under its canopy, hence the index.
    s.par = skillart::parachuteEgg(eggIndex);
    ops[kParachute] = &s;
  }
  if (has(kRegen)) {
    auto& s = eggRoot.add<Regen>();
    s.coolDown = v.regen.coolDown;
    s.amount = v.regen.amount;
    s.spawn = effect(kHeal);
    ops[kRegen] = &s;
  }
  if (has(kSlowCloud)) {
    auto& s = eggRoot.add<SlowCloud>();
    s.coolDown = v.slowCloud.coolDown;
    s.spd_down = v.slowCloud.spd_down;
    ops[kSlowCloud] = &s;
  }
  if (has(kImmune)) {
    auto& s = eggRoot.add<Immune>();
    s.coolDown = v.immune.coolDown;
    s.time = v.immune.time;
    s.spawn = effect(kShield);
    ops[kImmune] = &s;
  }
  if (has(kJetPack)) {
    auto& s = eggRoot.add<JetPack>();
    s.coolDown = v.jetPack.coolDown;
    s.jetTime = v.jetPack.jetTime;
    // Must be set before JetPack::start runs, which splits it: 60 becomes 30 straight up and 20
    // along the egg's up direction.
    s.jetPower = v.jetPack.jetPower;
    s.toSpawn = effect(kJetFlame);
    ops[kJetPack] = &s;
  }
  if (has(kGravity)) {
    auto& s = eggRoot.add<Gravity>();
    s.coolDown = v.gravity.coolDown;
    s.newGrav = v.gravity.newGrav;
    s.newPow = v.gravity.newPow;
    s.newDam = v.gravity.newDam;
    s.time = v.gravity.time;
    ops[kGravity] = &s;
  }
  // All skills go off before the script gets the list, because GoldEggScript::created only
  // switches chosen ones on and never turns the others off.
  if (gold) {
    for (Skill* s : ops)
      if (s) s->setEnabled(false);
    eggRoot.add<GoldEggScript>().ops = std::move(ops);
  }
}

}  // namespace game
