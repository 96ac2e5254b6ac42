#pragma once
// Times as the backend writes them: ISO 8601 UTC text such as
// "2026-12-25T03:58:00Z" or "2026-12-25T03:58:00.123Z", to and from
// milliseconds since the Unix epoch.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Common {

// The milliseconds of "YYYY-MM-DDTHH:MM:SS[.fraction]Z"; nullopt for any other text
// (another zone, a field out of range, a date that does not exist).
std::optional<std::int64_t> ParseUtcTime(std::string_view text);
// The text of a time: whole seconds, with ".mmm" only when it has milliseconds.
std::string FormatUtcTime(std::int64_t utcMilliseconds);

}  // namespace Common
