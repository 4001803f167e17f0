/*
 * Writes values with WireWriter into a byte vector, then reads the same bytes back with WireReader
 * and compares. The writer appends to a vector the test owns, while the reader gets a pointer and
 * a length and keeps its own position. The round-trip tests end with finished(), which shows that
 * the reader used up exactly what was written. The last two tests feed bad input and check
 * failed() instead.
 */
#include "engine/net/wire.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace eng::net {
namespace {

std::vector<std::uint8_t> bytesOf(std::initializer_list<int> l) {
  std::vector<std::uint8_t> v;
  for (int b : l) v.push_back(static_cast<std::uint8_t>(b));
  return v;
}

TEST(Wire, PackedIntsRoundTripWithTheirSizes) {
  struct Case {
    int value;
    std::size_t size;
  };
  // Seven bits of the value go into each byte, so the size steps up at 128 (2^7) and 16384 (2^14).
  // A negative number is packed as its unsigned 32-bit pattern, whose top bit is set: four bytes
  // hold 28 bits, so a fifth is needed.
  const Case cases[] = {{0, 1},
                        {1, 1},
                        {127, 1},
                        {128, 2},
                        {16383, 2},
                        {16384, 3},
                        {-1, 5},
                        {-2, 5},
                        {std::numeric_limits<int>::max(), 5},
                        {std::numeric_limits<int>::min(), 5}};
  for (const auto& c : cases) {
    std::vector<std::uint8_t> buf;
    WireWriter(buf).packedInt(c.value);
    EXPECT_EQ(buf.size(), c.size) << c.value;
    WireReader r(buf.data(), buf.size());
    EXPECT_EQ(r.packedInt(), c.value);
    EXPECT_TRUE(r.finished()) << c.value;
  }
}

TEST(Wire, MinusOneIsTheUnsignedPatternPacked) {
  std::vector<std::uint8_t> buf;
  WireWriter(buf).packedInt(-1);
  // The pattern is 32 one bits. Four bytes carry seven each under a set continuation bit, and the
  // remaining four give 0x0F, whose clear top bit ends the number.
  EXPECT_EQ(buf, bytesOf({0xFF, 0xFF, 0xFF, 0xFF, 0x0F}));
}

TEST(Wire, FloatIsFourLittleEndianBytes) {
  std::vector<std::uint8_t> buf;
  WireWriter(buf).f32(1.0f);  // 0x3F800000
  EXPECT_EQ(buf, bytesOf({0x00, 0x00, 0x80, 0x3F}));
}

TEST(Wire, ColourStopArrayOfThreeIs62BytesCountFirst) {
  std::vector<ColourStop> list = {
      {10, {1, 0, 0, 1}}, {20.5f, {0, 1, 0, 0.5f}}, {-3, {0.25f, 0.5f, 0.75f, 1}}};
  std::vector<std::uint8_t> buf;
  WireWriter(buf).colourStops(list);
  // Two count bytes plus 3 stops of five floats, 2 + 3 * 20. This is an ASSERT because the lines
  // below index into the buffer.
  ASSERT_EQ(buf.size(), 62u);
  EXPECT_EQ(buf[0], 3);
  EXPECT_EQ(buf[1], 0);
  float x;
  std::memcpy(&x, &buf[2 + 20], 4);  // the second point's x, right after the first point
  EXPECT_EQ(x, 20.5f);
  WireReader r(buf.data(), buf.size());
  EXPECT_EQ(r.colourStops(400), list);
  EXPECT_TRUE(r.finished());
}

TEST(Wire, EmptyColourStopArrayIsCountZero) {
  std::vector<std::uint8_t> buf;
  WireWriter(buf).colourStops({});
  EXPECT_EQ(buf, bytesOf({0, 0}));
  WireReader r(buf.data(), buf.size());
  EXPECT_TRUE(r.colourStops(400).empty());
  // An empty list alone would not rule out a failed read, but finished() stays false after a
  // failure.
  EXPECT_TRUE(r.finished());
}

TEST(Wire, StringsAreLengthPrefixedUtf8) {
  std::vector<std::uint8_t> buf;
  WireWriter(buf).string("\xC3\xA9t\xC3\xA9");  // "été"
  // The prefix counts bytes, not characters: each accented letter takes two.
  EXPECT_EQ(buf.size(), 1u + 5u);
  EXPECT_EQ(buf[0], 5);
  WireReader r(buf.data(), buf.size());
  EXPECT_EQ(r.string(256), "\xC3\xA9t\xC3\xA9");
  EXPECT_TRUE(r.finished());
}

// Each input must fail, and the failure must stick: later reads return zero values.
TEST(Wire, MalformedInputsSetTheStickyErrorFlag) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    std::function<void(WireReader&)> read;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  auto floatBytes = [](float f) {
    std::vector<std::uint8_t> b;
    WireWriter(b).f32(f);
    return b;
  };
  // All five stops are really there, so only the limit of 4 can make this read fail, not a lack of
  // bytes.
  std::vector<std::uint8_t> fivePoints(2 + 5 * 20, 0);
  fivePoints[0] = 5;
  // The fifth packed byte has room for bits 28 to 31 only, so 0x1F overflows. A value has one
  // accepted form: 0x80 0x00 would decode to 0, which fits in one byte.
  const Case cases[] = {
      {"truncated u32", bytesOf({1, 2, 3}), [](WireReader& r) { r.u32(); }},
      {"packed without end", bytesOf({0x80, 0x80}), [](WireReader& r) { r.packed(); }},
      {"packed over 32 bits", bytesOf({0xFF, 0xFF, 0xFF, 0xFF, 0x1F}), [](WireReader& r) { r.packed(); }},
      {"packed six bytes", bytesOf({0x80, 0x80, 0x80, 0x80, 0x80, 0x01}), [](WireReader& r) { r.packed(); }},
      {"overlong packed zero", bytesOf({0x80, 0x00}), [](WireReader& r) { r.packed(); }},
      {"NaN", floatBytes(nan), [](WireReader& r) { r.f32(); }},
      {"infinity", floatBytes(-inf), [](WireReader& r) { r.f32(); }},
      {"string past the end", bytesOf({5, 'a', 'b'}), [](WireReader& r) { r.string(256); }},
      {"string over the limit", bytesOf({3, 'a', 'b', 'c'}), [](WireReader& r) { r.string(2); }},
      {"string not UTF-8", bytesOf({2, 0xC3, 0x28}), [](WireReader& r) { r.string(256); }},
      {"overlong UTF-8 slash", bytesOf({2, 0xC0, 0xAF}), [](WireReader& r) { r.string(256); }},
      {"UTF-8 surrogate", bytesOf({3, 0xED, 0xA0, 0x80}), [](WireReader& r) { r.string(256); }},
      {"array count past the end", bytesOf({2, 0, 1, 2, 3}), [](WireReader& r) { r.colourStops(400); }},
      {"array over the limit", fivePoints, [](WireReader& r) { r.colourStops(4); }},
  };
  for (const auto& c : cases) {
    WireReader r(c.bytes.data(), c.bytes.size());
    c.read(r);
    EXPECT_TRUE(r.failed()) << c.what;
    EXPECT_EQ(r.u8(), 0) << c.what;
    EXPECT_EQ(r.remaining(), 0u) << c.what;
    // Nothing remains, yet finished() is false, so it tells a complete read from a failed one.
    EXPECT_FALSE(r.finished()) << c.what;
  }
}

TEST(Wire, NonFiniteFloatInsideAPointFailsThePoint) {
  std::vector<std::uint8_t> buf;
  WireWriter w(buf);
  w.colourStop({1, {0, std::numeric_limits<float>::infinity(), 0, 1}});
  WireReader r(buf.data(), buf.size());
  // The position 1 was valid, but no half-read stop comes out: the result is the default one.
  EXPECT_EQ(r.colourStop(), ColourStop{});
  EXPECT_TRUE(r.failed());
}

}  // namespace
}  // namespace eng::net
