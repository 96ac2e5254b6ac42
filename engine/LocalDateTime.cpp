#include "engine/LocalDateTime.h"

#include <algorithm>

namespace engine {
namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
// About a billion years either side of 1970: every step of the calendar below
// stays in range for instants up to this far, and the year in an int. Farther
// instants (only ever damage) are taken as this far.
constexpr std::int64_t kFarthestSeconds = std::int64_t{1} << 55;

// Division rounding down, for dates before 1970 (b > 0).
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - (a % b < 0); }

// Seconds since the epoch of the wall-clock fields, as if they were UTC.
std::int64_t LocalSeconds(const LocalDateTime& t) {
  return DaysFromCivil(t.year, t.month, t.day) * kSecondsPerDay + std::int64_t{t.hour} * 3600 +
         std::int64_t{t.minute} * 60 + t.second;
}

}  // namespace

std::int64_t DaysFromCivil(std::int64_t year, int month, int day) {
  // Howard Hinnant's days_from_civil, after folding the month into 1-12.
  const std::int64_t yearsInMonth = FloorDiv(std::int64_t{month} - 1, 12);
  year += yearsInMonth;
  const std::int64_t m = month - yearsInMonth * 12;
  year -= m <= 2;
  const std::int64_t era = FloorDiv(year, 400);
  const std::int64_t yearOfEra = year - era * 400;
  const std::int64_t dayOfYear = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468 + (std::int64_t{day} - 1);
}

LocalDateTime FromEpochSeconds(std::int64_t epochSeconds, int utcOffsetSeconds) {
  const std::int64_t local = std::clamp(epochSeconds, -kFarthestSeconds, kFarthestSeconds) + utcOffsetSeconds;
  const std::int64_t days = FloorDiv(local, kSecondsPerDay);
  const std::int64_t secondOfDay = local - days * kSecondsPerDay;
  // Howard Hinnant's civil_from_days.
  const std::int64_t z = days + 719468;
  const std::int64_t era = FloorDiv(z, 146097);
  const std::int64_t dayOfEra = z - era * 146097;
  const std::int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t mp = (5 * dayOfYear + 2) / 153;
  LocalDateTime t;
  t.day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
  t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  t.year = static_cast<int>(yearOfEra + era * 400 + (t.month <= 2));
  t.hour = static_cast<int>(secondOfDay / 3600);
  t.minute = static_cast<int>(secondOfDay / 60 % 60);
  t.second = static_cast<int>(secondOfDay % 60);
  // 1970-01-01 was a Thursday.
  const std::int64_t weekday = (days + 4) % 7;
  t.weekday = static_cast<int>(weekday < 0 ? weekday + 7 : weekday);
  t.epochSeconds = epochSeconds;
  t.utcOffsetSeconds = utcOffsetSeconds;
  return t;
}

LocalDateTime MakeLocalDateTime(int year, int month, int day, int hour, int minute, int second,
                                int utcOffsetSeconds) {
  LocalDateTime fields;
  fields.year = year;
  fields.month = month;
  fields.day = day;
  fields.hour = hour;
  fields.minute = minute;
  fields.second = second;
  return FromEpochSeconds(LocalSeconds(fields) - utcOffsetSeconds, utcOffsetSeconds);
}

LocalDateTime AddDays(const LocalDateTime& start, int days) {
  // From the fields, not epochSeconds: the wall clock is what must be kept.
  const std::int64_t local = LocalSeconds(start) + static_cast<std::int64_t>(days) * kSecondsPerDay;
  return FromEpochSeconds(local - start.utcOffsetSeconds, start.utcOffsetSeconds);
}

}  // namespace engine
