#pragma once
// The wire names of the server function that adds won coins to a player's
// monthly leaderboard statistic. The service applies a report at most once
// per ReportId, so a report repeated after a lost answer is not counted twice.

namespace Common {

struct WinningReportFunction {
  // The function's name.
  static constexpr const char* Name = "SetPlayerWinningCoinAmountInLeaderboard";
  // Parameter: the statistic (a league's internal name) that receives the coins.
  static constexpr const char* StatisticParameter = "CurrentStatisticName";
  // Parameter: the coins to add, a positive 32-bit integer.
  static constexpr const char* AmountParameter = "WinningCoinAmount";
  // Parameter: the report's identifier, the same on every repeat of one report.
  static constexpr const char* ReportIdParameter = "ReportId";
};

}  // namespace Common
