#pragma once
// A small run for skill tests: a bare egg (body, collider, PlayerScript and its skill components,
// built from a skill table text), optionally a floor under it, and a skill bar wired to it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_image.h"
#include "game/run/egg_controller_script.h"
#include "game/run/player_script.h"
#include "game/skills/egg_skill_values.h"
#include "game/skills/egg_skills.h"
#include "game/skills/skill_controller.h"
#include "support/headless.h"

namespace skilltest {

constexpr float kFrame = 1.0f / 50.0f;  // one physics step per frame keeps the arithmetic plain

inline game::EggDef makeDef(int index, std::vector<int> skills, std::string_view skillTables) {
  game::EggDef d;
  d.index = index;
  d.skills = std::move(skills);
  d.raw = toml::parse(skillTables);
  // Fixtures share one text of tables; keep those of the skills this egg has.
  for (int k = 0; k < game::kSkillCount; ++k)
    if (std::find(d.skills.begin(), d.skills.end(), k) == d.skills.end())
      d.raw.erase(game::skillTableName(k));
  return d;
}

inline const eng::Template* buttonTemplate() {
  // The test's own template, outside the game's (frozen) catalogue.
  static const eng::Template t{"test.skillButton", [](eng::SceneObject& o) {
                                 o.add<eng::UIImage>();
                                 o.add<eng::Button>();
                                 auto& cover = o.engine().create("Cover", &o);
                                 cover.add<eng::UIImage>().fillMethod = eng::FillMethod::Vertical;
                               }};
  return &t;
}

class SkillRun {
 public:
  /// `floorStart`: skill numbers whose cooldown waits for ground contact.
  SkillRun(game::EggDef def, std::vector<int> floorStart = {}, bool withFloor = false) {
    auto& e = g.engine();
    if (withFloor) {
      auto& floor = e.create("Floor");
      floor.setTag("Floor");
      floor.setPosition({0, -0.5f});
      floor.add<eng::RigidBody>().type = eng::RigidBody::Type::Static;
      floor.add<eng::BoxCollider>(eng::Vec2{40, 1});
      e.activate(floor);
    }
    auto& o = e.create("Egg");
    o.setPosition({0, withFloor ? 0.6f : 20.0f});
    auto& rb = o.add<eng::RigidBody>();
    rb.gravityScale = 1;
    o.add<eng::CircleCollider>(0.5f);
    auto& p = o.add<game::PlayerScript>();
    p.life = p.lifeOn = 100;
    p.pow = 25;
    p.damageBound = 4;
    p.skillList = def.skills;
    game::addEggSkills(o, def);
    e.activate(o);
    egg = &o;
    player = &p;
    body = &rb;
    game::EggControllerScript::Player = o.ref();

    auto& b = e.create("SkillBar");
    bar = &b.add<game::SkillController>();
    bar->spawnButton = buttonTemplate();
    bar->startOnFloor.assign(game::kSkillCount, false);
    for (int k : floorStart) bar->startOnFloor[static_cast<size_t>(k)] = true;
    bar->skillButtonParent = b.ref();
    e.activate(b);
    game::EggControllerScript::skillCont = bar;
    g.step(1, kFrame);
  }
  ~SkillRun() {
    game::EggControllerScript::skillCont = nullptr;
    game::EggControllerScript::Player = {};
  }

  void step(int frames = 1) { g.step(frames, kFrame); }
  float cover(int j) const { return bar->buttonCovers[static_cast<size_t>(j)]->fillAmount; }
  bool pressable(int j) const { return bar->bs[static_cast<size_t>(j)]->interactable; }

  testsupport::HeadlessGame g;
  eng::SceneObject* egg = nullptr;
  game::PlayerScript* player = nullptr;
  eng::RigidBody* body = nullptr;
  game::SkillController* bar = nullptr;
};

}  // namespace skilltest
