#pragma once

namespace eng {
struct Sprite;
}

namespace game {

struct GameContent;

/// Registers, at start-up, the templates of a run: one egg template per egg of the catalogue
/// (under its templateName: rigid body, egg collider, crack sprites, PlayerScript and the egg's
/// skills), the floating damage text "DamageText", the shell piece and broken-egg effects of each
/// egg, and the cloud puff "CloudPuff" (the profile's cloudPref). Everything spawned by an egg
/// removes itself again. Call after the egg catalogue is loaded; pictures are made on first spawn
/// and kept, and painted only in a process that draws them.
void registerEggTemplates(const GameContent& content);

/// The picture of egg `index` as its template shows it (whole shell), painted on first use.
const eng::Sprite& eggPicture(int index);
/// Egg `index` at crack stage `crackStage` (0 = whole, up to kEggCrackStages - 1), the same
/// picture its template shows. Painted only when first drawn or read, or, if `drawn` is true when
/// the egg's pictures are first asked for, its whole shell on a helper from then on.
const eng::Sprite& eggPicture(int index, int crackStage, bool drawn);
/// Number of crack stages an egg's template shows.
inline constexpr int kEggCrackStages = 4;

/// Names of the templates registered besides the eggs.
inline constexpr const char* kDamageTextTemplate = "DamageText";
inline constexpr const char* kCloudPuffTemplate = "CloudPuff";

}  // namespace game
