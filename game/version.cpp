/*
 * Answers version queries with the build's string unless a non-empty override is stored.
 */
#include "game/version.h"

#include <string>

namespace game {
namespace {
std::string& pretended() {
  static std::string v;
  return v;
}
}  // namespace

const char* appVersion() { return pretended().empty() ? TD_APP_VERSION : pretended().c_str(); }

void pretendAppVersion(const std::string& version) { pretended() = version; }
}  // namespace game
