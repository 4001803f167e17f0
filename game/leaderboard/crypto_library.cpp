#include "game/leaderboard/crypto_library.h"

#include <dlfcn.h>
#include <openssl/opensslv.h>

#include "engine/core/log.h"

namespace game {

namespace {

static_assert(OPENSSL_VERSION_MAJOR == 3, "the soname below is that of the 3.x ABI these headers describe");
constexpr const char* kSoname = "libcrypto.so.3";

template <typename F>
void symbol(void* lib, const char* name, F& out, std::string& missing) {
  out = reinterpret_cast<F>(dlsym(lib, name));
  if (!out && missing.empty()) missing = name;
}

CryptoLibrary open() {
  CryptoLibrary c;
  void* lib = dlopen(kSoname, RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    const char* why = dlerror();
    c.error = std::string("libcrypto not loaded: ") + (why ? why : "unknown error");
    eng::logf("{}", c.error);
    return c;
  }
  std::string missing;
  symbol(lib, "EVP_Digest", c.digest, missing);
  symbol(lib, "EVP_md5", c.md5, missing);
  symbol(lib, "RAND_bytes", c.randBytes, missing);
  if (!missing.empty()) {
    c = CryptoLibrary{};
    c.error = "libcrypto not loaded: it has no " + missing;
    eng::logf("{}", c.error);
    return c;  // the library stays open: harmless, and a second attempt would fail the same way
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
