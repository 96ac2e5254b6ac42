#pragma once
// A local date and time as the player's wall clock shows it, with the instant
// it stands for. Calendar arithmetic here is pure (no time zone database): the
// UTC offset travels with the value.

#include <cstdint>

namespace engine {

struct LocalDateTime {
  int year = 1970;
  int month = 1;  // 1-12
  int day = 1;    // 1-31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int weekday = 4;                // 0 = Sunday
  std::int64_t epochSeconds = 0;  // seconds since 1970-01-01 00:00 UTC
  int utcOffsetSeconds = 0;       // local time minus UTC

  bool operator==(const LocalDateTime&) const = default;
};

// The local date and time of an instant, seen at the given UTC offset. Any
// instant is safe: one more than about a billion years from 1970 is shown as
// that far (epochSeconds keeps the instant given).
LocalDateTime FromEpochSeconds(std::int64_t epochSeconds, int utcOffsetSeconds);
// A local date and time from its fields; out-of-range fields carry over
// (month 13 is January of the next year, day 0 the last day of the month before).
LocalDateTime MakeLocalDateTime(int year, int month, int day, int hour, int minute, int second,
                                int utcOffsetSeconds = 0);
// The same wall-clock time of day, days calendar days later (earlier when negative).
// The UTC offset is kept: a daylight-saving change in between is not applied.
LocalDateTime AddDays(const LocalDateTime& start, int days);
// Days since 1970-01-01 of a proleptic Gregorian date (month may lie outside 1-12).
std::int64_t DaysFromCivil(std::int64_t year, int month, int day);

}  // namespace engine
