/*
 * Turns handshake, spawn, despawn and transform packets into bytes and back. Writers clear the
 * buffer, put the frame byte first and append fields in a fixed order; readers check that byte,
 * take the fields in the same order and accept the packet only if it ends exactly there. A change
 * to one side's order or width needs the same change on the other. Rotations and coordinates in
 * transforms are rounded to fixed steps, while spawns carry full floats.
 */
#include "engine/net/protocol.h"

#include <algorithm>
#include <cmath>

namespace eng::net {

const char* closeReasonText(CloseReason r) {
  switch (r) {
    case CloseReason::None:
      return "connection lost";
    case CloseReason::Leaving:
      return "left";
    case CloseReason::HostStopped:
      return "host stopped";
    case CloseReason::RoomFull:
      return "room full";
    case CloseReason::BadHandshake:
      return "bad handshake";
    case CloseReason::TooManyFromAddress:
      return "too many connections from one address";
    case CloseReason::Misbehaving:
      return "too many bad messages";
  }
  // Reached by a number that matches no enumerator.
  return "unknown";
}

namespace {
void begin(std::vector<std::uint8_t>& out, Frame f) {
  out.clear();
  out.push_back(static_cast<std::uint8_t>(f));
}
bool frameIs(WireReader& r, Frame f) { return r.u8() == static_cast<std::uint8_t>(f) && r.ok(); }
}  // namespace

void writeHello(std::vector<std::uint8_t>& out, const Hello& h) {
  begin(out, Frame::Hello);
  WireWriter w(out);
  w.u32(h.magic);
  w.u16(h.version);
}

void writeWelcome(std::vector<std::uint8_t>& out, const Welcome& wl) {
  begin(out, Frame::Welcome);
  WireWriter w(out);
  w.packed(wl.connectionId);
  w.packed(wl.matchSize);
  w.string(wl.matchName);
}

void writeSpawn(std::vector<std::uint8_t>& out, const SpawnInfo& s) {
  begin(out, Frame::Spawn);
  WireWriter w(out);
  w.packed(s.netId);
  w.packed(s.templateId);
  w.packed(s.owner);
  w.f32(s.position.x);
  w.f32(s.position.y);
  w.f32(s.rotation);
}

void writeDespawn(std::vector<std::uint8_t>& out, std::uint32_t netId) {
  begin(out, Frame::Despawn);
  WireWriter(out).packed(netId);
}

// The count must equal the number of entries appended afterwards, because readTransforms refuses a
// packet with bytes missing or left over.
void writeTransformsHead(std::vector<std::uint8_t>& out, std::uint16_t stampMs, std::size_t count) {
  begin(out, Frame::Transforms);
  WireWriter w(out);
  w.u16(stampMs);
  w.packed(static_cast<std::uint32_t>(count));
}

void writeTransformEntry(std::vector<std::uint8_t>& out, const TransformEntry& e) {
  WireWriter w(out);
  // Id 5 with epoch 2 packs to 22, and the reader gets back 22 >> 2 = 5 and 22 & 3 = 2. Ids above
  // kMaxNetId would lose their top bits in the shift.
  w.packed((e.netId << 2) | (e.epoch & 3u));
  w.u8(e.ageMs);
  w.packed(packCoordinate(e.position.x));
  w.packed(packCoordinate(e.position.y));
  w.u16(static_cast<std::uint16_t>(packRotation(e.rotation)));
}

void writeTransforms(std::vector<std::uint8_t>& out, std::uint16_t stampMs,
                     const std::vector<TransformEntry>& entries) {
  writeTransformsHead(out, stampMs, entries.size());
  for (const auto& e : entries) writeTransformEntry(out, e);
}

// Checks the shape only: magic and version are handed back for the caller to compare. Fields are
// filled before the final check, so `out` may be partly written when this returns false, as in the
// other single-record readers.
bool readHello(const std::uint8_t* p, std::size_t n, Hello& out) {
  WireReader r(p, n);
  if (!frameIs(r, Frame::Hello)) return false;
  out.magic = r.u32();
  out.version = r.u16();
  return r.finished();
}

bool readWelcome(const std::uint8_t* p, std::size_t n, const Limits& lim, Welcome& out) {
  WireReader r(p, n);
  if (!frameIs(r, Frame::Welcome)) return false;
  out.connectionId = r.packed();
  out.matchSize = r.packed();
  out.matchName = r.string(lim.maxStringBytes);
  return r.finished();
}

bool readSpawn(const std::uint8_t* p, std::size_t n, SpawnInfo& out) {
  WireReader r(p, n);
  if (!frameIs(r, Frame::Spawn)) return false;
  out.netId = r.packed();
  out.templateId = r.packed();
  out.owner = r.packed();
  out.position.x = r.f32();
  out.position.y = r.f32();
  out.rotation = r.f32();
  // Id 0 is refused, as are ids too large to share a transform key with the epoch.
  return r.finished() && out.netId != 0 && out.netId <= kMaxNetId;
}

bool readDespawn(const std::uint8_t* p, std::size_t n, std::uint32_t& netId) {
  WireReader r(p, n);
  if (!frameIs(r, Frame::Despawn)) return false;
  netId = r.packed();
  return r.finished();
}

bool readTransforms(const std::uint8_t* p, std::size_t n, std::size_t maxEntries, std::uint16_t& stampMs,
                    std::vector<TransformEntry>& out) {
  out.clear();
  WireReader r(p, n);
  if (!frameIs(r, Frame::Transforms)) return false;
  stampMs = r.u16();
  // The 6 bytes are one each for key, age, x and y at their shortest, plus two for rotation. With
  // 20 bytes left, a count of 4 is refused because 20 / 6 gives 3.
  const std::uint32_t count = r.packed();
  // Every entry takes at least 6 bytes: refuse counts the packet cannot hold before reserving.
  if (r.failed() || count > maxEntries || count > r.remaining() / 6) return false;
  out.resize(count);
  for (auto& e : out) {
    const std::uint32_t key = r.packed();
    e.netId = key >> 2;
    e.epoch = static_cast<std::uint8_t>(key & 3u);
    e.ageMs = r.u8();
    e.position.x = unpackCoordinate(r.packed());
    e.position.y = unpackCoordinate(r.packed());
    e.rotation = unpackRotation(static_cast<std::int16_t>(r.u16()));
  }
  // Entries decoded from a packet of the wrong length are discarded together, though stampMs has
  // already been set.
  if (!r.finished()) {
    out.clear();
    return false;
  }
  return true;
}

std::int16_t packRotation(float degrees) {
  float d = shortTurn(degrees);  // [-180, 180]
  long v = std::lround(d * (32768.0f / 180.0f));
  // A turn of 180 degrees scales to 32768, one more than 16 bits can hold; it wraps to -32768,
  // which unpacks to -180, the same heading. 90 degrees gives 16384.
  if (v > 32767) v -= 65536;
  if (v < -32768) v = -32768;
  return static_cast<std::int16_t>(v);
}

float unpackRotation(std::int16_t v) { return static_cast<float>(v) * (180.0f / 32768.0f); }

std::uint32_t packCoordinate(float v) {
  // Clamped while still a double, since converting an out-of-range value to int32 is undefined.
  const double q =
      std::clamp(std::round(static_cast<double>(v) * kCoordinateSteps), -2147483648.0, 2147483647.0);
  const auto i = static_cast<std::int32_t>(q);
  // The sign moves to the lowest bit: 1.25 becomes 125 and then 250, while -1.25 becomes -125 and
  // then 249.
  return (static_cast<std::uint32_t>(i) << 1) ^ static_cast<std::uint32_t>(i >> 31);  // zigzag: small first
}

float unpackCoordinate(std::uint32_t v) {
  // The low bit expands to a mask of all zeros or all ones. For 249, 124 xor all ones is -125,
  // which gives -1.25.
  const auto i = static_cast<std::int32_t>((v >> 1) ^ (~(v & 1) + 1));
  return static_cast<float>(i / kCoordinateSteps);
}

}  // namespace eng::net
