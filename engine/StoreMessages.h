#pragma once
// Log lines shared by the store implementations, so both say the same thing.
// They name the key and never the value: values may be private.

#include <string>
#include <string_view>

namespace engine {

// The error line for a value under key that is not of the expected type.
inline std::string WrongTypeMessage(std::string_view key, std::string_view expected) {
  return "store: the value under key '" + std::string(key) + "' is not " + std::string(expected) +
         "; read as absent";
}

// The error line for an integer under key that lies outside the sane values.
inline std::string OutOfRangeMessage(std::string_view key, long long min, long long max) {
  return "store: the value under key '" + std::string(key) + "' is not a whole number from " + std::to_string(min) +
         " to " + std::to_string(max) + "; read as absent";
}

}  // namespace engine
