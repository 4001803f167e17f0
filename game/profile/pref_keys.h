#pragma once
#include <string>

namespace game::keys {

// Every preference key the game uses. Per-egg keys take the egg index in decimal.
inline constexpr const char* COINS = "COINS";
inline constexpr const char* COIN_HASH = "SCROOGEY";
inline constexpr const char* UNLOCK_HASH = "cn";
inline constexpr const char* XP_HASH = "xh";
inline constexpr const char* BEST_SCORE = "Score";
inline constexpr const char* CURRENT_EGG = "currentEgg";
inline constexpr const char* PLAYER_NAME = "PlayerName";
inline constexpr const char* ZEN_MODE = "ZenMode";
inline constexpr const char* LEVELS_LOADED = "uA";
inline constexpr const char* SOUND = "Sound";
inline constexpr const char* GOLD_SKILLS = "GoldAb";
inline constexpr const char* RACE_LENGTH = "Race_mode_default_length";
inline constexpr const char* HOST_ROOM_NAME = "HostRoomName";

inline std::string egg(int i) { return "EGG" + std::to_string(i); }
inline std::string eggLevel(int i) { return "EGG_LV" + std::to_string(i); }
inline std::string eggProgress(int i) { return "EGG_LV_PROG" + std::to_string(i); }
inline std::string eggScore(int i) { return "EGG" + std::to_string(i) + "_Score"; }
inline std::string eggScoreHash(int i) { return "EGG" + std::to_string(i) + "_Score_Hash"; }
inline std::string eggDamage(int i) { return "EGG" + std::to_string(i) + "_Damage"; }
inline std::string eggSpeed(int i) { return "EGG" + std::to_string(i) + "_Speed"; }
inline std::string eggTotalScore(int i) { return "EGG" + std::to_string(i) + "_TotScore"; }
inline std::string mission(int n) { return "MISSION" + std::to_string(n); }

}  // namespace game::keys
