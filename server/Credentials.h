#pragma once
// The server keeps device identifiers and session tokens only as SHA-256
// hashes, so a copy of the store gives no way to log in as anyone.

#include <string>
#include <string_view>

namespace server {

// The SHA-256 of the bytes as 64 lowercase hex digits; throws std::runtime_error
// when OpenSSL fails (the browser build hashes without it).
std::string Sha256Hex(std::string_view bytes);
// A fresh session token: 256 bits from OpenSSL's random source (the browser's
// in a browser build) as 64 lowercase hex digits; throws std::runtime_error when the source has no entropy.
std::string NewSessionToken();

}  // namespace server
