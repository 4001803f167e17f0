#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/net/limits.h"
#include "engine/net/wire.h"

namespace eng::net {

/// The first byte of every packet. Calls (1, 2) are the MsgKind values.
enum class Frame : std::uint8_t {
  Command = 1,
  ClientRpc = 2,
  Hello = 16,       // client -> server, first packet of a connection
  Welcome = 17,     // server -> client: accepted, with the client's connection id
  Spawn = 20,       // server -> client: an object exists
  Despawn = 21,     // server -> client: an object is gone
  Transforms = 30,  // owner -> server and server -> others, channel 1
};

/// ENet channels: calls, handshake and objects reliable and in order; transforms unreliable and
/// sequenced (a late sample is dropped, never delivered after a newer one).
inline constexpr std::uint8_t kReliableChannel = 0;
inline constexpr std::uint8_t kTransformChannel = 1;
inline constexpr std::uint8_t kChannelCount = 2;

/// Datagrams on a host's port that start with these bytes are out-of-band (reachability checks by a
/// matchmaking service, for example) and never reach ENet. At most kMaxOutOfBand bytes follow.
inline constexpr std::uint8_t kOutOfBandPrefix[8] = {0xFF, 0xFF, 0xFF, 0xFF, 'T', 'D', 'O', 'B'};
inline constexpr std::size_t kMaxOutOfBand = 512;

inline constexpr std::uint32_t kProtocolMagic = 0x54444E31;  // "TDN1"
inline constexpr std::uint16_t kProtocolVersion = 2;

/// Why a connection was closed (ENet's disconnect data).
enum class CloseReason : std::uint32_t {
  None = 0,
  Leaving = 1,       // the client disconnected
  HostStopped = 2,   // the host stopped hosting
  RoomFull = 3,      // the match size is reached
  BadHandshake = 4,  // wrong magic or protocol version, or no hello in time
  TooManyFromAddress = 5,
  Misbehaving = 6,  // a stream of malformed or excess messages
};

const char* closeReasonText(CloseReason r);

struct Hello {
  std::uint32_t magic = kProtocolMagic;
  std::uint16_t version = kProtocolVersion;
};

struct Welcome {
  std::uint32_t connectionId = 0;
  std::uint32_t matchSize = 0;
  std::string matchName;
};

struct SpawnInfo {
  std::uint32_t netId = 0;
  std::uint32_t templateId = 0;
  std::uint32_t owner = 0;
  Vec2 position{};
  float rotation = 0;
};

/// One object's transform in a Transforms frame (position to 1/100 unit, rotation to 0.0055
/// degree). `epoch` changes (mod 4) on every teleport, so a
/// receiver snaps instead of gliding; `ageMs` is how long before the frame's stamp it was taken.
struct TransformEntry {
  std::uint32_t netId = 0;
  std::uint8_t epoch = 0;
  std::uint8_t ageMs = 0;
  Vec2 position{};
  float rotation = 0;
};

/// Network ids fit 30 bits: a transform entry shares its packed number with the epoch.
inline constexpr std::uint32_t kMaxNetId = (1u << 30) - 1;

void writeHello(std::vector<std::uint8_t>& out, const Hello& h);
void writeWelcome(std::vector<std::uint8_t>& out, const Welcome& w);
void writeSpawn(std::vector<std::uint8_t>& out, const SpawnInfo& s);
void writeDespawn(std::vector<std::uint8_t>& out, std::uint32_t netId);
/// Frame, stamp (milliseconds of the sender's clock, 16 bits), count, entries.
void writeTransforms(std::vector<std::uint8_t>& out, std::uint16_t stampMs,
                     const std::vector<TransformEntry>& entries);
/// writeTransforms in two parts, for a sender that puts the same entry in several frames: the
/// frame's head (frame, stamp, count; `out` is replaced), and one entry appended to `out`.
void writeTransformsHead(std::vector<std::uint8_t>& out, std::uint16_t stampMs, std::size_t count);
void writeTransformEntry(std::vector<std::uint8_t>& out, const TransformEntry& e);

/// Each reader takes the whole packet (frame byte included) and returns false for anything that does
/// not fit exactly.
bool readHello(const std::uint8_t* p, std::size_t n, Hello& out);
bool readWelcome(const std::uint8_t* p, std::size_t n, const Limits& lim, Welcome& out);
bool readSpawn(const std::uint8_t* p, std::size_t n, SpawnInfo& out);
bool readDespawn(const std::uint8_t* p, std::size_t n, std::uint32_t& netId);
bool readTransforms(const std::uint8_t* p, std::size_t n, std::size_t maxEntries, std::uint16_t& stampMs,
                    std::vector<TransformEntry>& out);

/// Transform coordinates travel in hundredths of a unit, zigzag-packed (2 to 3 bytes on a course).
inline constexpr double kCoordinateSteps = 100;
std::uint32_t packCoordinate(float v);
float unpackCoordinate(std::uint32_t v);

/// Rotation in degrees to and from 16 bits (about 0.0055 degree steps).
std::int16_t packRotation(float degrees);
float unpackRotation(std::int16_t v);

}  // namespace eng::net
