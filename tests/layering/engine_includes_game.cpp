// Must not compile: the engine's include roots do not contain game/.
#include "engine/core/engine.h"
#include "game/version.h"
