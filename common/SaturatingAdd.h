#pragma once
// Integer sums that stop at the ends of int instead of wrapping: counts read
// from the store or from outside may already sit near a limit.

#include <cstdint>
#include <limits>

namespace Common {

// a + b, held within the range of int.
inline int SaturatingAdd(int a, std::int64_t b) {
  const std::int64_t sum = static_cast<std::int64_t>(a) + b;
  if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(sum);
}

}  // namespace Common
