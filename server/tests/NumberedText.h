#pragma once
// Texts numbered for tests, such as report ids "r7".

#include <cstdint>
#include <string>

namespace server::testing {

// The prefix with the number appended. Built by appending: g++ 12 at -O3
// warns falsely (-Wrestrict) inside libstdc++ on a literal added in front of
// a temporary string.
inline std::string Numbered(std::string prefix, std::int64_t number) {
  prefix += std::to_string(number);
  return prefix;
}

}  // namespace server::testing
