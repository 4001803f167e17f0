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
/// removes itself again. Call after the egg catalogue is loaded; pictures are painted on first
/// spawn and kept.
void registerEggTemplates(const GameContent& content);

/// The picture of egg `index` as its template shows it (whole shell), painted on first use.
const eng::Sprite& eggPicture(int index);

/// Names of the templates registered besides the eggs.
inline constexpr const char* kDamageTextTemplate = "DamageText";
inline constexpr const char* kCloudPuffTemplate = "CloudPuff";

}  // namespace game
