/*
 * Keeps the table of message declarations and converts calls to and from bytes. encodeDecoded
 * writes kind, message id, net id and then the arguments, with no argument count or types;
 * decodeCall reads the same order and takes the types from the declaration it finds by id. Both
 * ends therefore need matching declarations. The argFits overloads test single values against the
 * limits.
 */
#include "engine/net/message.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace eng::net {

// Built on first use, so static initialisers in other source files can register messages whatever
// order they run in.
MessageTable& MessageTable::global() {
  static MessageTable t;
  return t;
}

void MessageTable::registerClass(std::string_view className, int channel) {
  assert(channel == 0 && "calls travel on channel 0");
  if (!hasClass(className)) classes_.emplace_back(std::string(className), channel);
}

bool MessageTable::hasClass(std::string_view className) const {
  return std::any_of(classes_.begin(), classes_.end(), [&](const auto& c) { return c.first == className; });
}

// Inserts in id order, which the binary search in find() relies on. Adding a known id returns the
// existing entry and drops the new one. Entries are held by unique_ptr, so returned references
// stay valid when the vector grows.
const MessageDecl& MessageTable::add(MessageDecl decl) {
  registerClass(decl.className);
  auto it =
      std::lower_bound(decls_.begin(), decls_.end(), decl.id,
                       [](const std::unique_ptr<MessageDecl>& s, std::uint32_t id) { return s->id < id; });
  if (it != decls_.end() && (*it)->id == decl.id) {
    assert((*it)->name == decl.name && (*it)->kind == decl.kind && (*it)->args == decl.args &&
           "two messages share an id");
    return **it;
  }
  return **decls_.insert(it, std::make_unique<MessageDecl>(std::move(decl)));
}

const MessageDecl* MessageTable::find(std::uint32_t id) const {
  auto it =
      std::lower_bound(decls_.begin(), decls_.end(), id,
                       [](const std::unique_ptr<MessageDecl>& s, std::uint32_t v) { return s->id < v; });
  return (it != decls_.end() && (*it)->id == id) ? it->get() : nullptr;
}

// Each overload must write the form that decodeCall reads for the matching ArgType; changing one
// side alone breaks decoding.
void writeArg(WireWriter& w, int v) { w.packedInt(v); }
void writeArg(WireWriter& w, float v) { w.f32(v); }
void writeArg(WireWriter& w, const std::string& v) { w.string(v); }
void writeArg(WireWriter& w, const ColourStop& v) { w.colourStop(v); }
void writeArg(WireWriter& w, const std::vector<ColourStop>& v) { w.colourStops(v); }

namespace {
bool finite(const ColourStop& p) {
  return std::isfinite(p.x) && std::isfinite(p.colour.r) && std::isfinite(p.colour.g) &&
         std::isfinite(p.colour.b) && std::isfinite(p.colour.a);
}
}  // namespace

bool argFits(const Limits&, int) { return true; }
bool argFits(const Limits&, float v) { return std::isfinite(v); }
// The limit counts bytes, not characters: "é" takes two in UTF-8.
bool argFits(const Limits& lim, const std::string& v) {
  return v.size() <= lim.maxStringBytes && validUtf8(v);
}
bool argFits(const Limits&, const ColourStop& v) { return finite(v); }
bool argFits(const Limits& lim, const std::vector<ColourStop>& v) {
  return v.size() <= lim.maxArrayCount && std::all_of(v.begin(), v.end(), finite);
}

// Replaces the contents of `out`. `c.decl` must not be null, and the arguments must follow the
// order of its `args`.
void encodeDecoded(std::vector<std::uint8_t>& out, const Call& c) {
  out.clear();
  WireWriter w(out);
  w.u8(static_cast<std::uint8_t>(c.decl->kind));
  w.u32(c.decl->id);
  w.packed(c.netId);
  for (const auto& a : c.args) std::visit([&](const auto& v) { writeArg(w, v); }, a);
}

// `out.decl` is set only on Ok and is null after any other result; `out.netId` is then left
// untouched.
DecodeResult decodeCall(const std::uint8_t* data, std::size_t size, const MessageTable& table,
                        const Limits& lim, Call& out) {
  out.decl = nullptr;
  out.args.clear();
  if (size > lim.maxPacketBytes) return DecodeResult::Malformed;
  WireReader r(data, size);
  const std::uint8_t kind = r.u8();
  const std::uint32_t id = r.u32();
  const std::uint32_t netId = r.packed();
  // Tested before the lookup, so a truncated header is reported as Malformed and not as an unknown
  // message.
  if (r.failed()) return DecodeResult::Malformed;
  const MessageDecl* decl = table.find(id);
  if (!decl) return DecodeResult::UnknownMessage;
  if (kind != static_cast<std::uint8_t>(decl->kind)) return DecodeResult::WrongKind;
  out.args.reserve(decl->args.size());
  for (ArgType t : decl->args) {
    switch (t) {
      case ArgType::Int:
        out.args.emplace_back(r.packedInt());
        break;
      case ArgType::Float:
        out.args.emplace_back(r.f32());
        break;
      case ArgType::String:
        out.args.emplace_back(r.string(lim.maxStringBytes));
        break;
      case ArgType::Stop:
        out.args.emplace_back(r.colourStop());
        break;
      case ArgType::StopArray:
        out.args.emplace_back(r.colourStops(lim.maxArrayCount));
        break;
    }
    if (r.failed()) break;
  }
  // The loop leaves early on a failed read without returning, so finished() has to be false in
  // that case too. Clearing the arguments keeps a half-read call from reaching the caller.
  if (!r.finished()) {
    out.args.clear();
    return DecodeResult::Malformed;
  }
  out.decl = decl;
  out.netId = netId;
  return DecodeResult::Ok;
}

}  // namespace eng::net
