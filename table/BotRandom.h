#pragma once
// The bots' own small random source (splitmix64): a few instructions a draw,
// the same sequence on every machine for a given seed, and apart from the
// engine's source so that the rules core needs nothing of the engine.

#include <cstdint>

namespace table {

class BotRandom {
 public:
  explicit BotRandom(std::uint64_t seed) : state_(seed) {}

  // The next 64 random bits.
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // A uniform value from 0 to n - 1 (n from 1 to 2^31).
  int Below(int n) { return BelowOf(Next(), n); }

  // Maps 64 random bits to 0 .. n - 1 by their high half, without the bias of a remainder on small n.
  static int BelowOf(std::uint64_t bits, int n) {
    return static_cast<int>(((bits >> 32) * static_cast<std::uint64_t>(n)) >> 32);
  }

 private:
  std::uint64_t state_;
};

}  // namespace table
