#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/http/http_client.h"

namespace eng {

/// One room of a listing.
struct MatchInfo {
  std::uint64_t networkId = 0;
  std::string name;  ///< three lines: title, egg rule, game mode
  int currentSize = 0;
  int maxSize = 0;
};

/// Where to connect to a room that accepted a join.
struct MatchAddress {
  std::string address;
  int port = 0;
};

/// The game's side of the matchmaking service (see servers/matchmaker): create, list and join rooms,
/// keep the hosted room alive with heartbeats and remove it when hosting stops. Every call is
/// asynchronous on the HttpClient, so results arrive on the main thread from HttpClient::poll();
/// a failure arrives as `ok == false` with a short reason fit for the player's screen.
class MatchmakerClient {
 public:
  /// `baseUrl` is e.g. "http://127.0.0.1:8092".
  MatchmakerClient(HttpClient& http, std::string baseUrl);
  ~MatchmakerClient();
  MatchmakerClient(const MatchmakerClient&) = delete;
  MatchmakerClient& operator=(const MatchmakerClient&) = delete;

  using CreateDone = std::function<void(bool ok, const std::string& error, std::uint64_t networkId)>;
  using ListDone =
      std::function<void(bool ok, const std::string& error, const std::vector<MatchInfo>& rooms)>;
  using JoinDone = std::function<void(bool ok, const std::string& error, const MatchAddress& at)>;

  /// Creates a room whose host listens on `gamePort`. On success this client becomes the room's
  /// host: tick() sends its heartbeats until destroyRoom().
  void createRoom(const std::string& name, int capacity, bool isPublic, int gamePort, CreateDone done);
  /// Page `page` of the public rooms, at most `size` (1 to 20), titles containing `filter`.
  void listRooms(int page, int size, const std::string& filter, ListDone done);
  void joinRoom(std::uint64_t networkId, JoinDone done);
  /// Removes the hosted room at once (nothing when no room is hosted).
  void destroyRoom();

  /// Call every frame with the real time in seconds: sends a heartbeat with `players` when one is due.
  void tick(double realSeconds, int players);
  /// The hosted room, 0 when none.
  std::uint64_t hostedRoom() const { return roomId_; }
  /// What the service last said of the hosted room: its host's game port answered the probe.
  bool reachable() const { return reachable_; }
  /// The hosted room vanished from the service (heartbeats failed for too long, or it expired).
  bool roomLost() const { return roomLost_; }

 private:
  HttpClient& http_;
  std::string base_;
  std::uint64_t roomId_ = 0;
  std::string token_;
  double heartbeatEvery_ = 5, nextBeat_ = 0;
  bool reachable_ = false, roomLost_ = false, beatInFlight_ = false;
  std::shared_ptr<bool> alive_;  // callbacks check it: the client may be gone when they run
};

}  // namespace eng
