/*
 * Pins down the random generator on two sides: the exact numbers a seed gives, and the statistics
 * of the ranges made from them. The exact checks compare with fixed tables or with a second
 * generator of the same seed. The statistical ones draw many values from a fixed seed, so they
 * give the same result on every run, and their tolerances are wide enough for normal scatter. The
 * integer range leaves out its upper end and does not accept swapped ends, while the float range
 * includes both ends and takes them in either order.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "engine/Random.h"

namespace engine {
namespace {

// Replays and simulations depend on these exact numbers on every platform;
// they come from an independent implementation of xoshiro256** + splitmix64.
TEST(RandomTest, SequenceIsFixedBySeed) {
  Random random(42);
  const std::uint64_t expected[] = {0x15780b2e0c2ec716ull, 0x6104d9866d113a7eull,
                                    0xae17533239e499a1ull, 0xecb8ad4703b360a1ull};
  for (std::uint64_t value : expected) EXPECT_EQ(random.Next(), value);

  // Fixes the step from raw numbers to a range as well. A change in how Range reduces a number, or
  // in how many it uses up, would alter these draws even if Next stayed the same.
  Random deck(7);
  const int draws[] = {36, 14, 43, 51, 51, 45, 3, 5, 20, 7};
  for (int value : draws) EXPECT_EQ(deck.Range(0, 52), value);
}

TEST(RandomTest, SameSeedSameSequenceAndReseedRestarts) {
  Random a(123456789), b(123456789), other(123456790);
  std::vector<std::uint64_t> first;
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    first.push_back(a.Next());
    EXPECT_EQ(first.back(), b.Next());
    // Once a difference is found, the short circuit stops drawing from the third generator. That
    // is enough, since one difference proves the point.
    differs = differs || first.back() != other.Next();
  }
  EXPECT_TRUE(differs);
  a.Seed(123456789);
  for (std::uint64_t value : first) EXPECT_EQ(a.Next(), value);
}

TEST(RandomTest, IntRangeStaysInBoundsAndCoversSmallRanges) {
  struct Case {
    int min;
    int max;
  };
  const Case cases[] = {{0, 1},
                        {0, 2},
                        {-3, 4},
                        {0, 13},
                        {0, 52},
                        {INT_MIN, INT_MIN + 3},
                        {INT_MAX - 3, INT_MAX},
                        {INT_MIN, INT_MAX},
                        {-1000000, 1000000}};
  Random random(2024);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "[" << c.min << ", " << c.max << ")");
    // Taken in 64 bits because the span from INT_MIN to INT_MAX is 4294967295, which overflows an
    // int. Only spans up to 64 are checked for coverage: with 52 values, 20000 draws give each
    // about 385 hits, so a gap is no accident.
    const std::int64_t span = static_cast<std::int64_t>(c.max) - c.min;
    std::vector<bool> seen(span <= 64 ? static_cast<std::size_t>(span) : 0, false);
    for (int i = 0; i < 20000; ++i) {
      const int value = random.Range(c.min, c.max);
      ASSERT_GE(value, c.min);
      ASSERT_LT(value, c.max);
      if (!seen.empty())
        seen[static_cast<std::size_t>(value - static_cast<std::int64_t>(c.min))] = true;
    }
    for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_TRUE(seen[i]) << "never drew offset " << i;
  }
}

// Swapped ends count as empty too: {5, 2} gives 5, and nothing is sorted.
TEST(RandomTest, EmptyIntRangeGivesItsMinimum) {
  struct Case {
    int min;
    int max;
  };
  Random random(1);
  for (const Case& c : {Case{5, 5}, Case{5, 2}, Case{INT_MAX, INT_MIN}, Case{-1, -1}})
    EXPECT_EQ(random.Range(c.min, c.max), c.min);
}

// Chi-square over ten buckets with a fixed seed: 27.88 is the 0.1% critical value for 9 degrees.
TEST(RandomTest, SmallRangeIsRoughlyUniform) {
  Random random(99);
  const int draws = 100000;
  int counts[10] = {};
  for (int i = 0; i < draws; ++i) ++counts[random.Range(0, 10)];
  double chiSquare = 0;
  // Each bucket expects 10000 draws, so a count of 10100 adds 100 * 100 / 10000 = 1 to the sum.
  for (int count : counts)
    chiSquare += (count - draws / 10.0) * (count - draws / 10.0) / (draws / 10.0);
  EXPECT_LT(chiSquare, 27.88);
}

// A span of 3 * 2^30 shows both classic faults: reducing 32 random bits modulo
// the span puts half the draws in the first third, and scaling without
// rejection gives every third value twice the chance of the others.
TEST(RandomTest, LargeRangeIsUnbiased) {
  Random random(5);
  const std::int64_t span = 3 * (INT64_C(1) << 30);
  const int min = INT_MIN;
  // The sum is formed in 64 bits and comes to 1073741824, which fits an int again.
  const int max = static_cast<int>(min + span);
  const int draws = 100000;
  int inFirstThird = 0;
  int multiplesOfThree = 0;
  for (int i = 0; i < draws; ++i) {
    const std::int64_t offset = static_cast<std::int64_t>(random.Range(min, max)) - min;
    inFirstThird += offset < span / 3;
    multiplesOfThree += offset % 3 == 0;
  }
  // Either fault would give about 0.5 here or in the next check, while normal scatter over 100000
  // draws is about 0.0015.
  EXPECT_NEAR(inFirstThird / static_cast<double>(draws), 1.0 / 3.0, 0.01);
  EXPECT_NEAR(multiplesOfThree / static_cast<double>(draws), 1.0 / 3.0, 0.01);
}

TEST(RandomTest, FloatRangeIsInclusiveAndOrderFree) {
  struct Case {
    float min;
    float max;
  };
  Random random(77);
  for (const Case& c : {Case{0.f, 1.f}, Case{-2.5f, 2.5f}, Case{10.f, 5.f}, Case{1e-7f, 2e-7f}}) {
    SCOPED_TRACE(::testing::Message() << c.min << ".." << c.max);
    const float low = c.min < c.max ? c.min : c.max;
    const float high = c.min < c.max ? c.max : c.min;
    double sum = 0;
    for (int i = 0; i < 20000; ++i) {
      const float value = random.Range(c.min, c.max);
      ASSERT_GE(value, low);
      ASSERT_LE(value, high);
      sum += value;
    }
    // For {10, 5} the mean must lie within 0.1 of 7.5, which a range stuck near one end would
    // miss.
    EXPECT_NEAR(sum / 20000, (static_cast<double>(low) + high) / 2, (high - low) * 0.02);
  }
  EXPECT_EQ(random.Range(3.5f, 3.5f), 3.5f);
}

TEST(RandomTest, Value01IsHalfOpenUnit) {
  Random random(3);
  double sum = 0;
  for (int i = 0; i < 20000; ++i) {
    const double value = random.Value01();
    ASSERT_GE(value, 0.0);
    ASSERT_LT(value, 1.0);
    sum += value;
  }
  EXPECT_NEAR(sum / 20000, 0.5, 0.01);
}

TEST(RandomTest, RandomDeviceSeedsDiffer) {
  EXPECT_NE(Random::FromRandomDevice().Next(), Random::FromRandomDevice().Next());
}

}  // namespace
}  // namespace engine
