#pragma once
// The matchmaker checks that a host's game port answers before it lists the room: it sends a probe
// datagram to that port and the host answers it from the same socket its game traffic uses, so a
// port that a firewall or NAT hides shows as unreachable. The host sees the probe before its
// network library does (a packet intercept) and answers without disturbing its connections.
#include <cstddef>
#include <string>
#include <string_view>

namespace eng::probe {

/// A probe is kAsk followed by kChallengeBytes bytes; the answer is kAnswer with the same bytes.
inline constexpr std::string_view kAsk{"\xffTDMM?", 6};
inline constexpr std::string_view kAnswer{"\xffTDMM!", 6};
inline constexpr std::size_t kChallengeBytes = 16;
inline constexpr std::size_t kPacketBytes = 6 + kChallengeBytes;

/// True when `packet` is a probe (exact length and prefix); `reply` then holds the answer to send
/// back to where it came from.
inline bool answerProbe(std::string_view packet, std::string& reply) {
  if (packet.size() != kPacketBytes || packet.substr(0, kAsk.size()) != kAsk) return false;
  reply.assign(kAnswer);
  reply.append(packet.substr(kAsk.size()));
  return true;
}

}  // namespace eng::probe
