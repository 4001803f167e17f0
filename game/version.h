#pragma once
#include <string>

namespace game {
/// The application's version string, a build setting (e.g. "1.20"); online peers compare its
/// second dot-separated component.
const char* appVersion();

/// Developer: appVersion() answers `version` from now on (an empty one: the build's again), to
/// try how peers of another version meet. Before any scene starts.
void pretendAppVersion(const std::string& version);
}  // namespace game
