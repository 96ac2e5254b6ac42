// The backend's time texts: both forms read, every malformed text refused,
// and written back as the service reads them.

#include "common/UtcTime.h"

#include <gtest/gtest.h>

namespace Common::testing {
namespace {

TEST(UtcTimeTest, ReadsSecondsAndFractions) {
  struct Case {
    const char* text;
    std::int64_t milliseconds;
  };
  // Fractions are read by place, not as a plain number: .1 is 100 ms, not 1. Up to nine digits are
  // accepted, though the result keeps only milliseconds, and times before 1970 come out negative.
  const Case cases[] = {
      {"1970-01-01T00:00:00Z", 0},
      {"2026-12-25T03:58:00.123Z", 1798171080123},
      {"2026-12-25T03:58:00.1Z", 1798171080100},
      {"2026-12-25T03:58:00.123456789Z", 1798171080123},
      {"2027-01-01T00:00:00Z", 1798761600000},
      {"2024-02-29T23:59:59Z", 1709251199000},
      {"1969-12-31T23:59:59Z", -1000},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseUtcTime(c.text), c.milliseconds) << c.text;
}

TEST(UtcTimeTest, RefusesWhatIsNotAUtcTime) {
  // Only a closing Z is accepted, not even the equal +00:00. A fraction needs one to nine digits,
  // and fields keep their full width. Dates must exist, so 29 February 2025 is refused rather than
  // rolled over to March, and second 60 is refused as well.
  const char* texts[] = {"",
                         "2026-12-25",
                         "2026-12-25T03:58:00",
                         "2026-12-25T03:58:00+00:00",
                         "2026-12-25 03:58:00Z",
                         "2026-12-25T03:58:00.Z",
                         "2026-12-25T03:58:00.1234567890Z",
                         "2026-12-25T03:58:00Zjunk",
                         "2026-13-01T00:00:00Z",
                         "2026-00-01T00:00:00Z",
                         "2025-02-29T00:00:00Z",
                         "2026-04-31T00:00:00Z",
                         "2026-12-25T24:00:00Z",
                         "2026-12-25T03:60:00Z",
                         "2026-12-25T03:58:60Z",
                         "+2026-12-25T03:58:00Z",
                         "2026-1-25T03:58:00Z"};
  for (const char* text : texts) EXPECT_EQ(ParseUtcTime(text), std::nullopt) << text;
}

TEST(UtcTimeTest, WritesWhatItReads) {
  // Whole seconds are written without a fraction.
  EXPECT_EQ(FormatUtcTime(1798171080000), "2026-12-25T03:58:00Z");
  EXPECT_EQ(FormatUtcTime(1798171080123), "2026-12-25T03:58:00.123Z");
  EXPECT_EQ(FormatUtcTime(-1000), "1969-12-31T23:59:59Z");
  // The middle value ends in 7 ms, which must be written as .007: as .7 it would read back as 700.
  // The last is the final millisecond of year 9999, the end of four-digit years.
  for (const std::int64_t t : {std::int64_t{0}, std::int64_t{1709251199007}, std::int64_t{253402300799999}})
    EXPECT_EQ(ParseUtcTime(FormatUtcTime(t)), t) << t;
}

}  // namespace
}  // namespace Common::testing
