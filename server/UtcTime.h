#pragma once
// Instants as milliseconds since 1970-01-01T00:00:00Z, their UTC months and
// their ISO 8601 text. The calendar arithmetic is our own (proleptic
// Gregorian, 64-bit), so it does not depend on the C library's time_t.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace server {

// The UTC month of the instant, "YYYY-MM": the key of that month's boards.
std::string MonthKey(std::int64_t utcMilliseconds);
// The first instant of the UTC month after the one holding the instant.
std::int64_t NextMonthStart(std::int64_t utcMilliseconds);
// "2026-12-25T03:58:00Z", or "2026-12-25T03:58:00.123Z" with milliseconds.
std::string FormatIso8601(std::int64_t utcMilliseconds, bool withMilliseconds);
// The instant of "YYYY-MM-DDTHH:MM:SS[.fraction]Z" (1 to 9 fraction digits,
// kept to the millisecond); nullopt for any other text or an impossible date.
std::optional<std::int64_t> ParseIso8601(std::string_view text);
// The wall clock now, milliseconds since 1970 UTC.
std::int64_t SystemNowUtcMilliseconds();

}  // namespace server
