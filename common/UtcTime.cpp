/*
 * Converts between UTC text and milliseconds since 1970 with integer arithmetic alone, using no
 * system time zone or locale. Parsing reads the fields strictly from left to right, checks their
 * ranges and then turns the date into a day count. Formatting splits the time into days and a
 * remainder and reverses the date step. Both directions count years from March, which puts the
 * leap day at the end of a year.
 */
#include "common/UtcTime.h"

#include <cstdio>

namespace Common {
namespace {

constexpr std::int64_t kMillisecondsPerDay = 86'400'000;

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar (Howard Hinnant's method).
std::int64_t DaysFromCivil(std::int64_t year, int month, int day) {
  year -= month <= 2 ? 1 : 0;
  // Division truncates toward zero, so negative years are shifted first to round down, keeping
  // yearOfEra within 0 to 399.
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t yearOfEra = year - era * 400;
  // Days before the month, counted from March: May is month 2, and (153 * 2 + 2) / 5 is 61, the 31
  // days of March plus the 30 of April.
  const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // An era of 400 years has 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01.
  // For 1970-01-01 itself, era 4 and dayOfEra 135080 add up to 719468, giving 0.
  return era * 146097 + dayOfEra - 719468;
}

// The date of a day count from 1970-01-01.
void CivilFromDays(std::int64_t days, std::int64_t& year, int& month, int& day) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t dayOfEra = days - era * 146097;
  // Takes out the leap days passed so far, so that dividing by 365 gives the right year even on
  // the last day of a leap year.
  const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t shifted = (5 * dayOfYear + 2) / 153;
  day = static_cast<int>(dayOfYear - (153 * shifted + 2) / 5 + 1);
  // Shifted months 0 to 9 are March to December; 10 and 11 are January and February, which belong
  // to the next calendar year.
  month = static_cast<int>(shifted < 10 ? shifted + 3 : shifted - 9);
  year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

bool IsLeapYear(std::int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must be 1 to 12, as it indexes the table directly.
int DaysInMonth(std::int64_t year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Reads exactly `digits` decimal digits at `at`, moving past them.
bool ReadDigits(std::string_view text, std::size_t& at, int digits, int& value) {
  // On failure the position and value may be half changed, so a caller has to give up the parse.
  if (at + static_cast<std::size_t>(digits) > text.size()) return false;
  value = 0;
  for (int i = 0; i < digits; ++i, ++at) {
    const char c = text[at];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

bool Expect(std::string_view text, std::size_t& at, char c) {
  if (at >= text.size() || text[at] != c) return false;
  ++at;
  return true;
}

}  // namespace

std::optional<std::int64_t> ParseUtcTime(std::string_view text) {
  std::size_t at = 0;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (!ReadDigits(text, at, 4, year) || !Expect(text, at, '-') || !ReadDigits(text, at, 2, month) ||
      !Expect(text, at, '-') || !ReadDigits(text, at, 2, day) || !Expect(text, at, 'T') ||
      !ReadDigits(text, at, 2, hour) || !Expect(text, at, ':') || !ReadDigits(text, at, 2, minute) ||
      !Expect(text, at, ':') || !ReadDigits(text, at, 2, second))
    return std::nullopt;
  // The month is tested first because DaysInMonth relies on it. A leap second, written as 60, is
  // refused.
  if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 || minute > 59 ||
      second > 59)
    return std::nullopt;
  int milliseconds = 0;
  if (at < text.size() && text[at] == '.') {
    ++at;
    int digits = 0;
    // Up to nanoseconds; only the first three digits count.
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9' && digits < 9; ++at, ++digits)
      if (digits < 3) milliseconds = milliseconds * 10 + (text[at] - '0');
    if (digits == 0) return std::nullopt;
    // Pads short fractions: ".5" reads as 5 and becomes 500.
    for (; digits < 3; ++digits) milliseconds *= 10;
  }
  // Also refuses a tenth fraction digit, which the loop above leaves unread where the Z should be.
  if (!Expect(text, at, 'Z') || at != text.size()) return std::nullopt;
  const std::int64_t days = DaysFromCivil(year, month, day);
  return days * kMillisecondsPerDay + ((hour * 60 + minute) * 60 + second) * std::int64_t{1000} + milliseconds;
}

std::string FormatUtcTime(std::int64_t utcMilliseconds) {
  std::int64_t days = utcMilliseconds / kMillisecondsPerDay;
  std::int64_t inDay = utcMilliseconds % kMillisecondsPerDay;
  // Times before 1970 leave a negative remainder. For -1 this gives day -1 and 86399999 ms, the
  // last millisecond of 1969-12-31.
  if (inDay < 0) {
    inDay += kMillisecondsPerDay;
    --days;
  }
  std::int64_t year = 0;
  int month = 0, day = 0;
  CivilFromDays(days, year, month, day);
  const auto seconds = static_cast<int>(inDay / 1000);
  const auto milliseconds = static_cast<int>(inDay % 1000);
  char text[48];
  const int length = std::snprintf(text, sizeof text, "%04lld-%02d-%02dT%02d:%02d:%02d", static_cast<long long>(year),
                                   month, day, seconds / 3600, seconds / 60 % 60, seconds % 60);
  std::string result(text, static_cast<std::size_t>(length > 0 ? length : 0));
  if (milliseconds != 0) {
    std::snprintf(text, sizeof text, ".%03d", milliseconds);
    result += text;
  }
  return result + "Z";
}

}  // namespace Common
