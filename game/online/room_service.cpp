/*
 * Fits the engine's matchmaker client to the RoomService interface. Calls pass straight to the one
 * client object, which holds the room's state, so the adapter has none of its own to keep in step.
 * Callers get it only as a RoomService from makeMatchmakerService.
 */
#include "game/online/room_service.h"

namespace game {

namespace {

class MatchmakerRoomService final : public RoomService {
 public:
  // The scheme is put in front here, so `hostPort` must come without one.
  MatchmakerRoomService(eng::HttpClient& http, const std::string& hostPort)
      : client_(http, "http://" + hostPort) {}

  void createRoom(const std::string& name, int capacity, int gamePort, CreateDone done) override {
    // The wrapper drops the client's third result, which CreateDone has no place for, and tests
    // `done` because calling an empty std::function throws.
    client_.createRoom(name, capacity, true, gamePort,
                       [done = std::move(done)](bool ok, const std::string& error, std::uint64_t) {
                         if (done) done(ok, error);
                       });
  }
  void listRooms(int page, int size, ListDone done) override {
    client_.listRooms(page, size, "", std::move(done));
  }
  void joinRoom(std::uint64_t networkId, JoinDone done) override {
    client_.joinRoom(networkId, std::move(done));
  }
  void destroyRoom() override { client_.destroyRoom(); }
  void tick(double realSeconds, int players) override { client_.tick(realSeconds, players); }
  // Derived from the room id, with 0 meaning none, so hosting() and hostedRoom() agree.
  bool hosting() const override { return client_.hostedRoom() != 0; }
  bool reachable() const override { return client_.reachable(); }
  bool roomLost() const override { return client_.roomLost(); }
  std::uint64_t hostedRoom() const override { return client_.hostedRoom(); }

 private:
  eng::MatchmakerClient client_;
};

}  // namespace

std::unique_ptr<RoomService> makeMatchmakerService(eng::HttpClient& http, const std::string& hostPort) {
  return std::make_unique<MatchmakerRoomService>(http, hostPort);
}

}  // namespace game
