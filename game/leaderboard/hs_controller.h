#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "game/leaderboard/score_server_settings.h"

namespace game {

/// The game's only client of the score server. Its object survives scene loads and exists once:
/// a second one destroys itself when created. It posts the best score of the current egg (signed
/// with an MD5 digest over the name, egg, score and the shared secret) and fetches the list of best
/// scores that the leaderboard shows. Requests never block a frame; several may be in flight.
class HSController : public eng::Component {
 public:
  /// Where the server is and the shared secret: set at start-up, before the first HSController
  /// is created (from the settings files and --score-server).
  static inline ScoreServerSettings settings;
  /// This device's unique identifier, as the platform reports it (see loadOrCreateDeviceId).
  static inline std::string deviceUniqueIdentifier;

  /// The live instance, or nullptr.
  static HSController* Instance();

  std::string uniqueID;  ///< this device's identifier
  std::string name3;     ///< the player's name
  /// The last list received, split into its fields; absent until the first successful fetch.
  std::optional<std::vector<std::string>> onlineHighscore;

  void created() override;
  void start() override;
  void destroyed() override;

  /// Starts the routine PostScores on this object.
  void startPostScores();
  /// Starts the routine GetScores on this object.
  void startGetScores();
  /// Refreshes uniqueID, name3, the egg and the score from the device and the profile.
  void updateOnlineHighscoreData();

  /// Posts the best score of the current egg; logs the outcome.
  eng::Routine PostScores();
  /// Fetches the list into onlineHighscore and has the leaderboard view (if any) rebuild its rows.
  eng::Routine GetScores();

  /// "http://HOST/rank?uniqueID=...&egg=N": where this device's place with `egg` is asked.
  std::string rankURL(int egg) const;

  /// Lower-case hexadecimal MD5 digest of the text's UTF-8 bytes (32 characters).
  static std::string Md5Sum(std::string_view strToEncrypt);
  /// The name as the query carries it: a space becomes "+", and every byte below 32 or above 126
  /// and every byte of & ; : < > = ? ' / \ ! # % + $ , { } | ^ [ ] @ " ` becomes "%" and two
  /// lower-case hexadecimal digits.
  static std::string escapeName(std::string_view name);
  /// The list body split at every ";", empty fields kept.
  static std::vector<std::string> splitList(std::string_view body);

 private:
  static inline HSController* instance6 = nullptr;
  static inline eng::ObjRef instanceObject;

  std::string secretKey;
  std::string addScoreURL;   // host + "/addscore2.php?"
  std::string highscoreURL;  // host + "/display2.php"
  int score = 0;
  int egg = 0;
};

}  // namespace game
