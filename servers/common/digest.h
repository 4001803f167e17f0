#pragma once
#include <string>
#include <string_view>

namespace servers {

/// The MD5 digest of `bytes` as 32 lower-case hexadecimal digits (OpenSSL's EVP interface).
std::string md5Hex(std::string_view bytes);

}  // namespace servers
