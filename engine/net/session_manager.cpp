/*
 * Wraps one network session in a scene component and mirrors the session's networked objects as
 * scene objects. A start call copies the settings into a new Session, which reports back to this
 * component; update() then has to keep polling it. The objects_ map ties net ids to scene objects:
 * objectSpawned() adds an entry, objectDespawned() removes it, and calls or transform samples for
 * an id without an entry are dropped.
 */
#include "engine/net/session_manager.h"

#include <chrono>
#include <thread>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/net/net_transform.h"

namespace eng::net {

namespace {
/// How long leaving a room (or quitting in one) may wait for the goodbyes to go out.
constexpr std::chrono::milliseconds kCloseWait{500};
}  // namespace

// The first half of the three start calls: it only builds the session, and host() or join()
// follows if this returns true. Settings changed afterwards have no effect until the next start.
bool SessionManager::begin() {
  if (session_ && session_->active()) {
    logf("A session is already running");
    return false;
  }
  SessionConfig cfg;
  cfg.matchName = matchName;
  cfg.matchSize = matchSize;
  cfg.sendRate = sendRate;
  cfg.serviceRate = serviceRate;
  cfg.networkThread = networkThread;
  cfg.limits = limits;
  cfg.playerSpawn = playerSpawn;
  if (!playerTemplate.empty()) {
    const Template* t = TemplateCatalogue::find(playerTemplate);
    if (!t) {
      logf("No template named {} to spawn players from", playerTemplate);
      return false;
    }
    cfg.playerTemplate = t->id;
  }
  // Replaces a session that has ended. The handlers below must be set before host() or join()
  // runs, because hosting reports its outcome at once.
  session_ = std::make_unique<Session>(*this, std::move(cfg));
  // Both lambdas look up the public handler when they are called, so it may be set or swapped
  // after the start. Without one, an out-of-band datagram gets an empty reply.
  session_->onOutOfBand = [this](const std::uint8_t* p, std::size_t n, const std::string& from) {
    return onOutOfBand ? onOutOfBand(p, n, from) : std::vector<std::uint8_t>{};
  };
  session_->onEvent = [this](const SessionEventInfo& e) {
    if (e.what == SessionEvent::Disconnected && printStats) printStatsNow();
    if (onEvent) onEvent(e);
  };
  return true;
}

bool SessionManager::startHost(std::uint16_t port) {
  return begin() && session_->host(bindAddress, port, true);
}

bool SessionManager::startServer(std::uint16_t port) {
  return begin() && session_->host(bindAddress, port, false);
}

bool SessionManager::startClient(const std::string& address, std::uint16_t port,
                                 const SimulatorSettings* sim) {
  return begin() && session_->join(address, port, sim);
}

void SessionManager::stopHost() {
  if (session_) {
    if (printStats) printStatsNow();
    session_->stopHost();
  }
}

void SessionManager::disconnectAllClients() {
  if (session_) session_->disconnectAllClients();
}

// Does nothing on a server, so a host cannot drop its own local client this way.
void SessionManager::stopClient() {
  if (session_ && !session_->isServer()) session_->disconnect();
}

bool SessionManager::hasClient() const { return session_ && session_->active() && !session_->isServer(); }

SceneObject* SessionManager::spawn(const Template& t, Vec2 position, float rotation, ConnId owner) {
  if (!session_ || !session_->isServer()) {
    logf("Only the server spawns networked objects ({})", t.name);
    return nullptr;
  }
  // The session returns a net id, and the object is then looked up in objects_. The result is null
  // if objectSpawned() made no entry, for example for an unknown template.
  return objectOf(session_->spawn(t.id, owner, position, rotation));
}

void SessionManager::despawn(SceneObject& o) {
  NetObject* n = o.get<NetObject>();
  if (n && session_ && session_->isServer()) session_->despawn(n->netId());
}

SceneObject* SessionManager::objectOf(std::uint32_t netId) const {
  auto it = objects_.find(netId);
  return it == objects_.end() ? nullptr : it->second.obj.get();
}

void SessionManager::update() {
  if (!session_) return;
  session_->poll();
  // statsAt_ starts at 0, so the first pass only sets the deadline: at 3 s it becomes 13 and
  // nothing is printed; the first printout comes at 13 s or just after.
  if (printStats && session_->active() && session_->now() >= statsAt_) {
    if (statsAt_ > 0) printStatsNow();
    statsAt_ = session_->now() + 10;
  }
}

void SessionManager::printStatsNow() {
  if (!session_) return;
  for (const auto& l : session_->statsLines()) logLine(l);
}

void SessionManager::destroyed() {
  // The scene is going: nobody is left to tell, and the handlers may belong to dying objects.
  onEvent = nullptr;
  if (session_) {
    // Clearing the member alone would leave the lambda from begin() in place, which still prints
    // statistics on a disconnect.
    session_->onEvent = nullptr;
    if (session_->isServer())
      session_->stopHost();
    else
      session_->disconnect();
    // A short while for the goodbyes to follow what is still queued (the peers' acknowledgements
    // come at their own frame rate); the session's end sends whatever is left at once.
    const auto until = std::chrono::steady_clock::now() + kCloseWait;
    session_->poll();
    // Blocks the calling thread in 2 ms steps, for about kCloseWait at most, and ends early once
    // the session is no longer closing.
    while (session_->closing() && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      session_->poll();
    }
  }
  // Dropped here rather than by the destructor: objects_ is declared after session_, so it would
  // be destroyed first, while the session could still call back into it.
  session_.reset();
}

void SessionManager::objectSpawned(const ObjectInfo& info) {
  const Template* t = TemplateCatalogue::byId(info.templateId);
  if (!t) {
    logf("Networked object {} names template {}, which this build does not have", info.netId,
         info.templateId);
    return;
  }
  Engine& e = engine();
  SceneObject& root = e.create(t->name);
  root.setPosition(info.position);
  root.setRotation(info.rotation);
  NetObject& n = root.add<NetObject>();
  // The id, owner and manager are filled in before the builder runs, so the components it adds can
  // rely on them.
  n.manager_ = this;
  n.netId_ = info.netId;
  n.owner_ = info.owner;
  if (t->build) t->build(root);
  // Tracked before activation, so code that runs on activation can already find the object through
  // objectOf().
  objects_[info.netId] = Tracked{root.ref()};
  e.activate(root);
  if (session_ && session_->hasAuthority(info.netId)) {
    if (n.onAuthority) n.onAuthority();
    for (const auto& c : root.components())
      if (auto* b = dynamic_cast<NetBehaviour*>(c.get())) b->startAuthority();
  }
}

void SessionManager::objectDespawned(const ObjectInfo& info) {
  auto it = objects_.find(info.netId);
  if (it == objects_.end()) return;
  if (SceneObject* o = it->second.obj.get()) {
    // The object lives on until the end of the frame, so its NetObject is cut off from the manager
    // now. The entry goes at once, and later lookups of the id find nothing.
    if (NetObject* n = o->get<NetObject>()) n->manager_ = nullptr;
    engine().destroy(*o);
  }
  objects_.erase(it);
}

const std::vector<NetBehaviour*>* SessionManager::scriptsOf(std::uint32_t netId) {
  auto it = objects_.find(netId);
  if (it == objects_.end()) return nullptr;
  Tracked& t = it->second;
  const SceneObject* o = t.obj.get();
  if (!o) return nullptr;
  // Components are only ever added to an object (and freed with it): those added since the last
  // look are the only ones to look at.
  const auto& cs = o->components();
  // The position is kept between calls: if three components were looked at before and a fourth is
  // added, only index 3 is cast this time.
  for (; t.looked < cs.size(); ++t.looked)
    if (auto* b = dynamic_cast<NetBehaviour*>(cs[t.looked].get())) t.scripts.push_back(b);
  return &t.scripts;
}

bool SessionManager::hasScript(const ObjectInfo& info, std::string_view className) {
  if (const auto* scripts = scriptsOf(info.netId))
    for (const NetBehaviour* b : *scripts)
      if (b->className() == className) return true;
  return false;
}

void SessionManager::callReceived(const ObjectInfo& info, const Call& call, ConnId from) {
  // An object may carry several scripts of one class: a receive() that returns false passes the
  // call on to the next match, and a call that nobody takes is dropped silently.
  if (const auto* scripts = scriptsOf(info.netId))
    for (NetBehaviour* b : *scripts)
      if (b->className() == call.decl->className && b->receive(call, from)) return;
}

void SessionManager::transformReceived(const ObjectInfo& info, double sampleTime, double arrival, Vec2 pos,
                                       float rot, std::uint8_t epoch) {
  auto it = objects_.find(info.netId);
  if (it == objects_.end()) return;
  SceneObject* o = it->second.obj.get();
  if (!o) return;
  // A component stays on its object for the object's life: the one found is kept.
  NetTransform*& t = it->second.transform;
  // Only a found component is cached. An object without one is searched again for each sample, so
  // a NetTransform added later is still picked up.
  if (!t) t = o->get<NetTransform>();
  if (t) t->receive(sampleTime, arrival, pos, rot, epoch);
}

}  // namespace eng::net
