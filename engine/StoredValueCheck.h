#pragma once
// The check written with every value of the device's store: a CRC-32 over the
// key and the typed value, so that a value changed on the disk (a flipped bit
// that SQLite's own checks cannot see, inside a value) or moved to another key
// is found when it is read, instead of silently becoming someone's balance.

#include <cstdint>
#include <string_view>

namespace engine {

// The check of an integer stored under the key.
std::uint32_t StoredValueCheck(std::string_view key, std::int64_t value);
// The check of a text stored under the key.
std::uint32_t StoredValueCheck(std::string_view key, std::string_view value);

}  // namespace engine
