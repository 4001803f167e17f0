/*
 * Pins down the server's checks on incoming text: UTF-8, control characters, visible ASCII,
 * lower-case hex, decimals, string equality and host:port addresses. Each is a plain function
 * called directly, with no server and no state between cases. Most tests run a table whose refused
 * entries each break one rule, so a failing row points at the rule that changed.
 */
#include "servers/common/validation.h"

#include <gtest/gtest.h>

#include "servers/common/http_setup.h"

namespace {

TEST(Validation, Utf8AcceptsWellFormedTextOnly) {
  struct Case {
    std::string text;
    bool valid;
    std::size_t length;
  };
  // The length counts code points, not bytes: "élément" takes 9 bytes and counts as 7, and the
  // four-byte egg counts as 1. Empty text is valid.
  const Case cases[] = {
      {"", true, 0},
      {"Tom&Jo", true, 6},
      {"\xc3\xa9l\xc3\xa9ment", true, 7},  // élément
      {"\xe2\x82\xac", true, 1},           // euro sign
      {"\xf0\x9f\xa5\x9a", true, 1},       // an egg, four bytes
      {"\xc3", false, 0},                  // cut short
      {"\xc0\xaf", false, 0},              // overlong '/'
      {"\xe0\x80\xaf", false, 0},          // overlong, three bytes
      {"\xed\xa0\x80", false, 0},          // a surrogate
      {"\xf4\x90\x80\x80", false, 0},      // above U+10FFFF
      {"\x80", false, 0},                  // a lone continuation byte
      {"ab\xff", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(servers::isValidUtf8(c.text), c.valid);
    // The length is compared for valid text only; the 0 in the refused rows is a filler.
    if (c.valid) {
      EXPECT_EQ(servers::utf8Length(c.text), c.length);
    }
  }
}

TEST(Validation, ControlCharactersAndVisibleAscii) {
  EXPECT_FALSE(servers::hasControlChars("Big Egg \xc3\xa9"));
  EXPECT_TRUE(servers::hasControlChars("tab\there"));
  EXPECT_TRUE(servers::hasControlChars("nl\n"));
  EXPECT_TRUE(servers::hasControlChars("del\x7f"));
  // U+0085 is encoded as two bytes, c2 85, so the C1 controls have to be recognised by code point.
  // U+00A0 on the next line shares the lead byte and lies just past them.
  EXPECT_TRUE(servers::hasControlChars("c1\xc2\x85"));  // NEXT LINE
  EXPECT_FALSE(servers::hasControlChars("\xc2\xa0"));   // no-break space is printable

  EXPECT_TRUE(servers::isVisibleAscii("0f3a-id_1"));
  EXPECT_FALSE(servers::isVisibleAscii("with space"));
  EXPECT_FALSE(servers::isVisibleAscii("\xc3\xa9"));
  EXPECT_FALSE(servers::isVisibleAscii("nl\n"));
}

TEST(Validation, LowerHexOfTheExactLengthOnly) {
  const std::string digest = "0123456789abcdef0123456789abcdef";
  EXPECT_TRUE(servers::isLowerHex(digest, 32));
  EXPECT_FALSE(servers::isLowerHex(digest, 31));
  // One digit short of 32. The length must match exactly, so neither a longer nor a shorter string
  // passes.
  EXPECT_FALSE(servers::isLowerHex(digest.substr(1), 32));
  for (const char* bad : {"0123456789ABCDEF0123456789abcdef", "0123456789abcdeg0123456789abcdef",
                          "0123456789abcdef 123456789abcdef", "-123456789abcdef0123456789abcdef"})
    EXPECT_FALSE(servers::isLowerHex(bad, 32)) << bad;
}

TEST(Validation, DecimalsAreStrict) {
  struct Case {
    const char* text;
    long long min, max;
    std::optional<long long> value;
  };
  // The whole text must be a number, with no spaces, plus sign or trailing characters, and within
  // the bounds, which are inclusive: 0 passes with a minimum of 0. 9999999999999999999 is larger
  // than a long long can hold and gives no value instead of wrapping round.
  const Case cases[] = {
      {"120", 0, 1000, 120},
      {"0", 0, 10, 0},
      {"-5", -10, 10, -5},
      {"", 0, 10, std::nullopt},
      {"-", -9, 9, std::nullopt},
      {"12a", 0, 100, std::nullopt},
      {" 1", 0, 9, std::nullopt},
      {"+1", 0, 9, std::nullopt},
      {"11", 0, 10, std::nullopt},
      {"-1", 0, 10, std::nullopt},
      {"9999999999999999999", 0, 1LL << 62, std::nullopt},
      {"0x10", 0, 100, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(servers::parseDecimal(c.text, c.min, c.max), c.value);
  }
}

TEST(Validation, ConstantTimeEqualsComparesWholeStrings) {
  EXPECT_TRUE(
      servers::constantTimeEquals("5d8925676647adfcc9ab893add63e5de", "5d8925676647adfcc9ab893add63e5de"));
  EXPECT_FALSE(
      servers::constantTimeEquals("5d8925676647adfcc9ab893add63e5de", "5d8304a4a325aa1d940c522792204d62"));
  // A common prefix is not enough: strings of different length are unequal, while two empty ones
  // are equal.
  EXPECT_FALSE(servers::constantTimeEquals("abc", "abcd"));
  EXPECT_TRUE(servers::constantTimeEquals("", ""));
}

TEST(HostPort, ParsesHostAndPort) {
  struct Case {
    const char* text;
    bool ok;
    std::string host;
    int port;
  };
  // The brackets around an IPv6 host are removed, which keeps its own colons apart from the one
  // before the port. Port 0 is allowed, so a server can ask for a free port. An empty host, an
  // empty port or one above the 16-bit range is refused.
  const Case cases[] = {
      {"127.0.0.1:8080", true, "127.0.0.1", 8080},
      {"localhost:0", true, "localhost", 0},
      {"[::1]:9000", true, "::1", 9000},
      {"127.0.0.1", false, "", 0},
      {":80", false, "", 0},
      {"host:70000", false, "", 0},
      {"host:-1", false, "", 0},
      {"host:", false, "", 0},
      {"host:8o", false, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto hp = servers::parseHostPort(c.text);
    // An ASSERT, because the lines below read through `hp` and must not run when it is empty.
    ASSERT_EQ(hp.has_value(), c.ok);
    if (c.ok) {
      EXPECT_EQ(hp->host, c.host);
      EXPECT_EQ(hp->port, c.port);
    }
  }
}

}  // namespace
