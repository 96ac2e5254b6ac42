// Whose request it is: the peer, or behind a trusted proxy the client it
// forwarded; and the key an address counts under for per-address limits.

#include <gtest/gtest.h>

#include "server/ClientAddress.h"

namespace server {
namespace {

TEST(ClientAddress, AForwardedAddressCountsOnlyFromATrustedProxy) {
  const std::vector<std::string> proxies = {"10.0.0.1", "10.0.0.2"};
  struct Case {
    const char* what;
    const char* peer;
    const char* forwardedFor;
    const char* client;
  };
  const Case cases[] = {
      {"no proxy", "203.0.113.7", "", "203.0.113.7"},
      {"a peer that is no proxy names anyone", "203.0.113.7", "198.51.100.1", "203.0.113.7"},
      {"a trusted proxy names the client", "10.0.0.1", "198.51.100.1", "198.51.100.1"},
      {"the client's own entries before it are not believed", "10.0.0.1", "1.2.3.4, 198.51.100.1", "198.51.100.1"},
      {"two trusted proxies in a row", "10.0.0.1", "198.51.100.1, 10.0.0.2", "198.51.100.1"},
      {"spaces around entries", "10.0.0.1", " 198.51.100.1 ", "198.51.100.1"},
      {"a trusted proxy that forwards nothing", "10.0.0.1", "", "10.0.0.1"},
      {"a broken entry: the last good hop", "10.0.0.1", "198.51.100.1, unknown", "10.0.0.1"},
      {"a mapped IPv4 peer", "::ffff:10.0.0.1", "198.51.100.1", "198.51.100.1"},
      {"an IPv6 client", "10.0.0.1", "2001:db8::1", "2001:db8::1"},
      {"only trusted hops", "10.0.0.1", "10.0.0.2", "10.0.0.2"},
  };
  for (const Case& c : cases) EXPECT_EQ(ClientAddress(c.peer, c.forwardedFor, proxies), c.client) << c.what;
}

// An IPv6 key keeps the first four groups, 64 bits, so a client that moves about within its own
// network stays under one limit. IPv4 addresses count singly.
TEST(ClientAddress, LimitsCountAnIpv6AddressByItsNetwork) {
  EXPECT_EQ(AddressLimitKey("203.0.113.7"), "203.0.113.7");
  EXPECT_EQ(AddressLimitKey("2001:db8:1:2:3:4:5:6"), "2001:db8:1:2::/64");
  // Written out, this is 2001:db8:1:2:0:0:0:ffff, so it shares its key with the address above.
  EXPECT_EQ(AddressLimitKey("2001:db8:1:2::ffff"), "2001:db8:1:2::/64");
  EXPECT_EQ(CanonicalAddress("2001:DB8::0:1"), std::optional<std::string>("2001:db8::1"));
  EXPECT_EQ(CanonicalAddress("::ffff:192.0.2.1"), std::optional<std::string>("192.0.2.1"));
  EXPECT_EQ(CanonicalAddress("192.0.2"), std::nullopt);
  EXPECT_EQ(CanonicalAddress(""), std::nullopt);
}

}  // namespace
}  // namespace server
