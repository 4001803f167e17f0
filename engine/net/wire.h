#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace eng::net {

/// A horizontal position with a colour: the point where a background blend is centred. On the wire it
/// is 20 bytes: x, then r, g, b, a, each a little-endian IEEE-754 single.
struct ColourStop {
  float x = 0;
  Color colour{};
  bool operator==(const ColourStop&) const = default;
};

inline constexpr std::size_t kColourStopWireSize = 20;

/// Appends values in the wire forms of the networking layer to a byte buffer. Writing never fails;
/// the caller checks sizes against its limits before sending.
class WireWriter {
 public:
  explicit WireWriter(std::vector<std::uint8_t>& out) : out_(out) {}

  void u8(std::uint8_t v) { out_.push_back(v); }
  void u16(std::uint16_t v);
  void u32(std::uint32_t v);
  /// 7 bits per byte, lowest group first, high bit set on every byte but the last (1 to 5 bytes).
  void packed(std::uint32_t v);
  /// An int travels as its unsigned 32-bit pattern in the packed form, so -1 arrives as -1.
  void packedInt(std::int32_t v) { packed(static_cast<std::uint32_t>(v)); }
  void f32(float v);
  /// Packed byte length, then the UTF-8 bytes.
  void string(std::string_view s);
  void colourStop(const ColourStop& p);
  /// Little-endian 16-bit count, then the points in order. More than 65535 points cannot be written:
  /// the caller caps the list (see Limits::maxArrayCount).
  void colourStops(const std::vector<ColourStop>& list);
  void bytes(const std::uint8_t* p, std::size_t n) { out_.insert(out_.end(), p, p + n); }

  std::size_t size() const { return out_.size(); }

 private:
  std::vector<std::uint8_t>& out_;
};

/// Reads the wire forms back through bounds checks. The first failure (past the end, an overlong
/// packed number, a string over the limit or not UTF-8, a non-finite float, an array over the limit)
/// sets a sticky error flag: every later read returns a zero value and the message is to be dropped
/// whole.
class WireReader {
 public:
  WireReader(const std::uint8_t* data, std::size_t size) : p_(data), end_(data + size) {}

  std::uint8_t u8();
  std::uint16_t u16();
  std::uint32_t u32();
  std::uint32_t packed();
  std::int32_t packedInt() { return static_cast<std::int32_t>(packed()); }
  /// Rejects NaN and infinities.
  float f32();
  std::string string(std::size_t maxBytes);
  ColourStop colourStop();
  std::vector<ColourStop> colourStops(std::size_t maxCount);

  bool ok() const { return !failed_; }
  bool failed() const { return failed_; }
  std::size_t remaining() const { return failed_ ? 0 : static_cast<std::size_t>(end_ - p_); }
  /// True when every byte was read and nothing failed: trailing bytes make a message malformed.
  bool finished() const { return !failed_ && p_ == end_; }
  void fail() { failed_ = true; }

 private:
  bool need(std::size_t n);
  const std::uint8_t* p_;
  const std::uint8_t* end_;
  bool failed_ = false;
};

/// True when `s` is well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool validUtf8(std::string_view s);

}  // namespace eng::net
