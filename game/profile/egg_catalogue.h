#pragma once
#include <toml++/toml.h>

#include <string>
#include <vector>

namespace game {

/// One egg as authored in content/eggs.toml. The four shop fields are always present; the rest
/// describe the egg's template (its physics, steering and look) and default as shown.
struct EggDef {
  int index = 0;
  std::string name;
  int cost = 0;
  std::string skillDescription;
  std::string templateName;  // the template the egg spawns as

  float life = 40;
  float mass = 1;
  float gravityScale = 1;
  float pow = 25;
  float sidePush = 4;
  float damageBound = 4;
  float drag = 0;  ///< air drag of the egg's body, 1/s: what holds its top speed down
  bool dmgTextInRed = false;
  std::vector<int> skills;  // skill numbers 0..6

  int line = 0;     // where the egg's table starts, for messages
  toml::table raw;  // the whole authored table, for fields read by other parts of the game
};

/// Reads and validates the egg catalogue. Throws ContentError naming file, line and field on the
/// first problem; the result is complete or nothing.
std::vector<EggDef> loadEggCatalogue(const std::string& path);
/// The same from text (tests); `name` is used in messages.
std::vector<EggDef> parseEggCatalogue(std::string_view text, const std::string& name);

/// Path of an authored content file (the source tree's content/ directory unless TD_CONTENT_DIR
/// is set in the environment).
std::string contentPath(const std::string& file);

}  // namespace game
