#include "engine/StoredValueCheck.h"

#include <array>
#include <string>

namespace engine {
namespace {

// The CRC-32 of zlib and PNG (reflected polynomial 0xEDB88320): every error of
// up to three bits in a value of this size is found, and any burst up to 32 bits.
constexpr std::array<std::uint32_t, 256> MakeTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}
constexpr std::array<std::uint32_t, 256> kTable = MakeTable();

std::uint32_t Add(std::uint32_t crc, std::string_view bytes) {
  for (const char c : bytes) crc = kTable[(crc ^ static_cast<unsigned char>(c)) & 0xFF] ^ (crc >> 8);
  return crc;
}

// The key, a separator no key holds, the value's type and the value.
std::uint32_t Check(std::string_view key, char type, std::string_view value) {
  std::uint32_t crc = 0xFFFFFFFFu;
  crc = Add(crc, key);
  const char separator[2] = {'\0', type};
  crc = Add(crc, std::string_view(separator, 2));
  crc = Add(crc, value);
  return crc ^ 0xFFFFFFFFu;
}

}  // namespace

std::uint32_t StoredValueCheck(std::string_view key, std::int64_t value) {
  return Check(key, 'i', std::to_string(value));
}

std::uint32_t StoredValueCheck(std::string_view key, std::string_view value) { return Check(key, 's', value); }

}  // namespace engine
