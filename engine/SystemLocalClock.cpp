#include "engine/SystemLocalClock.h"

#include <time.h>

namespace engine {

LocalDateTime SystemLocalClock::Now() const {
  const time_t now = time(nullptr);
  tm local{};
  if (!localtime_r(&now, &local)) return FromEpochSeconds(now, 0);
  // The offset from the fields themselves: tm_gmtoff is not everywhere.
  const std::int64_t localSeconds =
      DaysFromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) * 86400 +
      local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
  return FromEpochSeconds(now, static_cast<int>(localSeconds - now));
}

}  // namespace engine
