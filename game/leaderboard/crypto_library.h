#pragma once
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <string>

namespace game {

/// libcrypto, opened the first time a digest or random bytes are needed rather than when the
/// program starts: only posting a score and making a new device identifier use it, and loading it
/// was part of every launch's start-up.
struct CryptoLibrary {
  /// False when the library could not be opened; `error` then says why and no pointer is set.
  bool loaded = false;
  std::string error;

  decltype(&::EVP_Digest) digest = nullptr;
  decltype(&::EVP_md5) md5 = nullptr;
  decltype(&::RAND_bytes) randBytes = nullptr;
};

/// The library, opened on the first call; the same object afterwards, whether that worked or not.
const CryptoLibrary& cryptoLibrary();

}  // namespace game
