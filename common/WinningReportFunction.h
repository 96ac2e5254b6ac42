#pragma once
// The wire names of the server function that adds won coins to a player's
// monthly leaderboard statistic, and its one limit. The service applies a
// report at most once per ReportId, so a report repeated after a lost answer
// is not counted twice. The game and the server both take these from here:
// they are the wire format's, not either side's.

#include <cstdint>

namespace Common {

struct WinningReportFunction {
  // The function's name.
  static constexpr const char* Name = "SetPlayerWinningCoinAmountInLeaderboard";
  // Parameter: the statistic (a league's internal name) that receives the coins.
  static constexpr const char* StatisticParameter = "CurrentStatisticName";
  // Parameter: the coins to add, a positive 32-bit integer.
  static constexpr const char* AmountParameter = "WinningCoinAmount";
  // The most coins one report may add: the server's default limit (an operator
  // may set another), and the device's, which sends more as several reports.
  static constexpr std::int32_t MaxAmount = 100'000'000;
  // Parameter: the report's identifier, the same on every repeat of one report.
  static constexpr const char* ReportIdParameter = "ReportId";
};

}  // namespace Common
