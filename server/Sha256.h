#pragma once
// SHA-256 in plain C++, for the builds without OpenSSL (the game's own backend
// in a browser); the server's native build hashes with OpenSSL, and the two
// give the same digests.

#include <array>
#include <cstdint>
#include <string_view>

namespace server {

// The 32 bytes of the SHA-256 digest of the bytes.
std::array<std::uint8_t, 32> Sha256(std::string_view bytes);

}  // namespace server
