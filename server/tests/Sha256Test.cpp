// The hash of the builds without OpenSSL: the published test vectors, and the
// same digests as the native build's hash for every length around the block
// and padding edges (55, 56, 63, 64 bytes and their multiples).

#include "server/Sha256.h"

#include <gtest/gtest.h>

#include <string>

#include "server/Credentials.h"

namespace server {
namespace {

std::string Hex(const std::array<std::uint8_t, 32>& digest) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (const std::uint8_t byte : digest) {
    hex.push_back(kDigits[byte >> 4]);
    hex.push_back(kDigits[byte & 0x0F]);
  }
  return hex;
}

TEST(Sha256Test, GivesThePublishedDigests) {
  struct Case {
    std::string input;
    const char* digest;
  };
  const Case cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1'000'000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Case& c : cases) EXPECT_EQ(Hex(Sha256(c.input)), c.digest) << c.input.size() << " bytes";
}

// Where there is no OpenSSL the server's hash is this one.
#if !defined(__EMSCRIPTEN__)
TEST(Sha256Test, AgreesWithTheServersHashAtEveryLengthAroundTheBlockEdges) {
  std::string input;
  for (int length = 0; length <= 200; ++length) {
    EXPECT_EQ(Hex(Sha256(input)), Sha256Hex(input)) << length << " bytes";
    input.push_back(static_cast<char>(length * 37 + 11));  // every byte value turns up, zero and high ones too
  }
}
#endif

}  // namespace
}  // namespace server
