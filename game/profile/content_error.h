#pragma once
#include <stdexcept>
#include <string>

namespace game {

/// A malformed authored content file. The message names the file, the line and the field; the game
/// refuses to start on half-read data.
class ContentError : public std::runtime_error {
 public:
  ContentError(const std::string& file, int line, const std::string& field, const std::string& problem)
      : std::runtime_error(file + ":" + std::to_string(line) + ": field '" + field + "': " + problem) {}
};

}  // namespace game
