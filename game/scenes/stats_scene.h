#pragma once

namespace eng {
class Engine;
}

namespace game {

/// Builds "Stats": the egg grid with lock covers over the eggs not owned, the records of the egg
/// last touched, and the ways back to the main menu and on to the score board.
void buildStatsScene(eng::Engine& e);

}  // namespace game
