// Every peer's list of background change points follows the host's, also for a late joiner.
#include "game/online/online_player_extras.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <thread>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/template.h"
#include "engine/net/net_transform.h"
#include "engine/net/session.h"
#include "engine/net/session_manager.h"
#include "game/online/background_changer_online.h"
#include "game/online/race_messages.h"

namespace game {
namespace {

using eng::net::ColourStop;
namespace msg = race_messages;

constexpr eng::Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1};

// The static local registers the template on the first call and hands back the same one
// afterwards, so each test's SetUp can call it.
const eng::Template& extrasPlayer() {
  static const eng::Template* t = eng::TemplateCatalogue::add("ExtrasTestPlayer", [](eng::SceneObject& o) {
    o.setTag("OnlinePlayer");
    o.add<OnlinePlayerExtras>();
    o.add<eng::net::NetTransform>();
  });
  return *t;
}

/// A joined peer without an engine: applies the two client RPCs to its own list the way a
/// client's OnlinePlayerExtras does, and sends its commands on its own object.
class Joiner : public eng::net::SessionObserver {
 public:
  Joiner() : session(*this, config()) { msg::registerAll(); }
  static eng::net::SessionConfig config() {
    eng::net::SessionConfig c;
    c.matchName = "Race room";
    return c;
  }
  void objectSpawned(const eng::net::ObjectInfo& o) override { objects[o.netId] = o; }
  void objectDespawned(const eng::net::ObjectInfo& o) override { objects.erase(o.netId); }
  // A single point is appended, while a full list replaces what was there. The count of full lists
  // lets a test wait for one to arrive even when it is empty or changes nothing.
  void callReceived(const eng::net::ObjectInfo&, const eng::net::Call& c, eng::net::ConnId) override {
    if (c.decl->id == msg::RpcBC.id)
      eng::net::invokeWith(msg::RpcBC, c, [&](const ColourStop& b) { list.push_back(b); });
    if (c.decl->id == msg::RpcSetAllBchange.id) {
      eng::net::invokeWith(msg::RpcSetAllBchange, c, [&](const std::vector<ColourStop>& all) { list = all; });
      ++fullLists;
    }
  }
  // Returns 0 until the host's spawn of this peer's player has arrived, so the tests wait for
  // another value before they send a command on it.
  std::uint32_t own() const {
    for (const auto& [id, o] : objects)
      if (o.owner == session.localConnection()) return id;
    return 0;
  }

  eng::net::Session session;
  std::map<std::uint32_t, eng::net::ObjectInfo> objects;
  std::vector<ColourStop> list;
  int fullLists = 0;
};

// A host with an engine and up to two joiners, all on one thread and talking over loopback.
// Nothing moves unless run() steps the engine and polls both joiners.
struct RaceRoom : ::testing::Test {
  eng::LogCapture log;
  eng::Engine engine;
  eng::net::SessionManager* mgr = nullptr;
  Joiner a, b;

  void SetUp() override {
    // The host finds its player template by name, so it must be registered before startHost.
    extrasPlayer();
    // The list of points is static; one left by an earlier test would add to the counts checked
    // here.
    BackgroundChangerOnline::resetList();
    auto& lobby = engine.create("Lobby");
    mgr = &lobby.add<eng::net::SessionManager>();
    engine.activate(lobby);
    mgr->matchName = "Race room";
    mgr->playerTemplate = "ExtrasTestPlayer";
    mgr->bindAddress = "127.0.0.1";
    // Port 0 lets the system pick a free one, which the joiners then read from the manager.
    ASSERT_TRUE(mgr->startHost(0));
  }
  void TearDown() override {
    mgr->stopHost();
    BackgroundChangerOnline::resetList();
  }
  // Steps everything until the condition holds or the real time is up. Each pass is 1/60 s of game
  // time but sleeps for only about a millisecond, so game time may run ahead of the clock. The
  // condition is tried once more after the deadline.
  bool run(const std::function<bool()>& done, double seconds = 3) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      engine.step(1.0f / 60);
      a.session.poll();
      b.session.poll();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }
  // The host's engine also has a copy of each joiner's player under the same tag, so ownership
  // picks out its own. The lookup after the failure is there because a reference must be returned.
  OnlinePlayerExtras& hostExtras() {
    for (auto* o : engine.findAllWithTag("OnlinePlayer"))
      if (o->get<eng::net::NetObject>()->isOwner()) return *o->get<OnlinePlayerExtras>();
    ADD_FAILURE() << "no host player";
    return *engine.findWithTag("OnlinePlayer")->get<OnlinePlayerExtras>();
  }
  // Turns the host's points into the form the joiners keep, so that both lists can be compared
  // directly.
  static std::vector<ColourStop> wire(const std::vector<BChangePoint>& l) {
    std::vector<ColourStop> w;
    for (const auto& p : l) w.push_back(p.toWire());
    return w;
  }
};

