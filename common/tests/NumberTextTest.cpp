/*
 * Checks the two ways a float becomes text: ShortestNumber gives a short form that reads back as
 * the same float, and OneDecimal rounds to exactly one digit after the point. Each test walks a
 * table of values and expected texts, then tries one harder value.
 */
#include "common/NumberText.h"

#include <gtest/gtest.h>

namespace Common {
namespace {

TEST(NumberTextTest, ShortestFormReadsBackAsTheSameFloat) {
  struct Case {
    float value;
    const char* text;
  };
  // 3 bid plus (5 - 3) / 10 gives 3.2.
  const float overtricks = (0.0f + 3) + (5 - 3) / 10.0f;  // a bid of 3 with 5 tricks
  const Case cases[] = {{4, "4"}, {13, "13"}, {-4, "-4"}, {0, "0"}, {overtricks, "3.2"},
                        {(0.0f + 1) + (13 - 1) / 10.0f, "2.2"}, {0.1f, "0.1"}, {12.4f, "12.4"},
                        {16777216.0f, "16777216"}, {-0.5f, "-0.5"}};
  for (const auto& c : cases) EXPECT_EQ(ShortestNumber(c.value), c.text) << c.text;
  // Float sums that are not exactly a tenth are written as held, not rounded.
  const float drifted = 6.2f + 0.1f + 0.1f;
  EXPECT_EQ(std::strtof(ShortestNumber(drifted).c_str(), nullptr), drifted);
}

TEST(NumberTextTest, OneDecimalAlwaysShowsOneDigit) {
  struct Case {
    float value;
    const char* text;
  };
  // Halves round away from zero, so 3.25 gives 3.3 and -3.25 gives -3.3. A value that rounds to
  // zero, such as -0.04, loses its minus sign.
  const Case cases[] = {{12.3f, "12.3"}, {0, "0.0"}, {-4, "-4.0"}, {13, "13.0"}, {3.25f, "3.3"},
                        {-3.25f, "-3.3"}, {-0.04f, "0.0"}, {29.99f, "30.0"}, {123456.7f, "123456.7"},
                        {-1e9f, "-1000000000.0"}, {0.05f, "0.1"}, {-0.96f, "-1.0"}};
  for (const auto& c : cases) EXPECT_EQ(OneDecimal(c.value), c.text) << c.text;
  // This is 2 to the power 70; ten times that does not fit in 64 bits.
  EXPECT_EQ(OneDecimal(0x1p70f), "1180591620717411303424.0") << "beyond what the tenths' integer holds";
}

}  // namespace
}  // namespace Common
