/*
 * Answers role and authority questions for networked objects, blocks calls this peer may not send,
 * and hands decoded calls to their handlers. A component asks its NetObject, which reaches the
 * session through its manager, so a missing link at either step gives false or null.
 */
#include "engine/net/net_object.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/net/session_manager.h"

namespace eng::net {

void logSendGuard(MsgKind kind, std::string_view name) {
  if (kind == MsgKind::ClientRpc)
    logf("RPC Function {} called on client.", name);
  else
    logf("Command function {} called on server.", name);
}

Session* NetObject::session() const { return manager_ ? manager_->session() : nullptr; }

bool NetObject::isServer() const {
  Session* s = session();
  return s && s->isServer();
}

bool NetObject::isClient() const {
  Session* s = session();
  return s && s->isClient();
}

bool NetObject::isOwner() const {
  Session* s = session();
  return s && s->hasAuthority(netId_);
}

NetBehaviour::NetBehaviour(std::string_view className) : className_(className) {
  MessageTable::global().registerClass(className_, 0);
}

bool NetBehaviour::isServer() const {
  NetObject* n = netObject();
  return n && n->isServer();
}

bool NetBehaviour::isClient() const {
  NetObject* n = netObject();
  return n && n->isClient();
}

bool NetBehaviour::isOwner() const {
  NetObject* n = netObject();
  return n && n->isOwner();
}

Session* NetBehaviour::sessionFor(MsgKind kind, std::string_view name) const {
  NetObject* n = netObject();
  Session* s = n ? n->session() : nullptr;
  // A host passes both tests, being server and client at once. A null return stops sendCommand and
  // sendRpc before they use netObject().
  const bool ok = s && (kind == MsgKind::ClientRpc ? s->isServer() : s->isClient());
  if (!ok) {
    logSendGuard(kind, name);
    return nullptr;
  }
  return s;
}

bool NetBehaviour::receive(const Call& c, ConnId from) {
  for (auto& [id, f] : handlers_)
    if (id == c.decl->id) {
      // Set before the handler runs so that caller() works inside it. The first handler registered
      // under an id wins.
      caller_ = from;
      f(c);
      return true;
    }
  return false;
}

}  // namespace eng::net
