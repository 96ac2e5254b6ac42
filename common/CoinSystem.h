#pragma once
// The player's coin balance, the first prizes won since the winnings panel
// last showed them, and the report of first prizes to the monthly leaderboard
// of the player's league. Won coins wait on the device until the service has
// confirmed them; each reaches the leaderboard exactly once.

#include <optional>
#include <string>

#include "common/BackendMessages.h"
#include "common/WinningLedger.h"
#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Instance.h"

namespace Common {

class CoinSystem : public engine::Component, public engine::ServiceInstance<CoinSystem> {
 public:
  // Won coins not yet confirmed by the leaderboard service (in flight or waiting).
  static constexpr const char* WinningAmountKey = WinningLedger::WaitingKey;
  // The balance of a first run.
  static constexpr int FirstRunBalance = 10000;

  // A service with the first-run balance until it loads.
  explicit CoinSystem(engine::Engine& engine);

  // Claims the instance, then loads.
  void Awake() override;
  // Reads the balance and the waiting winnings again, as on a first start.
  void ReloadFromStore() override;

  // Reads the stored balance, or stores the first-run balance; reads the waiting winnings.
  void LoadCoinAtStart();
  // Adds coins and stores the balance; a win is also counted and reported.
  void AddCoin(int coinAmount, bool isWin);
  // Takes coins (the balance may go below zero) and stores the balance.
  void DeductCoin(int coinAmount);
  // The balance.
  int GetCurrentBalance() const { return currentBalance; }
  // First prizes won since the winnings panel last showed them.
  int GetCurrentWinningAmount() const { return totalWinningAmount; }
  // Called by the winnings panel once it has shown the amount.
  void ResetCurrentWinningAmount() { totalWinningAmount = 0; }
  // Adds one first prize to the waiting winnings and, once the store's open
  // batch is stored, reports them if connected.
  void SendWinningAmountInLeaderboard(int winningAmount);
  // Reports the waiting winnings if connected (after each login).
  void SendWinningAmountInLeaderboard();
  // The service applied the report: its coins stop waiting; the rest is reported next.
  void OnSuccessOfSendingWinningAmountInLeaderboard(const std::string& reportId);
  // The report failed or timed out: it is kept and sent again, unchanged, at
  // the next login or win; one the service refused for its content is set
  // aside for good, and the next waiting coins are reported.
  void OnFailureOfSendingWinningAmountInLeaderboard(const std::string& reportId, const BackendError& error);
  // The waiting winnings and the report on its way, for the tools that look at them.
  const WinningLedger& Ledger() const { return ledger_; }

 private:
  // The backend is logged in and the network reachable.
  bool IsConnected() const;
  // Sends the open report, or opens one for the waiting coins; one at a time.
  void SendPendingReport();
  // Stores the balance under CoinKey.
  void SaveBalance();

  // Key of the stored balance.
  const std::string CoinKey = "CoinKey";
  // The balance; no limit either way.
  int currentBalance = FirstRunBalance;
  // First prizes since the winnings panel last showed them; memory only.
  int totalWinningAmount = 0;
  // Won coins not yet confirmed, and the report on its way.
  WinningLedger ledger_;
  // Identifier of the report whose answer is awaited in this run.
  std::optional<std::string> reportOnItsWay_;
};

}  // namespace Common
