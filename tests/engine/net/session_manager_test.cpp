#include "engine/net/session_manager.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/net/net_transform.h"
#include "net_fixture.h"

namespace nettest {
namespace {

/// Every line a TestScript of this process heard, kept when its object goes: a peer that leaves
/// takes its player object on every other peer with it, possibly in the frame its last message
/// arrived.
std::vector<std::string>& heardInProcess() {
  static std::vector<std::string> lines;
  return lines;
}

/// A networked component handling the test messages the way the game's player script does.
class TestScript : public NetBehaviour {
 public:
  TestScript() : NetBehaviour("TestScript") {
    handle(CmdSay, [this](const std::string& s, int i) {
      hear("cmd " + s + " " + std::to_string(i) + " from " + std::to_string(caller()));
      sendRpc(RpcSay, s, i);
    });
    handle(RpcSay, [this](const std::string& s, int i) { hear("rpc " + s + " " + std::to_string(i)); });
  }
  void created() override { createdAsServer = isServer(); }
  void startAuthority() override {
    ++authorityCalls;
    startedBeforeAuthority = started();
  }
  std::vector<std::string> heard;
  bool createdAsServer = false, startedBeforeAuthority = false;
  int authorityCalls = 0;

 private:
  void hear(const std::string& line) {
    heard.push_back(line);
    heardInProcess().push_back(line);
  }
};

const eng::Template& playerTemplate() {
  static const eng::Template* t = eng::TemplateCatalogue::add("NetTestPlayer", [](eng::SceneObject& o) {
    o.setTag("OnlinePlayer");
    o.add<TestScript>();
    o.add<NetTransform>();
  });
  return *t;
}

class EngineHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    playerTemplate();
    eng::SceneObject& lobby = engine.create("Lobby");
    mgr = &lobby.add<SessionManager>();
    engine.activate(lobby);
    mgr->matchName = "Engine room";
    mgr->playerTemplate = "NetTestPlayer";
    mgr->bindAddress = "127.0.0.1";
    mgr->onEvent = [this](const SessionEventInfo& e) { events.push_back(e.what); };
    ASSERT_TRUE(mgr->startHost(0));
  }
  /// Steps the engine (which polls the host's session) and services the fake clients.
  bool run(const std::function<bool()>& done, double seconds = 3) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      engine.step(1.0f / 60);
      for (auto* p : clients) p->session.poll();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }
  std::vector<eng::SceneObject*> players() { return engine.findAllWithTag("OnlinePlayer"); }
  TestScript* scriptOf(std::uint32_t netId) {
    eng::SceneObject* o = mgr->objectOf(netId);
    return o ? o->get<TestScript>() : nullptr;
  }

  eng::LogCapture log;
  std::vector<SessionEvent> events;
  eng::Engine engine;
  SessionManager* mgr = nullptr;
  FakePeer a, b;
  std::vector<FakePeer*> clients{&a, &b};
};

TEST_F(EngineHostTest, PlayersAreSpawnedFromTheTemplateAndTheOwnerGetsAuthorityOnce) {
  ASSERT_EQ(events, std::vector<SessionEvent>{SessionEvent::HostStarted});
  ASSERT_EQ(players().size(), 1u);
  eng::SceneObject* mine = players()[0];
  auto* net = mine->get<NetObject>();
  ASSERT_NE(net, nullptr);
  EXPECT_TRUE(net->isServer() && net->isClient() && net->isOwner());
  auto* script = mine->get<TestScript>();
  EXPECT_TRUE(script->createdAsServer);
  EXPECT_EQ(script->authorityCalls, 1);
  EXPECT_FALSE(script->startedBeforeAuthority);

  ASSERT_TRUE(a.session.join("127.0.0.1", mgr->port()));
  ASSERT_TRUE(b.session.join("127.0.0.1", mgr->port()));
  ASSERT_TRUE(run([&] { return players().size() == 3 && a.objects.size() == 3 && b.objects.size() == 3; }));
  EXPECT_EQ(mgr->connectionCount(), 3);
  for (auto* o : players()) {
    if (o == mine) continue;
    EXPECT_FALSE(o->get<NetObject>()->isOwner());
    EXPECT_EQ(o->get<TestScript>()->authorityCalls, 0);
  }
  EXPECT_EQ(a.objects.begin()->second.templateId, playerTemplate().id);
}

TEST_F(EngineHostTest, CommandsRunOnTheServerCopyAndRpcsOnEveryClient) {
  ASSERT_TRUE(a.session.join("127.0.0.1", mgr->port()));
  ASSERT_TRUE(b.session.join("127.0.0.1", mgr->port()));
  ASSERT_TRUE(run([&] { return a.own() && b.objects.size() == 3; }));
  a.relay = b.relay = false;
  ASSERT_TRUE(a.session.sendCommand(a.own(), CmdSay, std::string("go"), 2));
  const std::string rpc = "RpcSay on " + std::to_string(a.own()) + " from 0: go 2";
  ASSERT_TRUE(run([&] { return a.count(rpc) && b.count(rpc) && scriptOf(a.own())->heard.size() == 2; }));
  EXPECT_EQ(
      scriptOf(a.own())->heard,
      (std::vector<std::string>{"cmd go 2 from " + std::to_string(a.session.localConnection()), "rpc go 2"}));
}

