#pragma once
#include <cstddef>
#include <optional>
#include <string_view>

namespace servers {

/// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(std::string_view s);
/// Code points in `s`, which must be valid UTF-8.
std::size_t utf8Length(std::string_view s);
/// Any C0 control (below U+0020), DEL, or C1 control (U+0080 to U+009F). `s` must be valid UTF-8.
bool hasControlChars(std::string_view s);
/// Every byte is visible ASCII (0x21 to 0x7E): no space, no control, nothing above 0x7E.
bool isVisibleAscii(std::string_view s);
/// Exactly `length` characters, each 0-9 or a-f (a digest or a token as the servers print them).
bool isLowerHex(std::string_view s, std::size_t length);
/// A decimal integer (an optional '-' then 1 to 18 digits, nothing else) within [min, max].
std::optional<long long> parseDecimal(std::string_view s, long long min, long long max);
/// Compares without an early exit, so the time taken does not tell how much of a secret matched.
/// Unequal lengths compare unequal (the length of a digest is no secret).
bool constantTimeEquals(std::string_view a, std::string_view b);

}  // namespace servers
