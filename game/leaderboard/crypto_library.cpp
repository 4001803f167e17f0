#include "game/leaderboard/crypto_library.h"

#include <openssl/opensslv.h>

#include <utility>

#include "engine/core/log.h"
#include "engine/core/shared_library.h"

namespace game {

namespace {

static_assert(OPENSSL_VERSION_MAJOR == 3, "the soname below is that of the 3.x ABI these headers describe");
constexpr const char* kSoname = "libcrypto.so.3";

CryptoLibrary open() {
  CryptoLibrary c;
  eng::SharedLibrary lib(kSoname, "libcrypto");
  lib.symbol("EVP_Digest", c.digest);
  lib.symbol("EVP_md5", c.md5);
  lib.symbol("RAND_bytes", c.randBytes);
  if (std::string why = lib.failure(); !why.empty()) {
    // A library that lacks a symbol stays open: harmless, and a second attempt would fail the same way.
    c = CryptoLibrary{};
    c.error = std::move(why);
    eng::logf("{}", c.error);
    return c;
  }
  c.loaded = true;
  return c;
}

}  // namespace

const CryptoLibrary& cryptoLibrary() {
  // Never closed: OpenSSL cleans up at exit, as it did when linked. A function-local static is
  // opened once even when threads ask at the same time.
  static const CryptoLibrary library = open();
  return library;
}

}  // namespace game
