#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace servers {

/// The parameters of a request target's query ("/path?a=1&b=x+y"), decoded as an HTML form
/// encodes them: "+" is a space and "%hh" a byte. A malformed escape makes the whole query invalid
/// (nullopt). Parameters keep their order; repeats are kept too.
std::optional<std::vector<std::pair<std::string, std::string>>> parseQuery(std::string_view target);

/// "%"-decodes `s` ("+" as a space); nullopt on a malformed escape.
std::optional<std::string> formDecode(std::string_view s);

}  // namespace servers
