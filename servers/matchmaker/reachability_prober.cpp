/*
 * Checks that a host answers on its UDP port by challenge and response. Sending a probe first
 * records random bytes with the target's address and port; the receiving thread looks the returned
 * bytes up in the same mutex-guarded table and reports the room. One unconnected socket serves all
 * targets, and if it cannot be opened or bound, no thread starts and probes do nothing.
 */
#include "servers/matchmaker/reachability_prober.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/rand.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "engine/matchmaking/reachability_probe.h"

namespace matchmaker {

ReachabilityProber::ReachabilityProber(const std::string& bindHost, OnReachable onReachable)
    : onReachable_(std::move(onReachable)) {
  fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) return;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = 0;
  if (::inet_pton(AF_INET, bindHost.c_str(), &a.sin_addr) != 1) a.sin_addr.s_addr = htonl(INADDR_ANY);
  if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd_);
    fd_ = -1;
    return;
  }
  thread_ = std::thread([this] { receive(); });
}

ReachabilityProber::~ReachabilityProber() {
  stop_ = true;
  // The loop sees stop_ after a poll of at most 100 ms, or once a running callback returns. The
  // socket is closed only after the join, when the thread no longer uses it.
  if (thread_.joinable()) thread_.join();
  if (fd_ >= 0) ::close(fd_);
}

void ReachabilityProber::probe(std::uint64_t roomId, const std::string& address, int port) {
  if (fd_ < 0) return;
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<std::uint16_t>(port));
  if (::inet_pton(AF_INET, address.c_str(), &to.sin_addr) != 1) return;  // not an IPv4 host
  std::string challenge(eng::probe::kChallengeBytes, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(challenge.data()), static_cast<int>(challenge.size())) != 1)
    return;
  const auto now = std::chrono::steady_clock::now();
  {
    std::lock_guard lock(m_);
    for (auto it = pending_.begin(); it != pending_.end();)
      it = it->second.deadline < now ? pending_.erase(it) : std::next(it);
    if (pending_.size() > 100000) return;  // a flood of creates: let them wait for the next beat
    // Stored before sending, because the answer may arrive before this thread runs again. Address
    // and port stay in network order to match what recvfrom fills in.
    pending_[challenge] = {roomId, to.sin_addr.s_addr, to.sin_port, now + std::chrono::seconds(10)};
  }
  const std::string packet = std::string(eng::probe::kAsk) + challenge;
  ::sendto(fd_, packet.data(), packet.size(), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&to), sizeof to);
}

void ReachabilityProber::receive() {
  char buf[64];
  while (!stop_) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    sockaddr_in from{};
    socklen_t len = sizeof from;
    const auto n = ::recvfrom(fd_, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
    if (n != static_cast<ssize_t>(eng::probe::kPacketBytes)) continue;
    const std::string_view got(buf, static_cast<std::size_t>(n));
    if (got.substr(0, eng::probe::kAnswer.size()) != eng::probe::kAnswer) continue;
    std::uint64_t room = 0;
    {
      std::lock_guard lock(m_);
      auto it = pending_.find(std::string(got.substr(eng::probe::kAnswer.size())));
      // A mismatched sender leaves the entry in place, so the probed host can still answer.
      if (it == pending_.end() || it->second.address != from.sin_addr.s_addr ||
          it->second.port != from.sin_port)
        continue;
      room = it->second.roomId;
      pending_.erase(it);
    }
    // Runs without m_ held, so the callback may call probe() without deadlocking.
    onReachable_(room);
  }
}

}  // namespace matchmaker
