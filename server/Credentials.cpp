/*
 * Computes SHA-256 digests and draws random session tokens, both returned as lowercase hex through
 * ToHex. The build target selects one of two implementations of the same two functions, so callers
 * see the same format either way. Nothing is kept between calls, and a failing random source
 * throws rather than yielding a token.
 */
#include "server/Credentials.h"

#include <memory>
#include <stdexcept>

// The browser build has no OpenSSL: its hashes are our own, its random bytes
// the browser's (crypto.getRandomValues, behind getentropy).
#if defined(__EMSCRIPTEN__)
#include <unistd.h>

#include "server/Sha256.h"
#else
#include <openssl/evp.h>
#include <openssl/rand.h>
#endif

namespace server {
namespace {

constexpr int kTokenBytes = 32;

std::string ToHex(const unsigned char* bytes, std::size_t count) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(count * 2);
  for (std::size_t i = 0; i < count; ++i) {
    // High half first: the byte 0xA3 becomes "a3", and 0x05 keeps its leading zero as "05".
    hex.push_back(kDigits[bytes[i] >> 4]);
    hex.push_back(kDigits[bytes[i] & 0x0F]);
  }
  return hex;
}

}  // namespace

#if defined(__EMSCRIPTEN__)
std::string Sha256Hex(std::string_view bytes) {
  const auto digest = Sha256(bytes);
  return ToHex(digest.data(), digest.size());
}

std::string NewSessionToken() {
  unsigned char bytes[kTokenBytes];
  if (getentropy(bytes, kTokenBytes) != 0) throw std::runtime_error("no random bytes for a session token");
  return ToHex(bytes, kTokenBytes);
}
#else
std::string Sha256Hex(std::string_view bytes) {
  // The owning pointer frees the context on the throwing path too.
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1 ||
      EVP_DigestUpdate(context.get(), bytes.data(), bytes.size()) != 1 ||
      EVP_DigestFinal_ex(context.get(), digest, &length) != 1)
    throw std::runtime_error("SHA-256 failed");
  // Only the length bytes that the final step wrote are converted, since the buffer is sized for
  // the largest digest.
  return ToHex(digest, length);
}

std::string NewSessionToken() {
  unsigned char bytes[kTokenBytes];
  if (RAND_bytes(bytes, kTokenBytes) != 1) throw std::runtime_error("no random bytes for a session token");
  return ToHex(bytes, kTokenBytes);
}
#endif

}  // namespace server
