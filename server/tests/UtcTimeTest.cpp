// The calendar arithmetic of months and ISO 8601 text.

#include <gtest/gtest.h>

#include "server/UtcTime.h"

namespace server {
namespace {

constexpr std::int64_t kDay = 86'400'000;

TEST(UtcTime, WritesAndReadsInstantsAcrossTheCalendar) {
  struct Case {
    std::int64_t instant;
    const char* text;
    const char* month;
  };
  const std::vector<Case> cases = {
      {0, "1970-01-01T00:00:00Z", "1970-01"},
      {-1000, "1969-12-31T23:59:59Z", "1969-12"},
      {951782400000, "2000-02-29T00:00:00Z", "2000-02"},
      {1798171080000, "2026-12-25T03:58:00Z", "2026-12"},
      {4107542399000, "2100-02-28T23:59:59Z", "2100-02"},
      {253402300799000, "9999-12-31T23:59:59Z", "9999-12"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatIso8601(c.instant, false), c.text);
    EXPECT_EQ(MonthKey(c.instant), c.month);
    EXPECT_EQ(ParseIso8601(c.text), c.instant) << c.text;
  }
  EXPECT_EQ(FormatIso8601(1798171080123, true), "2026-12-25T03:58:00.123Z");
  EXPECT_EQ(FormatIso8601(-1, true), "1969-12-31T23:59:59.999Z");
}

TEST(UtcTime, TheNextMonthStartsAtMidnightOfItsFirstDay) {
  EXPECT_EQ(NextMonthStart(*ParseIso8601("2026-12-31T23:59:59.999Z")), *ParseIso8601("2027-01-01T00:00:00Z"));
  EXPECT_EQ(NextMonthStart(*ParseIso8601("2027-01-01T00:00:00Z")), *ParseIso8601("2027-02-01T00:00:00Z"));
  EXPECT_EQ(NextMonthStart(*ParseIso8601("2028-02-01T00:00:00Z")) - *ParseIso8601("2028-02-01T00:00:00Z"), 29 * kDay);
  EXPECT_EQ(NextMonthStart(*ParseIso8601("2027-02-01T00:00:00Z")) - *ParseIso8601("2027-02-01T00:00:00Z"), 28 * kDay);
  EXPECT_EQ(NextMonthStart(*ParseIso8601("1900-02-10T00:00:00Z")), *ParseIso8601("1900-03-01T00:00:00Z"));
  EXPECT_EQ(NextMonthStart(-1), 0);
}

TEST(UtcTime, ParsingAcceptsFractionsAndRefusesEverythingElse) {
  EXPECT_EQ(ParseIso8601("1970-01-01T00:00:00.5Z"), 500);
  EXPECT_EQ(ParseIso8601("1970-01-01T00:00:00.123Z"), 123);
  EXPECT_EQ(ParseIso8601("1970-01-01T00:00:00.123456789Z"), 123);
  for (const char* text : {"", "2026-12-25", "2026-12-25T03:58:00", "2026-12-25T03:58:00z", "2026-12-25 03:58:00Z",
                           "2026-12-25T03:58:00+00:00", "2026-13-01T00:00:00Z", "2026-00-01T00:00:00Z",
                           "2026-02-29T00:00:00Z", "2100-02-29T00:00:00Z", "2026-04-31T00:00:00Z",
                           "2026-12-25T24:00:00Z", "2026-12-25T23:60:00Z", "2026-12-25T23:59:60Z",
                           "2026-12-25T03:58:00.Z", "2026-12-25T03:58:00.1234567890Z", "2026-12-25T03:58:00,5Z",
                           "+026-12-25T03:58:00Z", "2026-1a-25T03:58:00Z", "2026-12-25T03:58:0-Z",
                           "2026-12-25T03:58:00ZZ", " 2026-12-25T03:58:00Z"})
    EXPECT_FALSE(ParseIso8601(text).has_value()) << text;
}

}  // namespace
}  // namespace server
