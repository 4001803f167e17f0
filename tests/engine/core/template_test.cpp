// The template catalogue: ids come from names alone, unknown ids name nothing, and the catalogue
// refuses new templates once start-up is over.
#include "engine/core/template.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace {

using eng::TemplateCatalogue;

TEST(TemplateCatalogue, IdsFollowTheNamesAndTheFrozenCatalogueTakesNoMore) {
  EXPECT_TRUE(testsupport::inFreshProcess([] {
    const eng::Template* b = TemplateCatalogue::add("test.b", [](eng::SceneObject&) {});
    const eng::Template* a = TemplateCatalogue::add("test.a", [](eng::SceneObject&) {});
    ASSERT_NE(a->id, b->id);
    EXPECT_EQ(a->id, TemplateCatalogue::templateId("test.a")) << "an id does not depend on the order";
    EXPECT_EQ(TemplateCatalogue::byId(b->id), b);
    EXPECT_EQ(TemplateCatalogue::add("test.a", [](eng::SceneObject&) {}), a) << "a new builder keeps the id";
    for (int unknown : {-1, TemplateCatalogue::templateId("test.none")})
      EXPECT_EQ(TemplateCatalogue::byId(unknown), nullptr) << unknown;

    TemplateCatalogue::freeze();
    EXPECT_DEBUG_DEATH(TemplateCatalogue::add("test.late", [](eng::SceneObject&) {}), "start-up");
    EXPECT_EQ(TemplateCatalogue::find("test.late"), nullptr);
    EXPECT_EQ(TemplateCatalogue::size(), 2);
  }));
}

}  // namespace