TEST_F(EngineHostTest, ALeavingClientsObjectIsDestroyedAndStoppingRemovesEverything) {
  ASSERT_TRUE(a.session.join("127.0.0.1", mgr->port()));
  // The host makes the player before its owner hears of it.
  ASSERT_TRUE(run([&] { return players().size() == 2 && a.own(); }));
  eng::ObjRef theirs = mgr->objectOf(a.own())->ref();
  a.session.disconnect();
  ASSERT_TRUE(run([&] { return !theirs; }));
  EXPECT_EQ(players().size(), 1u);

  ASSERT_TRUE(b.session.join("127.0.0.1", mgr->port()));
  ASSERT_TRUE(run([&] { return players().size() == 2; }));
  mgr->stopHost();
  ASSERT_TRUE(run([&] { return players().empty() && !b.session.active(); }));
  EXPECT_EQ(b.events.back().reason, CloseReason::HostStopped);
  EXPECT_FALSE(mgr->isServer());
}

TEST_F(EngineHostTest, SendingFromACopyWithoutThatRoleLogsTheGuard) {
  ASSERT_TRUE(a.session.join("127.0.0.1", mgr->port()));
  ASSERT_TRUE(run([&] { return players().size() == 2; }));
  mgr->stopHost();
  engine.step(1.0f / 60);
  // A script whose session is gone has neither a server nor a client.
  eng::SceneObject& o = engine.create("Loose");
  auto& s = o.add<TestScript>();
  engine.activate(o);
  EXPECT_FALSE(s.sendRpc(RpcSay, std::string("x"), 1));
  EXPECT_FALSE(s.sendCommand(CmdSay, std::string("x"), 1));
  EXPECT_TRUE(log.has("RPC Function RpcSay called on client."));
  EXPECT_TRUE(log.has("Command function CmdSay called on server."));
}

/// The engine as a client: a fake host spawns the engine's template by id.
TEST(EngineClient, ItsOwnObjectHasAuthorityAndRemoteOnesFollowSmoothly) {
  playerTemplate();
  eng::LogCapture log;
  eng::Engine engine;
  SessionConfig cfg = FakePeer::defaultConfig();
  cfg.playerTemplate = playerTemplate().id;
  FakePeer host(cfg);
  ASSERT_TRUE(host.session.host("127.0.0.1", 0));
  eng::SceneObject& lobby = engine.create("Lobby");
  auto& mgr = lobby.add<SessionManager>();
  engine.activate(lobby);
  ASSERT_TRUE(mgr.startClient("127.0.0.1", host.session.port()));
  auto step = [&] {
    engine.step(1.0f / 60);
    host.session.poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
  };
  for (int i = 0; i < 300 && engine.findAllWithTag("OnlinePlayer").size() < 2; ++i) step();
  ASSERT_EQ(engine.findAllWithTag("OnlinePlayer").size(), 2u);
  eng::SceneObject* hostsEgg = mgr.objectOf(host.own());
  ASSERT_NE(hostsEgg, nullptr);
  EXPECT_FALSE(hostsEgg->get<NetObject>()->isOwner());
  EXPECT_FALSE(hostsEgg->get<NetObject>()->isServer());

  // This client's own egg: authority once, its command reaches the host, the host's RPC its script.
  eng::SceneObject* mine = nullptr;
  for (auto* o : engine.findAllWithTag("OnlinePlayer"))
    if (o != hostsEgg) mine = o;
  ASSERT_NE(mine, nullptr);
  auto* script = mine->get<TestScript>();
  EXPECT_TRUE(mine->get<NetObject>()->isOwner());
  EXPECT_EQ(script->authorityCalls, 1);
  EXPECT_FALSE(script->createdAsServer);
  ASSERT_TRUE(script->sendCommand(CmdSay, std::string("up"), 4));
  for (int i = 0; i < 200 && script->heard.empty(); ++i) step();
  EXPECT_EQ(script->heard, std::vector<std::string>{"rpc up 4"});  // relayed by the fake host
  EXPECT_EQ(host.count("CmdSay on " + std::to_string(mine->get<NetObject>()->netId()) + " from " +
                       std::to_string(mgr.session()->localConnection()) + ": up 4"),
            1);
  EXPECT_FALSE(script->sendRpc(RpcSay, std::string("no"), 1));
  EXPECT_TRUE(log.has("RPC Function RpcSay called on client."));

  // The host's egg moves right at 10 units/s; the client shows it moving forward, never backwards.
  float last = -1e9f, x = 0;
  int backwards = 0;
  for (int i = 0; i < 90; ++i) {
    x += 10.0f / 60;
    host.session.setTransform(host.own(), {x, 0}, 0);
    step();
    const float shown = hostsEgg->position().x;
    if (i > 30 && shown < last - 1e-4f) ++backwards;
    last = shown;
  }
  EXPECT_GT(last, 5.0f);
  EXPECT_LT(last, x);  // shown a little in the past
  EXPECT_EQ(backwards, 0);
}

}  // namespace
}  // namespace nettest

