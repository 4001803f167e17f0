// Must not compile: the run layer sees the layers below it, not the scenes above it.
#include "game/run/player_script.h"
#include "game/scenes/game_setup.h"
