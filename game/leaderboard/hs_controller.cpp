/*
 * Builds the score server's request URLs, sends them through the engine's HTTP client and passes
 * the outcome to the leaderboard view. created() has to run before either routine, because it
 * fills in the URL pieces and configures the client. PostScores and GetScores suspend until their
 * request finishes. A fetched body goes through splitList into onlineHighscore, which the view
 * reads when getScrollEntrys is called.
 */
#include "game/leaderboard/hs_controller.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/http/http.h"
#include "engine/store/prefs.h"
#include "game/leaderboard/crypto_library.h"
#include "game/leaderboard/leaderboard_controller.h"
#include "game/profile/constants.h"
#include "game/profile/pref_keys.h"

namespace game {

namespace {
constexpr char kHex[] = "0123456789abcdef";
constexpr std::string_view kEscaped = "&;:<>=?'/\\!#%+$,{}|^[]@\"`";
}  // namespace

// The handle is checked first, so the raw pointer is handed out only while its object still
// exists.
HSController* HSController::Instance() { return instanceObject.get() ? instance6 : nullptr; }

void HSController::created() {
  object().setSurvivesSceneLoad(true);
  if (Instance() && Instance() != this) {
    setEnabled(false);  // a duplicate never starts
    engine().destroy(object());
    return;
  }
  instance6 = this;
  instanceObject = object().ref();
  secretKey = settings.secret;
  addScoreURL = settings.host + "/addscore2.php?";
  highscoreURL = settings.host + "/display2.php";
  engine().system<eng::Http>().client().configure(settings.http);
}

void HSController::destroyed() {
  // A duplicate turned away by created() must not clear the registration of the live instance.
  if (instance6 == this) {
    instance6 = nullptr;
    instanceObject = {};
  }
}

void HSController::start() {
  if (engine().sceneName() != "Leaderboard") return;
  eng::logDebug("get scores");
  startRoutine(GetScores());
  eng::logDebug("post scores");
  startRoutine(PostScores());
  if (auto* i = Instance()) i->startRoutine(i->GetScores());
}

void HSController::startPostScores() { startRoutine(PostScores()); }
void HSController::startGetScores() { startRoutine(GetScores()); }

void HSController::updateOnlineHighscoreData() {
  uniqueID = deviceUniqueIdentifier;
  name3 = Constants::playerName;
  egg = Constants::currentEgg;
  score = eng::Prefs::current().getInt(keys::eggScore(egg), 0);
}

eng::Routine HSController::PostScores() {
  updateOnlineHighscoreData();
  const std::string eggText = std::to_string(egg), scoreText = std::to_string(score);
  // The digest covers the raw name, while the query carries the escaped one. Name "Ann", egg 2 and
  // score 150 are hashed as "Ann2150" followed by the secret.
  const std::string hash = Md5Sum(name3 + eggText + scoreText + secretKey);
  const std::string post_add = "uniqueID=" + uniqueID + "&name=" + escapeName(name3) + "&egg=" + eggText +
                               "&score=" + scoreText + "&hash=" + hash;
  const std::string url = "http://" + addScoreURL + post_add;
  auto hs_post = engine().system<eng::Http>().client().get(url);
  eng::logDebug("post_url = " + url);
  eng::logDebug("Waiting... (post)");
  co_await eng::untilDone(hs_post);
  if (!hs_post->ok())
    eng::logLine("POST : There was an error posting the high score: " + hs_post->error());
  else
    eng::logDebug("Posted successfully");
}

eng::Routine HSController::GetScores() {
  if (auto* view = LeaderboardController::Instance()) view->loading = true;
  auto hs_get = engine().system<eng::Http>().client().get("http://" + highscoreURL);
  eng::logDebug("get_url = " + highscoreURL);
  eng::logDebug("Waiting... (get)");
  co_await eng::untilDone(hs_get);
  if (auto* view = LeaderboardController::Instance()) view->fetchFailed = !hs_get->ok();
  // A failed fetch leaves the previous list in place, so the rows below are rebuilt from it.
  if (!hs_get->ok()) {
    eng::logLine("GET : There was an error getting the high score: " + hs_get->error());
  } else {
    eng::logDebug("Got successfully");
    onlineHighscore = splitList(hs_get->body());
  }
  // The view may have come or gone while the request was open.
  if (auto* view = LeaderboardController::Instance()) {
    view->loading = false;
    view->getScrollEntrys();
  }
}

std::string HSController::rankURL(int eggIndex) const {
  return "http://" + settings.host + "/rank?uniqueID=" + deviceUniqueIdentifier +
         "&egg=" + std::to_string(eggIndex);
}

std::string HSController::Md5Sum(std::string_view strToEncrypt) {
  const CryptoLibrary& crypto = cryptoLibrary();
  if (!crypto.loaded) return {};
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  // EVP_Digest returns 1 on success and sets len, which is 16 for MD5, giving 32 digits.
  if (crypto.digest(strToEncrypt.data(), strToEncrypt.size(), digest, &len, crypto.md5(), nullptr) != 1)
    return {};
  std::string out;
  out.reserve(2 * len);
  for (unsigned i = 0; i < len; ++i) {
    out += kHex[digest[i] >> 4];
    out += kHex[digest[i] & 15];
  }
  return out;
}

std::string HSController::escapeName(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (char ch : name) {
    // Plain char may be signed; without the cast a byte such as 0xc3 could be negative and index
    // outside kHex. It becomes "%c3".
    const auto b = static_cast<unsigned char>(ch);
    if (b == ' ') {
      out += '+';
    } else if (b < 32 || b > 126 || kEscaped.find(ch) != std::string_view::npos) {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 15];
    } else {
      out += ch;
    }
  }
  return out;
}

std::vector<std::string> HSController::splitList(std::string_view body) {
  std::vector<std::string> out;
  size_t from = 0;
  // "a;b;" gives "a", "b" and "". After a final ";" from equals the body's size, where substr
  // still returns an empty view.
  while (true) {
    const size_t at = body.find(';', from);
    if (at == std::string_view::npos) {
      out.emplace_back(body.substr(from));
      return out;
    }
    out.emplace_back(body.substr(from, at - from));
    from = at + 1;
  }
}

}  // namespace game
