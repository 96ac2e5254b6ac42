#pragma once
// What an operator may set about the API: limits, the largest amount, how
// long a session lasts, and the clock and log it uses (tests set both).

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "common/WinningReportFunction.h"
#include "server/RequestLimiter.h"
#include "server/UtcTime.h"

namespace server {

struct ApiConfig {
  // The largest WinningCoinAmount one report may add.
  std::int64_t maxWinningAmount = Common::WinningReportFunction::MaxAmount;
  // How long a session token stays valid.
  std::int64_t tokenLifetimeSeconds = 30 * 24 * 3600;
  // In RequestKind's order: per account statistic updates, profile updates,
  // reads, analytics batches; per client address (an IPv6 address's /64)
  // new accounts.
  std::array<RateLimit, kRequestKindCount> limits = {RateLimit{30, 120}, RateLimit{60, 120}, RateLimit{600, 60},
                                                      RateLimit{120, 60}, RateLimit{30, 600}};
  // Now, milliseconds since 1970 UTC: the session expiries and the month of
  // every statistic add and board read.
  std::function<std::int64_t()> nowUtcMilliseconds = SystemNowUtcMilliseconds;
  // Takes one line about a failure (never a secret or a player's name); none: not logged.
  std::function<void(const std::string&)> log;
};

}  // namespace server
