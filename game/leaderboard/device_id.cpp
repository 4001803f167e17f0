#include "game/leaderboard/device_id.h"

#include <sys/random.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include "engine/core/log.h"

namespace game {

namespace {

bool wellFormed(const std::string& s) {
  return s.size() == 32 && s.find_first_not_of("0123456789abcdef") == std::string::npos;
}

std::string randomId() {
  unsigned char bytes[16];
  // The kernel's generator, as OpenSSL's own is seeded from: loading OpenSSL for sixteen bytes
  // added several milliseconds to a new player's first launch.
  if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
    std::random_device rd;
    for (auto& b : bytes) b = static_cast<unsigned char>(rd());
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned char b : bytes) {
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

}  // namespace

std::string loadOrCreateDeviceId(const std::string& dir) {
  const std::filesystem::path file = std::filesystem::path(dir) / "device-id";
  {
    std::ifstream in(file);
    std::string id;
    if (in && std::getline(in, id) && wellFormed(id)) return id;
  }
  const std::string id = randomId();
  // Written beside and renamed into place, so a crash never leaves half an identifier.
  const std::filesystem::path tmp = file.string() + ".new";
  {
    std::ofstream out(tmp, std::ios::trunc);
    out << id << '\n';
    out.flush();
    if (!out) {
      eng::logf("Could not keep the device identifier in {}", file.string());
      return id;
    }
  }
  std::error_code ec;
  std::filesystem::rename(tmp, file, ec);
  if (ec) eng::logf("Could not keep the device identifier in {}: {}", file.string(), ec.message());
  return id;
}

}  // namespace game
