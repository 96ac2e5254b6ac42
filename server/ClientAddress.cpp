/*
 * Parses address text to bytes and prints it back, so that each address has one spelling and can
 * be compared as a plain string. ClientAddress needs this to match hops against the proxy list,
 * and AddressLimitKey to give all spellings of a network one key. No state is kept between calls.
 */
#include "server/ClientAddress.h"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace server {
namespace {

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool IsV4Mapped(const std::array<unsigned char, 16>& bytes) {
  static constexpr unsigned char kPrefix[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
  return std::memcmp(bytes.data(), kPrefix, sizeof kPrefix) == 0;
}

std::string V4Text(const unsigned char* bytes) {
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, bytes, text, sizeof text);
  return text;
}

std::string V6Text(const unsigned char* bytes) {
  char text[INET6_ADDRSTRLEN] = {};
  inet_ntop(AF_INET6, bytes, text, sizeof text);
  return text;
}

}  // namespace

std::optional<std::string> CanonicalAddress(std::string_view given) {
  const std::string text(Trimmed(given));
  // INET6_ADDRSTRLEN counts the terminating zero, so longer text cannot be an address.
  if (text.empty() || text.size() >= INET6_ADDRSTRLEN) return std::nullopt;
  std::array<unsigned char, 16> bytes{};
  if (inet_pton(AF_INET, text.c_str(), bytes.data()) == 1) return V4Text(bytes.data());
  if (inet_pton(AF_INET6, text.c_str(), bytes.data()) != 1) return std::nullopt;
  return IsV4Mapped(bytes) ? V4Text(bytes.data() + 12) : V6Text(bytes.data());
}

std::string ClientAddress(const std::string& peer, std::string_view forwardedFor,
                          const std::vector<std::string>& trustedProxies) {
  const auto trusted = [&](const std::string& address) {
    return std::find(trustedProxies.begin(), trustedProxies.end(), address) != trustedProxies.end();
  };
  const std::optional<std::string> peerAddress = CanonicalAddress(peer);
  std::string client = peerAddress.value_or(peer);
  // The header is read only when the peer is a listed proxy, since any other peer could write
  // whatever it likes there.
  if (!peerAddress || !trusted(*peerAddress)) return client;
  // Right to left: past the trusted hops, the first address is the client's.
  while (!forwardedFor.empty()) {
    const auto comma = forwardedFor.rfind(',');
    const std::string_view entry = comma == std::string_view::npos ? forwardedFor : forwardedFor.substr(comma + 1);
    forwardedFor = comma == std::string_view::npos ? std::string_view() : forwardedFor.substr(0, comma);
    const std::optional<std::string> hop = CanonicalAddress(entry);
    // client still holds the last trusted hop, or the peer when this is the first entry read.
    if (!hop) return client;
    client = *hop;
    if (!trusted(client)) return client;
  }
  return client;
}

std::string AddressLimitKey(std::string_view address) {
  const std::optional<std::string> canonical = CanonicalAddress(address);
  if (!canonical) return std::string(address);
  std::array<unsigned char, 16> bytes{};
  // IPv4 text does not parse as IPv6, so it is its own key.
  if (inet_pton(AF_INET6, canonical->c_str(), bytes.data()) != 1) return *canonical;
  // Clears the low 64 bits, the part a subscriber can vary freely.
  std::fill(bytes.begin() + 8, bytes.end(), 0);
  return V6Text(bytes.data()) + "/64";
}

}  // namespace server
