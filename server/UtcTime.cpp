#include "server/UtcTime.h"

#include <chrono>
#include <cstdio>

namespace server {
namespace {

constexpr std::int64_t kMillisecondsPerDay = 86'400'000;

struct CivilDate {
  std::int64_t year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
};

// Floor division, so instants before 1970 fall on the day they belong to.
std::int64_t FloorDiv(std::int64_t value, std::int64_t divisor) {
  std::int64_t quotient = value / divisor;
  if ((value % divisor != 0) && ((value < 0) != (divisor < 0))) --quotient;
  return quotient;
}

// Days since 1970-01-01 of a civil date (eras of 400 years, March-based years).
std::int64_t DaysFromCivil(CivilDate date) {
  const std::int64_t year = date.month <= 2 ? date.year - 1 : date.year;
  const std::int64_t era = FloorDiv(year, 400);
  const std::int64_t yearOfEra = year - era * 400;
  const std::int64_t monthFromMarch = date.month > 2 ? date.month - 3 : date.month + 9;
  const std::int64_t dayOfYear = (153 * monthFromMarch + 2) / 5 + date.day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

// The civil date of a day counted from 1970-01-01.
CivilDate CivilFromDays(std::int64_t days) {
  days += 719468;
  const std::int64_t era = FloorDiv(days, 146097);
  const std::int64_t dayOfEra = days - era * 146097;
  const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
  CivilDate date;
  date.day = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
  date.month = static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
  date.year = yearOfEra + era * 400 + (date.month <= 2 ? 1 : 0);
  return date;
}

bool IsLeapYear(std::int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(std::int64_t year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

CivilDate DateOf(std::int64_t utcMilliseconds) { return CivilFromDays(FloorDiv(utcMilliseconds, kMillisecondsPerDay)); }

// Reads exactly count decimal digits at text[at...]; nullopt when any is not a digit.
std::optional<int> ReadDigits(std::string_view text, std::size_t at, std::size_t count) {
  if (at + count > text.size()) return std::nullopt;
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

}  // namespace

std::string MonthKey(std::int64_t utcMilliseconds) {
  const CivilDate date = DateOf(utcMilliseconds);
  char text[32];
  std::snprintf(text, sizeof text, "%04lld-%02d", static_cast<long long>(date.year), date.month);
  return text;
}

std::int64_t NextMonthStart(std::int64_t utcMilliseconds) {
  CivilDate date = DateOf(utcMilliseconds);
  date.day = 1;
  if (++date.month > 12) {
    date.month = 1;
    ++date.year;
  }
  return DaysFromCivil(date) * kMillisecondsPerDay;
}

std::string FormatIso8601(std::int64_t utcMilliseconds, bool withMilliseconds) {
  const std::int64_t days = FloorDiv(utcMilliseconds, kMillisecondsPerDay);
  const std::int64_t withinDay = utcMilliseconds - days * kMillisecondsPerDay;
  const CivilDate date = CivilFromDays(days);
  const int seconds = static_cast<int>(withinDay / 1000);
  char text[64];
  std::snprintf(text, sizeof text, "%04lld-%02d-%02dT%02d:%02d:%02d", static_cast<long long>(date.year), date.month,
                date.day, seconds / 3600, seconds / 60 % 60, seconds % 60);
  std::string result = text;
  if (withMilliseconds) {
    std::snprintf(text, sizeof text, ".%03d", static_cast<int>(withinDay % 1000));
    result += text;
  }
  return result + "Z";
}

std::optional<std::int64_t> ParseIso8601(std::string_view text) {
  // Fixed positions: YYYY-MM-DDTHH:MM:SS, then an optional fraction, then Z.
  if (text.size() < 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
      text[16] != ':' || text.back() != 'Z')
    return std::nullopt;
  const auto year = ReadDigits(text, 0, 4);
  const auto month = ReadDigits(text, 5, 2);
  const auto day = ReadDigits(text, 8, 2);
  const auto hour = ReadDigits(text, 11, 2);
  const auto minute = ReadDigits(text, 14, 2);
  const auto second = ReadDigits(text, 17, 2);
  if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
  if (*month < 1 || *month > 12 || *day < 1 || *day > DaysInMonth(*year, *month) || *hour > 23 || *minute > 59 ||
      *second > 59)
    return std::nullopt;
  int milliseconds = 0;
  const std::size_t fractionEnd = text.size() - 1;
  if (fractionEnd > 19) {
    const std::size_t digits = fractionEnd - 20;
    if (text[19] != '.' || digits < 1 || digits > 9) return std::nullopt;
    const auto fraction = ReadDigits(text, 20, digits);
    if (!fraction) return std::nullopt;
    int scaled = *fraction;
    for (std::size_t i = digits; i < 3; ++i) scaled *= 10;
    for (std::size_t i = 3; i < digits; ++i) scaled /= 10;
    milliseconds = scaled;
  }
  const std::int64_t days = DaysFromCivil(CivilDate{*year, *month, *day});
  return days * kMillisecondsPerDay + ((*hour * 60 + *minute) * 60 + *second) * std::int64_t{1000} + milliseconds;
}

std::int64_t SystemNowUtcMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace server
