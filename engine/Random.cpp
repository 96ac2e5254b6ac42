#include "engine/Random.h"

#include <random>

namespace engine {

Random Random::FromRandomDevice() {
  std::random_device device;
  const std::uint64_t high = device();
  return Random((high << 32) ^ device());
}

void Random::Seed(std::uint64_t seed) {
  // splitmix64 spreads any seed (even 0) over the whole state, which must not be all zero.
  for (std::uint64_t& word : state_) {
    seed += 0x9e3779b97f4a7c15ull;
    std::uint64_t z = seed;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    word = z ^ (z >> 31);
  }
}

float Random::Range(float minInclusive, float maxInclusive) {
  // 24 bits fill a float's mantissa; dividing by 2^24 - 1 reaches both ends.
  const double unit = static_cast<double>(Next() >> 40) / 16777215.0;
  const double low = minInclusive < maxInclusive ? minInclusive : maxInclusive;
  const double high = minInclusive < maxInclusive ? maxInclusive : minInclusive;
  auto value = static_cast<float>(low + (high - low) * unit);
  // Rounding to float may step just past an end.
  if (value < static_cast<float>(low)) return static_cast<float>(low);
  if (value > static_cast<float>(high)) return static_cast<float>(high);
  return value;
}

}  // namespace engine
