#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/net/limits.h"
#include "engine/net/wire.h"

namespace eng::net {

/// A command runs on the server's copy of an object and is sent by its owner; a client RPC runs on
/// every client's copy and is sent by the server.
enum class MsgKind : std::uint8_t { Command = 1, ClientRpc = 2 };

enum class ArgType : std::uint8_t { Int, Float, String, Stop, StopArray };

template <class T>
struct ArgTypeOf;
template <>
struct ArgTypeOf<int> {
  static constexpr ArgType value = ArgType::Int;
};
template <>
struct ArgTypeOf<float> {
  static constexpr ArgType value = ArgType::Float;
};
template <>
struct ArgTypeOf<std::string> {
  static constexpr ArgType value = ArgType::String;
};
template <>
struct ArgTypeOf<ColourStop> {
  static constexpr ArgType value = ArgType::Stop;
};
template <>
struct ArgTypeOf<std::vector<ColourStop>> {
  static constexpr ArgType value = ArgType::StopArray;
};

/// One message of a table, declared once with its argument types: the sender's encoder and the
/// receiver's validating decoder both come from this declaration.
///
///   inline constexpr eng::net::Message<std::string, int> CmdSetName{
///       3895643566u, eng::net::MsgKind::Command, "CmdSetName", "OnlinePlayerScript"};
///
/// `className` names the networked component class that handles it (the script check: a call for an
/// object without a component of that class is dropped).
template <class... A>
struct Message {
  std::uint32_t id;
  MsgKind kind;
  std::string_view name;
  std::string_view className;
  static constexpr std::array<ArgType, sizeof...(A)> argTypes{ArgTypeOf<A>::value...};
};

/// The run-time form of a message declaration, kept in the MessageTable.
struct MessageDecl {
  std::uint32_t id = 0;
  MsgKind kind = MsgKind::Command;
  std::string name;
  std::string className;
  std::vector<ArgType> args;
};

using ArgValue = std::variant<int, float, std::string, ColourStop, std::vector<ColourStop>>;

/// A decoded command or client RPC: which message, on which object, with which arguments (their
/// types already checked against the declaration).
struct Call {
  const MessageDecl* decl = nullptr;
  std::uint32_t netId = 0;
  std::vector<ArgValue> args;
};

/// Every message and every networked class peers agree on. Register them all at start-up, before a
/// session starts; ids must be distinct.
class MessageTable {
 public:
  /// The process-wide table that sessions use.
  static MessageTable& global();

  /// Registers a networked component class name with the script check, on its channel (always 0).
  void registerClass(std::string_view className, int channel = 0);
  bool hasClass(std::string_view className) const;

  /// Adds a declaration (its class is registered too). Adding the same declaration again is a no-op;
  /// a different message under a used id is a programmer's mistake (asserts).
  const MessageDecl& add(MessageDecl decl);
  template <class... A>
  const MessageDecl& add(const Message<A...>& m) {
    return add(MessageDecl{m.id, m.kind, std::string(m.name), std::string(m.className),
                           std::vector<ArgType>(m.argTypes.begin(), m.argTypes.end())});
  }
  const MessageDecl* find(std::uint32_t id) const;
  std::size_t size() const { return decls_.size(); }

 private:
  std::vector<std::unique_ptr<MessageDecl>> decls_;  // sorted by id; stable addresses
  std::vector<std::pair<std::string, int>> classes_;
};

/// Frame of a call: message kind (1 byte), identifier (4 bytes little-endian), network id (packed),
/// then the arguments in declaration order.
void writeArg(WireWriter& w, int v);
void writeArg(WireWriter& w, float v);
void writeArg(WireWriter& w, const std::string& v);
void writeArg(WireWriter& w, const ColourStop& v);
void writeArg(WireWriter& w, const std::vector<ColourStop>& v);

/// Why an encoded call would be refused by its receiver (checked before sending).
bool argFits(const Limits& lim, int);
bool argFits(const Limits& lim, float v);
bool argFits(const Limits& lim, const std::string& v);
bool argFits(const Limits& lim, const ColourStop& v);
bool argFits(const Limits& lim, const std::vector<ColourStop>& v);

/// Encodes a call into `out` (cleared first). Returns false, leaving `out` empty, when an argument
/// breaks the limits the receiver applies (over-long string, too many points, non-finite float).
template <class... A>
bool encodeCall(std::vector<std::uint8_t>& out, const Limits& lim, const Message<A...>& m,
                std::uint32_t netId, const A&... args) {
  out.clear();
  if (!(argFits(lim, args) && ...)) return false;
  WireWriter w(out);
  w.u8(static_cast<std::uint8_t>(m.kind));
  w.u32(m.id);
  w.packed(netId);
  (writeArg(w, args), ...);
  if (out.size() > lim.maxPacketBytes) {
    out.clear();
    return false;
  }
  return true;
}

/// Encodes a decoded call again (same frame form); decoding it gives the same call back.
void encodeDecoded(std::vector<std::uint8_t>& out, const Call& c);

enum class DecodeResult { Ok, Malformed, UnknownMessage, WrongKind };

/// Decodes one call frame. Reads only through a bounds-checked reader; on any failure `out` is left
/// without arguments and the frame is to be dropped whole.
DecodeResult decodeCall(const std::uint8_t* data, std::size_t size, const MessageTable& table,
                        const Limits& lim, Call& out);

/// Calls `f` with the typed arguments of a call of message `m` (the call was decoded against it).
template <class... A, class F>
void invokeWith(const Message<A...>&, const Call& c, F&& f) {
  [&]<std::size_t... I>(std::index_sequence<I...>) { f(std::get<A>(c.args[I])...); }
  (std::index_sequence_for<A...>{});
}

}  // namespace eng::net
