#include "engine/net/net_transform.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/net/net_object.h"

namespace eng::net {

void NetTransform::teleport() {
  NetObject* n = object().get<NetObject>();
  if (Session* s = n ? n->session() : nullptr) s->teleport(n->netId());
}

void NetTransform::receive(double sampleTime, double arrival, Vec2 position, float rotation,
                           std::uint8_t epoch) {
  buffer_.push(sampleTime, arrival, position, rotation, epoch);
}

bool NetTransform::copyThisFrame() const { return copyFrame_ == engine().time.frameCount; }

NetObject* NetTransform::net() {
  // Looked for until found: a component stays on its object for the object's life.
  if (!net_) net_ = object().get<NetObject>();
  return net_;
}

void NetTransform::update() {
  NetObject* n = net();
  Session* s = n ? n->session() : nullptr;
  if (!s || s->hasAuthority(n->netId())) return;
  copyFrame_ = engine().time.frameCount;
  Vec2 p;
  float r;
  if (buffer_.sample(s->now(), p, r)) object().setPose(p, r);
}

void NetTransform::lateUpdate() {
  // The owner reports where the object ended the frame; the session sends it at its own rate. A
  // copy found so in this frame's update() is one still (the session checks an owner's report).
  if (copyThisFrame()) return;
  NetObject* n = net();
  Session* s = n ? n->session() : nullptr;
  if (s && s->hasAuthority(n->netId())) s->setTransform(n->netId(), object().position(), object().rotation());
}

}  // namespace eng::net
