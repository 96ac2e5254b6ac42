#pragma once
// Whose request it is, by address: the peer, or, behind a reverse proxy the
// operator named, the client that proxy saw (X-Forwarded-For, read from the
// right: each trusted hop appends the address it was reached from). And the
// key an address counts under for per-address limits: an IPv4 address, or
// an IPv6 address's /64 network (one subscriber's share).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace server {

// The address in its canonical text (IPv4-mapped IPv6 as IPv4); nullopt when it is not an IP address.
std::optional<std::string> CanonicalAddress(std::string_view text);
// The client's address: the rightmost X-Forwarded-For entry not of a trusted
// proxy, when the peer is a trusted proxy (trusted: canonical addresses);
// else, or when that entry is not an address, the peer.
std::string ClientAddress(const std::string& peer, std::string_view forwardedFor,
                          const std::vector<std::string>& trustedProxies);
// The key of per-address limits: "203.0.113.7", "2001:db8:1:2::/64"; the text as given when not an address.
std::string AddressLimitKey(std::string_view address);

}  // namespace server
