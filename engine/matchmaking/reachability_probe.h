#pragma once
// The matchmaker checks that a host's game port answers before it lists the room: it sends a probe
// datagram to that port and the host answers it from the same socket its game traffic uses, so a
// port that a firewall or NAT hides shows as unreachable. The host sees the probe before its
// network library does (a packet intercept) and answers without disturbing its connections.
#include <cstddef>
#include <string>
#include <string_view>

namespace eng::probe {

/// Probes travel as the game's out-of-band datagrams: behind the prefix with which its network
/// layer tells them from its own traffic (eng::net::kOutOfBandPrefix; the game checks at compile
/// time that the two agree).
inline constexpr std::string_view kOutOfBand{"\xff\xff\xff\xffTDOB", 8};
/// A probe is kAsk followed by kChallengeBytes bytes; the answer is kAnswer with the same bytes.
/// Both are as long: a host never sends more than it was sent.
inline constexpr std::string_view kAsk{"\xff\xff\xff\xffTDOBMM?", 11};
inline constexpr std::string_view kAnswer{"\xff\xff\xff\xffTDOBMM!", 11};
inline constexpr std::size_t kChallengeBytes = 16;
inline constexpr std::size_t kPacketBytes = kAsk.size() + kChallengeBytes;

/// True when `packet` is a probe (exact length and prefix); `reply` then holds the answer to send
/// back to where it came from.
inline bool answerProbe(std::string_view packet, std::string& reply) {
  if (packet.size() != kPacketBytes || packet.substr(0, kAsk.size()) != kAsk) return false;
  reply.assign(kAnswer);
  reply.append(packet.substr(kAsk.size()));
  return true;
}

}  // namespace eng::probe
