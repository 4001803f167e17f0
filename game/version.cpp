#include "game/version.h"

namespace game {
const char* appVersion() { return TD_APP_VERSION; }
}  // namespace game
