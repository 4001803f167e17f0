#pragma once
#include <string>

namespace game {

/// This device's unique identifier: 128 random bits as 32 lower-case hex digits, made on the first
/// launch and kept in the file "device-id" of `dir` (the profile's directory), so every launch
/// reports the same one. A file that is missing or does not hold such an identifier is replaced.
/// If the file cannot be written the identifier still holds for this launch.
std::string loadOrCreateDeviceId(const std::string& dir);

}  // namespace game
