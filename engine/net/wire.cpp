/*
 * Converts values to and from a little-endian byte stream. The stream carries no type tags, so a
 * reader has to ask for the same types in the order they were written. Larger reads are built from
 * the small ones, which all pass through need(), so a failure anywhere inside a message remains
 * visible in failed_ at the end.
 */
#include "engine/net/wire.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace eng::net {

void WireWriter::u16(std::uint16_t v) {
  out_.push_back(static_cast<std::uint8_t>(v));
  out_.push_back(static_cast<std::uint8_t>(v >> 8));
}

void WireWriter::u32(std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void WireWriter::packed(std::uint32_t v) {
  while (v >= 0x80) {
    // The cast keeps the low eight bits: 300 (0x12C) goes out as 0xAC, then 0x02. A negative int
    // takes all five bytes.
    out_.push_back(static_cast<std::uint8_t>(v | 0x80));
    v >>= 7;
  }
  out_.push_back(static_cast<std::uint8_t>(v));
}

void WireWriter::f32(float v) { u32(std::bit_cast<std::uint32_t>(v)); }

void WireWriter::string(std::string_view s) {
  packed(static_cast<std::uint32_t>(s.size()));
  out_.insert(out_.end(), s.begin(), s.end());
}

void WireWriter::colourStop(const ColourStop& p) {
  f32(p.x);
  f32(p.colour.r);
  f32(p.colour.g);
  f32(p.colour.b);
  f32(p.colour.a);
}

void WireWriter::colourStops(const std::vector<ColourStop>& list) {
  // The count is capped along with the loop, so the two agree; points past the cap are left out
  // without any sign.
  const std::size_t n = list.size() > 0xFFFF ? 0xFFFF : list.size();
  u16(static_cast<std::uint16_t>(n));
  for (std::size_t i = 0; i < n; ++i) colourStop(list[i]);
}

bool WireReader::need(std::size_t n) {
  // Compares sizes instead of forming p_ + n, which could point past the buffer for a large n.
  if (failed_ || static_cast<std::size_t>(end_ - p_) < n) {
    failed_ = true;
    return false;
  }
  return true;
}

std::uint8_t WireReader::u8() {
  if (!need(1)) return 0;
  return *p_++;
}

std::uint16_t WireReader::u16() {
  if (!need(2)) return 0;
  const std::uint16_t v = static_cast<std::uint16_t>(p_[0] | (p_[1] << 8));
  p_ += 2;
  return v;
}

std::uint32_t WireReader::u32() {
  if (!need(4)) return 0;
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(p_[i]) << (8 * i);
  p_ += 4;
  return v;
}

std::uint32_t WireReader::packed() {
  std::uint32_t v = 0;
  // 0xAC 0x02 gives 44 + (2 << 7) = 300, while 0x80 0x00 is refused as a second spelling of 0. A
  // fifth byte that passes the check has no continuation bit, so it always ends the loop.
  for (int i = 0; i < 5; ++i) {
    if (!need(1)) return 0;
    const std::uint8_t b = *p_++;
    // The fifth byte holds the top four bits only; a last byte of zero after others is overlong.
    if (i == 4 && b > 0x0F) break;
    v |= static_cast<std::uint32_t>(b & 0x7F) << (7 * i);
    if (!(b & 0x80)) {
      if (i > 0 && b == 0) break;
      return v;
    }
  }
  failed_ = true;
  return 0;
}

float WireReader::f32() {
  const float v = std::bit_cast<float>(u32());
  if (!std::isfinite(v)) {
    failed_ = true;
    return 0;
  }
  return v;
}

std::string WireReader::string(std::size_t maxBytes) {
  const std::uint32_t n = packed();
  // The length is checked against the bytes left before the string is built, so a false length
  // cannot cause a large allocation.
  if (failed_ || n > maxBytes || !need(n)) {
    failed_ = true;
    return {};
  }
  std::string s(reinterpret_cast<const char*>(p_), n);
  p_ += n;
  if (!validUtf8(s)) {
    failed_ = true;
    return {};
  }
  return s;
}

ColourStop WireReader::colourStop() {
  ColourStop p;
  p.x = f32();
  p.colour.r = f32();
  p.colour.g = f32();
  p.colour.b = f32();
  p.colour.a = f32();
  return failed_ ? ColourStop{} : p;
}

std::vector<ColourStop> WireReader::colourStops(std::size_t maxCount) {
  const std::uint16_t n = u16();
  // Check the count against what is left before allocating anything for it.
  if (failed_ || n > maxCount || remaining() < n * kColourStopWireSize) {
    failed_ = true;
    return {};
  }
  std::vector<ColourStop> list(n);
  for (auto& p : list) p = colourStop();
  // A float may fail partway through, so the whole list is dropped rather than returned half
  // filled.
  if (failed_) list.clear();
  return list;
}

bool validUtf8(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const auto* end = p + s.size();
  while (p < end) {
    const unsigned c = *p;
    if (c < 0x80) {
      ++p;
      continue;
    }
    int len;
    std::uint32_t cp;
    if ((c & 0xE0) == 0xC0) {
      len = 2;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4;
      cp = c & 0x07;
    } else {
      return false;
    }
    // Checked before the continuation bytes are read, so a sequence cut off at the end is refused
    // without reading past it.
    if (end - p < len) return false;
    for (int i = 1; i < len; ++i) {
      if ((p[i] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (p[i] & 0x3F);
    }
    // Smallest code point allowed for each length, indexed by len. 0xE2 0x82 0xAC decodes to
    // 0x20AC, above 0x800, and passes; 0xC0 0x80 decodes to 0, below 0x80, and is refused as
    // overlong.
    static constexpr std::uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    p += len;
  }
  return true;
}

}  // namespace eng::net
