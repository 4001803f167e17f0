#pragma once

namespace game {
/// The application's version string, a build setting (e.g. "1.20"); online peers compare its
/// second dot-separated component.
const char* appVersion();
}  // namespace game