TEST_F(RaceRoom, TheHostsPointsReachEveryoneAndTheHostHoldsEachTwice) {
  ASSERT_TRUE(a.session.join("127.0.0.1", mgr->port()));
  ASSERT_TRUE(run([&] { return a.own() != 0; }));
  auto& host = hostExtras();
  // The course starts at most one zone per floor piece, so points come frames apart.
  host.addBackgroundChange({40, kRed});
  ASSERT_TRUE(run([&] { return a.list.size() == 1; }));
  host.addBackgroundChange({90, kGreen});
  ASSERT_TRUE(run([&] { return a.list.size() == 2; }));
  EXPECT_EQ(a.list, (std::vector<ColourStop>{{40, kRed}, {90, kGreen}}));
  // The host's list has both points twice, while the joiner, which appends one per message, has
  // them once.
  EXPECT_EQ(BackgroundChangerOnline::bchanges,
            (std::vector<BChangePoint>{{40, kRed}, {40, kRed}, {90, kGreen}, {90, kGreen}}));
  EXPECT_EQ(log.count("addin"), 2);
}

TEST_F(RaceRoom, ALateJoinersListEqualsTheHostsAndEveryPeerGetsItAgain) {
  ASSERT_TRUE(a.session.join("127.0.0.1", mgr->port()));
  ASSERT_TRUE(run([&] { return a.own() != 0; }));
  auto& host = hostExtras();
  host.addBackgroundChange({40, kRed});
  host.addBackgroundChange({90, kGreen});
  host.addBackgroundChange({150, kBlue});
  ASSERT_TRUE(run([&] { return a.list.size() == 3; }));
  // A place other than the start, so that a reset by the full list would show.
  BackgroundChangerOnline::currentInd = 2;

  // The newcomer asks once it owns its object; the answer goes to every client.
  log.clear();
  ASSERT_TRUE(b.session.join("127.0.0.1", mgr->port()));
  ASSERT_TRUE(run([&] { return b.own() != 0; }));
  ASSERT_TRUE(b.session.sendCommand(b.own(), msg::CmdSetAllBchange));
  // Waits on both counts, because the joiner that did not ask is sent the list as well.
  ASSERT_TRUE(run([&] { return b.fullLists == 1 && a.fullLists == 1; }));
  // Three points held twice make six. Until now the first joiner had three, so its list must be
  // replaced, not added to.
  const auto hosts = wire(BackgroundChangerOnline::bchanges);
  EXPECT_EQ(hosts.size(), 6u);  // duplicates included
  EXPECT_EQ(b.list, hosts);
  EXPECT_EQ(a.list, hosts);
  // The host's own client took the same list, and no changer lost its place.
  EXPECT_EQ(log.count("Signal from server - updating bchange_s. should run for each player connect"), 1);
  EXPECT_EQ(BackgroundChangerOnline::currentInd, 2);
}

TEST_F(RaceRoom, AnEmptyListIsSentAsAnEmptyArray) {
  ASSERT_TRUE(a.session.join("127.0.0.1", mgr->port()));
  ASSERT_TRUE(run([&] { return a.own() != 0; }));
  // A leftover point: the list would otherwise be empty from the start, and the check below would
  // pass without the message clearing anything.
  a.list = {{1, kRed}};
  ASSERT_TRUE(a.session.sendCommand(a.own(), msg::CmdSetAllBchange));
  ASSERT_TRUE(run([&] { return a.fullLists == 1; }));
  EXPECT_TRUE(a.list.empty());
}

TEST(OnlinePlayerExtras, AFullListReplacesTheOldAndKeepsTheChangersIndex) {
  std::vector<BChangePoint> mine{{10, kRed}};
  OnlinePlayerExtras x;
  // Points the object at a local list, so no network or shared list is needed. The changer's index
  // is still static, hence the reset at the end.
  x.bchanges = &mine;
  BackgroundChangerOnline::currentInd = 1;
  x.onRpcSetAllBchange({{10, kRed}, {10, kRed}, {70, kBlue}});
  EXPECT_EQ(mine, (std::vector<BChangePoint>{{10, kRed}, {10, kRed}, {70, kBlue}}));
  EXPECT_EQ(BackgroundChangerOnline::currentInd, 1);
  // A single point after a full list goes on the end of it.
  x.onRpcBC({120, kGreen});
  EXPECT_EQ(mine.back(), (BChangePoint{120, kGreen}));
  BackgroundChangerOnline::resetList();
}

// Each point's x is its own index, so a last x of size - 1 shows that the cut took points from the
// end and left the rest in order.
TEST(OnlinePlayerExtras, AListLongerThanOneArrayKeepsItsFirstPoints) {
  std::vector<BChangePoint> mine;
  for (int i = 0; i < 1000; ++i) mine.push_back({static_cast<float>(i), kRed});
  OnlinePlayerExtras x;
  x.bchanges = &mine;
  const auto w = x.wireList();
  ASSERT_EQ(w.size(), eng::net::Limits{}.maxArrayCount);
  EXPECT_EQ(w.front().x, 0);
  EXPECT_EQ(w.back().x, static_cast<float>(w.size() - 1));
}

}  // namespace
}  // namespace game
