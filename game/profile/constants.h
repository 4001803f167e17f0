#pragma once
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/template.h"
#include "game/profile/egg.h"

namespace game {

/// The player's profile while the game runs, and its operations. The first Constants component
/// created after launch loads the profile from the preference store (setting up a new one on the
/// first launch); every Constants component created runs the integrity check. Every change of the
/// profile is written through to the store at once, each value together with its integrity hash
/// in one transaction, so a crash can never leave the two out of step.
class Constants : public eng::Component {
 public:
  // ---- set on the scene's component ----
  bool IS_RACE_STARTER_P = false;
  int MIN_COMPATIBLE_VERSION_P = 15;
  std::vector<Egg> eggPublic;
  const eng::Template* cloudPref_p = nullptr;

  void created() override;

  // ---- class-level profile state ----
  static inline bool IS_RACE_STARTER = false;
  static inline int MIN_COMPATIBLE_VERSION = 0;
  static inline int currentEgg = 0;
  static inline int currentCrackLv = 0;
  static inline std::string online_gamemode;
  static inline int raceMode_end = -1;
  static inline bool myEggOnly = false;
  static inline bool is_zen_mode = false;
  static inline int eggNo = 0;
  static inline std::vector<int> experience_points;
  static inline std::vector<int> egg_levels;
  static inline std::vector<Egg> Eggs;
  static inline std::vector<int> shopOrder;
  static inline const eng::Template* cloudPref = nullptr;
  static inline std::string playerName;
  /// Zen mode as the profile keeps it: on when it was chosen and has been earned (a best score of
  /// at least kZenModeBestScore); a choice stored before it was earned waits.
  static bool storedZenMode();
  static constexpr int kZenModeBestScore = 100;
  /// The profile has been loaded since launch.
  static bool initialised() { return init; }

  // ---- coins and unlocks ----
  static int GetCoins() { return coins; }
  /// Adds `c` (may be negative) unless the integrity check finds tampering. The balance stops at
  /// the ends of int instead of wrapping. Returns whether the change was saved; a change the store
  /// refuses leaves the balance as it was.
  static bool ChangeCoins(int c);
  /// Balance 0 in memory and in the store, with a fresh hash. Runs no check.
  static void RESET_COINS();
  /// Marks egg `a` (an index of the catalogue) unlocked unless the integrity check finds
  /// tampering. Does not select it. Returns whether the unlock was saved.
  static bool UnlockEgg(int a);

  // ---- experience and levels ----
  /// Credits experience to egg `egg` (saturating at the top of int), applies level-ups and
  /// announces a level change. Returns whether the gain was saved.
  static bool AddXP(int amount, int egg);
  /// A win's coins and experience for egg `egg`, saved together: when a write fails in either,
  /// neither is kept, in the store or in memory. Returns whether both were saved.
  static bool AddWinnings(int coins, int xp, int egg);
  /// Shows a notice to the player (a level reached). The scenes route it to the notice panel; with
  /// nothing installed a notice is dropped.
  static inline std::function<void(const std::string&)> showNotice;
  /// Applies as many level-ups as the egg's experience allows.
  static void levelUp(int egg);
  /// Reads both lists from the store; with `cheq`, only if the integrity check finds nothing.
  static void loadXPlists(bool cheq);
  /// Every egg back to level 0 with no experience, in memory and in the store.
  static void RESET_XP();
  /// Experience an egg at `level` needs to reach the next level.
  static constexpr int xpToNextLevel(int level) { return 100 * level + 100; }

  /// Re-reads the balance, the levels and the experience from the store. After a change the store
  /// refused, this puts memory back in step with the disk.
  static void syncFromStore();

  // ---- notices ----
  /// Hands `text` to showNotice, or, while `heldNotices` is set, collects it there to be shown
  /// once the change it announces has been saved.
  static void notify(const std::string& text);
  static inline std::vector<std::string>* heldNotices = nullptr;

  // ---- helpers ----
  /// Shop order: coin eggs by rising price, then mission eggs by mission number.
  class comparator {
   public:
    int Compare(int x, int y) const;
    bool operator()(int x, int y) const { return Compare(x, y) < 0; }
  };
  /// Whether a player name contains a word of the word list (spaces removed, any case).
  static bool isProfane(std::string_view h);
  /// Whether this client may join a race whose host runs `hostVer` and demands `host_min_requirement`.
  static bool VersionsCompatible(std::string_view hostVer, int host_min_requirement);
  /// The same test with an explicit own version string (the build's version otherwise).
  static bool VersionsCompatible(std::string_view hostVer, int host_min_requirement, std::string_view ownVer);
  /// Clears the online race state (the online classes add their own fields here when they exist).
  static void ResetStaticVars();
  /// Adds `f` to what ResetStaticVars runs: the online classes, which sit above this layer, clear
  /// their shared fields through it. Adding the same function twice keeps one.
  static void addResetHook(void (*f)());

 private:
  /// Returns false when the load handed over to the race scene (no check then).
  bool loadProfile();

  static inline int coins = 0;
  static inline bool init = false;
  static const std::array<const char*, 9> rude_words;
  static inline std::vector<void (*)()> resetHooks;
};

}  // namespace game
