#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/matchmaking/matchmaker_client.h"

namespace eng {
class HttpClient;
}

namespace game {

/// What the lobby asks of the matchmaking service: create, list and join rooms, keep the hosted
/// room alive and remove it. Results arrive later on the main thread; a failure carries a short
/// reason fit for the player's screen. The game talks to tumbledown-matchmaker through
/// makeMatchmakerService; tests give the lobby a stand-in.
class RoomService {
 public:
  virtual ~RoomService() = default;

  using CreateDone = std::function<void(bool ok, const std::string& error)>;
  using ListDone = std::function<void(bool ok, const std::string& error, const std::vector<eng::MatchInfo>&)>;
  using JoinDone = std::function<void(bool ok, const std::string& error, const eng::MatchAddress&)>;

  /// Lists a room whose host plays on `gamePort`; this service then keeps it alive (tick) until
  /// destroyRoom().
  virtual void createRoom(const std::string& name, int capacity, int gamePort, CreateDone done) = 0;
  /// Page `page` of the public rooms, at most `size` of them.
  virtual void listRooms(int page, int size, ListDone done) = 0;
  virtual void joinRoom(std::uint64_t networkId, JoinDone done) = 0;
  /// Removes the hosted room now (nothing when none is hosted).
  virtual void destroyRoom() = 0;
  /// Every frame, with the real time in seconds and the room's player count (heartbeats).
  virtual void tick(double realSeconds, int players) = 0;
  /// A room is hosted through this service.
  virtual bool hosting() const = 0;
  /// The service reached the host's game port (it lists the room only then).
  virtual bool reachable() const = 0;
  /// The hosted room vanished from the service.
  virtual bool roomLost() const = 0;
  /// The service's id of the hosted room; 0 while none is hosted (or the service does not say).
  virtual std::uint64_t hostedRoom() const { return 0; }
};

/// The service at `hostPort` ("HOST:PORT") over `http`.
std::unique_ptr<RoomService> makeMatchmakerService(eng::HttpClient& http, const std::string& hostPort);

}  // namespace game