namespace nettest {
namespace {

/// One peer of the multi-process room: an engine with a lobby carrying the session manager, stepped
/// in real time until `done` holds (or 15 s pass). Returns whether it held.
bool runPeer(const std::function<void(SessionManager&)>& begin,
             const std::function<bool(eng::Engine&, SessionManager&)>& done) {
  playerTemplate();
  heardInProcess().clear();  // a forked peer starts with what the tests before it heard
  eng::Engine engine;
  eng::SceneObject& lobby = engine.create("Lobby");
  auto& mgr = lobby.add<SessionManager>();
  mgr.playerTemplate = "NetTestPlayer";
  mgr.bindAddress = "127.0.0.1";
  engine.activate(lobby);
  begin(mgr);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (std::chrono::steady_clock::now() < end) {
    engine.step(1.0f / 60);
    if (done(engine, mgr)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

bool hasLine(const std::vector<std::string>& v, const std::string& prefix) {
  return std::any_of(v.begin(), v.end(), [&](const std::string& s) { return s.rfind(prefix, 0) == 0; });
}

/// Host and two clients in three processes: objects on every peer, commands to the host, RPCs to
/// every client, a client that leaves, the host's stop reaching the other client. The host stops
/// only once the staying client said it heard both RPCs: a goodbye that arrives together with
/// messages not yet handed out drops them.
TEST(MultiProcess, HostAndTwoClientsShareARoomUntilTheHostStops) {
  int portPipe[2];
  ASSERT_EQ(pipe(portPipe), 0);
  std::fflush(nullptr);
  auto child = [](const std::function<bool()>& body) {
    const pid_t pid = fork();
    if (pid == 0) {
      alarm(30);  // never outlive the test
      eng::setConsoleLog(false);
      _exit(body() ? 0 : 1);
    }
    return pid;
  };
  const pid_t host = child([&] {
    bool stopped = false, bothHeard = false;
    return runPeer(
        [&](SessionManager& m) {
          m.startHost(0);
          const std::uint16_t port = m.port();
          for (int i = 0; i < 2; ++i) (void)!write(portPipe[1], &port, sizeof port);
        },
        [&](eng::Engine& e, SessionManager& m) {
          // Both clients' commands arrived, the staying client heard both RPCs, the other one left:
          // stop hosting.
          const auto& heard = heardInProcess();
          bothHeard = std::count_if(heard.begin(), heard.end(),
                                    [](const std::string& s) { return s.rfind("cmd hello", 0) == 0; }) == 2;
          if (!stopped && bothHeard && hasLine(heard, "cmd heard 2") && m.connectionCount() == 2) {
            m.stopHost();
            stopped = true;
          }
          return stopped && e.findAllWithTag("OnlinePlayer").empty();
        });
  });
  auto client = [&](bool leaves) {
    return child([&, leaves] {
      std::uint16_t port = 0;
      if (read(portPipe[0], &port, sizeof port) != sizeof port) return false;
      bool sent = false, hostStopped = false, left = false, both = false, told = false;
      const bool ok = runPeer(
          [&](SessionManager& m) {
            m.onEvent = [&](const SessionEventInfo& ev) {
              hostStopped = hostStopped ||
                            (ev.what == SessionEvent::Disconnected && ev.reason == CloseReason::HostStopped);
            };
            m.startClient("127.0.0.1", port);
          },
          [&](eng::Engine& e, SessionManager& m) {
            auto players = e.findAllWithTag("OnlinePlayer");
            auto say = [&](const char* what) {
              for (auto* o : players)
                if (o->get<NetObject>()->isOwner())
                  return o->get<TestScript>()->sendCommand(CmdSay, std::string(what), leaves ? 1 : 2);
              return false;
            };
            if (!sent && players.size() == 3) sent = say("hello");
            // Each client hears both RPCs (its own and the other's, relayed by the host).
            const auto& heard = heardInProcess();
            both = hasLine(heard, "rpc hello 1") && hasLine(heard, "rpc hello 2");
            if (leaves && both && !left) {
              m.stopClient();
              left = true;
            }
            if (!leaves && both && !told) told = say("heard");
            return leaves ? left && players.empty() : both && hostStopped && players.empty();
          });
      return ok;
    });
  };
  const pid_t a = client(false), b = client(true);
  std::string failed;
  const char* names[] = {"host", "client a", "client b (leaves)"};
  int i = 0;
  for (pid_t p : {host, a, b}) {
    int status = 0;
    waitpid(p, &status, 0);
    if (!(WIFEXITED(status) && WEXITSTATUS(status) == 0)) failed += std::string(names[i]) + " ";
    ++i;
  }
  close(portPipe[0]);
  close(portPipe[1]);
  EXPECT_EQ(failed, "");
}

}  // namespace
}  // namespace nettest
