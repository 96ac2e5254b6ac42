#pragma once
// A seedable random source that gives the same numbers on every platform and
// standard library: xoshiro256** seeded through splitmix64, with our own
// mapping to ranges (std distributions differ between libraries).

#include <cstdint>

namespace engine {

class Random {
 public:
  // A source seeded with the given value.
  explicit Random(std::uint64_t seed = 0) { Seed(seed); }
  // A source seeded from std::random_device, for play that is not replayed.
  static Random FromRandomDevice();

  // Restarts the sequence from the seed.
  void Seed(std::uint64_t seed);
  // The next 64 random bits.
  std::uint64_t Next() {
    const std::uint64_t result = Rotl(state_[1] * 5, 7) * 9;
    const std::uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = Rotl(state_[3], 45);
    return result;
  }
  // A uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const auto span =
        static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(Below(span)));
  }
  // A uniform float in [minInclusive, maxInclusive] (either order).
  float Range(float minInclusive, float maxInclusive);
  // A uniform double in [0, 1).
  double Value01() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }

 private:
  static std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  // A uniform value in [0, span), span > 0, without modulo bias (Lemire's method).
  std::uint32_t Below(std::uint32_t span) {
    std::uint64_t product = (Next() >> 32) * span;
    auto low = static_cast<std::uint32_t>(product);
    if (low < span) {
      const std::uint32_t threshold = (0u - span) % span;
      while (low < threshold) {
        product = (Next() >> 32) * span;
        low = static_cast<std::uint32_t>(product);
      }
    }
    return static_cast<std::uint32_t>(product >> 32);
  }

  std::uint64_t state_[4];
};

}  // namespace engine
