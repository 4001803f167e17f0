// The pictures of eggs and of what they do (other racers' eggs, the notice's portrait and star,
// puffs, the broken egg, the skills' effects) are made before they are painted: a process that
// draws nothing (a race's host, a bot) never paints them, and each promises the size its painting
// has.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/template.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "game/online/online_player_script.h"
#include "game/scenes/egg_templates.h"
#include "game/scenes/game_setup.h"
#include "game/scenes/ui_kit.h"
#include "game/skills/skill_art.h"
#include "support/headless.h"

namespace {

using Named = std::vector<std::pair<std::string, eng::Sprite>>;

const eng::Sprite& spawnedPicture(eng::Engine& e, const std::string& templateName) {
  const eng::Template* t = eng::TemplateCatalogue::find(templateName);
  EXPECT_NE(t, nullptr) << templateName;
  return e.spawn(*t, {0, 0}).get<eng::SpriteRenderer>()->sprite;
}

// Every picture of this kind a race or a run asks for, as the online scene, the notice panel, the
// egg templates and the skills ask for them.
Named allPictures(eng::Engine& e) {
  Named all;
  const auto& eggs = game::gameContent().eggDefs;
  for (const game::EggDef& def : eggs) {
    const std::string egg = std::to_string(def.index);
    for (int crack = 0; crack < game::kEggCrackStages; ++crack)
      all.emplace_back("racer " + egg + " crack " + std::to_string(crack),
                       game::OnlinePlayerScript::eggSprite(def.index, crack).value());
    all.emplace_back("portrait " + egg, game::ui::eggPortrait(def.index));
    all.emplace_back("parachute " + egg, game::skillart::parachuteEgg(def.index));
  }
  all.emplace_back("level star", game::ui::glyphPicture(game::art::Icon::Level, game::ui::palette::gold));
  all.emplace_back("icon", game::ui::iconPicture(game::art::Icon::Play));
  all.emplace_back("puff", spawnedPicture(e, game::kCloudPuffTemplate));
  all.emplace_back("splat", spawnedPicture(e, eggs.front().templateName + "_Splat"));
  all.emplace_back("boost", game::skillart::boostBurst());
  all.emplace_back("heal", game::skillart::healSparkles());
  all.emplace_back("shield", game::skillart::shieldBubble());
  all.emplace_back("jet flame", game::skillart::jetFlame());
  return all;
}

TEST(EggPictures, NonePaintedWithoutARendererAndEachPromisesItsSize) {
  for (bool drawn : {false, true}) {
    SCOPED_TRACE(drawn ? "a renderer is open" : "no renderer");
    EXPECT_TRUE(testsupport::inFreshProcess([drawn] {
      eng::setConsoleLog(false);
      testsupport::HeadlessGame g;
      if (drawn) {
        ASSERT_TRUE(
            g.engine().system<eng::Renderer>().open({.windowed = false, .width = 640, .height = 360}));
      }
      g.load("OnlineScene");  // hands other racers' pictures to the racers' script
      const Named all = allPictures(g.engine());
      ASSERT_FALSE(all.empty());
      if (!drawn) {
        for (const auto& [name, s] : all) EXPECT_FALSE(s.texture->pixelsReady()) << name << " painted";
      }
      for (const auto& [name, s] : all) {
        ASSERT_TRUE(s.valid()) << name;
        const eng::Image& img = s.texture->image();
        EXPECT_EQ(img.width, s.width()) << name;
        EXPECT_EQ(img.height, s.height()) << name;
        EXPECT_FALSE(img.empty()) << name;
      }
    }));
  }
}

}  // namespace
