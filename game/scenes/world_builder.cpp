/*
 * Assembles a run's world by creating scene objects, adding their scripts and filling those
 * scripts from the loaded content. buildWorld dresses the camera first, because the generator is
 * given the BackgroundChanger made there. The generator in turn is handed to the spawn detector
 * and the ambient spawner, which both hold a pointer to it. The darkening layer and the cloud have
 * functions of their own, which need only a WorldContent and no WorldSceneRefs.
 */
#include "game/scenes/world_builder.h"

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/world/ambient_spawner.h"
#include "game/world/background_changer.h"
#include "game/world/cloud_darken_script.h"
#include "game/world/cloud_script.h"
#include "game/world/prop_pictures.h"
#include "game/world/spawn_detect_script.h"
#include "game/world/spawn_script.h"
#include "game/world/world_content.h"
#include "game/world/world_templates.h"

namespace game {

namespace {

// Where the course begins: about four pieces up the slope from the egg's spawn point at
// (5.15, 11), so the egg is placed on the fifth piece with built slope behind it.
constexpr eng::Vec2 kCourseStart{-35, 24};

// The function-local static is built on the first call, and later calls return the same vector, so
// further clouds cost no new pictures.
const std::vector<eng::Sprite>& spikePictures() {
  static const std::vector<eng::Sprite> pictures = props::spikeSprites();
  return pictures;
}

}  // namespace

void addCloudDarken(eng::Engine& e, eng::SceneObject& camera, const WorldContent& w) {
  auto& canvasObj = e.create("DarkenCanvas");
  canvasObj.add<eng::Canvas>().sortOrder = -10;  // under the run's own UI
  auto& blindObj = e.create("Blind", &canvasObj);
  blindObj.add<eng::RectTransform>().stretch();
  // Alpha 0 leaves the view undimmed at first; the darkening script gets this image's address
  // below, so the image has to exist before the script is wired.
  auto& blind = blindObj.add<eng::UIImage>(eng::Color{0, 0, 0, 0});
  blind.catchesTouches = false;
  auto& darken = camera.add<CloudDarkenScript>();
  darken.blind = &blind;
  darken.timeStart = w.timeStart;
}

CloudScript& addCloud(eng::Engine& e, const WorldContent& w) {
  auto& cloudObj = e.create("Cloud");
  auto& cloud = cloudObj.add<CloudScript>();
  cloud.startSpd = w.startSpd;
  cloud.acceleration_public = w.acceleration;
  cloud.cloud_start = w.cloudStart;
  cloud.spikesPublic = spikePictures();
  cloud.emptyPref = eng::TemplateCatalogue::find(world_templates::kSpikeHolder);
  return cloud;
}

void buildWorld(eng::Engine& e, const WorldSceneRefs& refs) {
  const WorldContent& w = loadWorldContent();

  // Stays null when there is no camera, and the generator then receives a null bChange.
  BackgroundChanger* changer = nullptr;
  if (refs.camera) {
    if (auto* cam = refs.camera->get<eng::Camera>(); cam && !w.zones.empty())
      cam->background = w.zones[0].background;
    changer = &refs.camera->add<BackgroundChanger>();
    changer->changeDist = w.changeDist;
    addCloudDarken(e, *refs.camera, w);
  }

  auto& detect = e.create("SpawnDetect");
  detect.setPosition(kCourseStart);
  auto& trigger = detect.add<SpawnDetectScript>();

  auto& genObj = e.create("Generator");
  auto& gen = genObj.add<SpawnScript>();
  gen.QSize = w.QSize;
  gen.zoneLen = w.zoneLen;
  gen.floorDist = w.floorDist;
  gen.zones = w.zones;
  gen.yolk = eng::TemplateCatalogue::find(world_templates::kYolk);
  gen.bChange = changer;
  if (refs.hiScoreText) gen.hiScoreText = refs.hiScoreText->getInChildren<eng::UIText>();
  // Wired here and not beside the other detector lines, because the generator did not exist yet
  // when the detector was made.
  trigger.Spawner = &gen;

  addCloud(e, w);

  auto& ambientObj = e.create("Ambient");
  auto& ambient = ambientObj.add<AmbientSpawner>();
  ambient.spawner = &gen;
  ambient.bird = eng::TemplateCatalogue::find(world_templates::kBird);
  ambient.mist = eng::TemplateCatalogue::find(world_templates::kMist);
  ambient.birdEvery = w.birdEvery;
  ambient.mistEvery = w.mistEvery;
  // Both lists grow in step, so index i in each belongs to zone i: the third zone's values sit at
  // index 2.
  for (const ZoneDef& z : w.zoneDefs) {
    ambient.birdsIn.push_back(z.birds);
    ambient.mistIn.push_back(z.mist);
  }
}

}  // namespace game
