#include "common/CoinSystem.h"

#include "common/BackendManager.h"
#include "common/SaturatingAdd.h"
#include "common/TrophySystem.h"

namespace Common {

CoinSystem::CoinSystem(engine::Engine& engine) : engine::Component(engine), ledger_(engine) {}

void CoinSystem::Awake() {
  ClaimInstance(this);
  LoadCoinAtStart();
}

void CoinSystem::ReloadFromStore() {
  currentBalance = FirstRunBalance;
  LoadCoinAtStart();
}

void CoinSystem::LoadCoinAtStart() {
  auto& store = engine_.Store();
  if (!store.HasKey(CoinKey)) {
    SaveBalance();
  } else if (const auto stored = store.GetInt(CoinKey, engine::kAnyInt)) {
    currentBalance = *stored;
  } else {
    engine_.log.Error("CoinKey does not hold a number; the balance starts again at " +
                      std::to_string(FirstRunBalance));
    currentBalance = FirstRunBalance;
    SaveBalance();
  }
  ledger_.Load();
}

void CoinSystem::AddCoin(int coinAmount, bool isWin) {
  // A win's balance and its waiting winnings are stored together, or neither.
  auto batch = engine_.Store().BeginTransaction();
  currentBalance = SaturatingAdd(currentBalance, coinAmount);
  SaveBalance();
  if (isWin) {
    // Shown by the winnings panel only once the win is stored.
    engine_.Store().AfterCommit([this, coinAmount] { totalWinningAmount = SaturatingAdd(totalWinningAmount, coinAmount); });
    SendWinningAmountInLeaderboard(coinAmount);
  }
  batch.Commit();
}

void CoinSystem::DeductCoin(int coinAmount) {
  // Widened before the minus sign: the negative of -2147483648 does not fit an int, but it does
  // fit 64 bits.
  currentBalance = SaturatingAdd(currentBalance, -static_cast<std::int64_t>(coinAmount));
  SaveBalance();
}

void CoinSystem::SendWinningAmountInLeaderboard(int winningAmount) {
  if (winningAmount <= 0) {
    engine_.log.Error("A first prize of " + std::to_string(winningAmount) + " coins is not reported");
    return;
  }
  // On the device first: a report made now may be lost, the coins may not.
  ledger_.AddWon(winningAmount);
  // Reported once the event that won them is stored (at once outside a batch).
  engine_.Store().AfterCommit([] {
    // Looks the instance up when it runs instead of capturing this, because a commit may come
    // later.
    if (instance) instance->SendWinningAmountInLeaderboard();
  });
}

void CoinSystem::SendWinningAmountInLeaderboard() {
  if (IsConnected()) SendPendingReport();
}

void CoinSystem::SendPendingReport() {
  if (reportOnItsWay_) return;  // the rest follows its answer
  if (!ledger_.Report()) {
    if (ledger_.Waiting() <= 0) return;
    if (!TrophySystem::instance) {
      engine_.log.Error("No league to report winnings to; they keep waiting");
      return;
    }
    // Nothing is sent on behalf of a record that is not stored.
    if (!ledger_.OpenReport(TrophySystem::instance->GetCurrentLeagueName())) {
      engine_.log.Error("The winnings report could not be stored; it is not sent, and the coins keep waiting");
      return;
    }
  }
  const WinningReport report = *ledger_.Report();
  const std::string id = report.reportId;
  // Marked before the call: an answer can never find the report unmarked.
  reportOnItsWay_ = id;
  const bool sent = BackendManager::instance &&
                    BackendManager::instance->AddValueInPlayerStatistic(
                        report.statisticName, report.amount, id,
                        [id] {
                          if (instance) instance->OnSuccessOfSendingWinningAmountInLeaderboard(id);
                        },
                        [id](const BackendError& error) {
                          if (instance) instance->OnFailureOfSendingWinningAmountInLeaderboard(id, error);
                        });
  if (!sent) reportOnItsWay_.reset();
}

void CoinSystem::OnSuccessOfSendingWinningAmountInLeaderboard(const std::string& reportId) {
  if (reportOnItsWay_ == reportId) reportOnItsWay_.reset();
  if (!ledger_.Confirm(reportId)) {
    engine_.log.Error("A confirmation of winnings report " + reportId + " arrived for no open report");
    return;
  }
  engine_.log.Info("Winnings report " + reportId + " confirmed");
  // Coins won while this report was in flight go out now; the chain ends when nothing waits.
  SendWinningAmountInLeaderboard();
}

void CoinSystem::OnFailureOfSendingWinningAmountInLeaderboard(const std::string& reportId, const BackendError& error) {
  if (reportOnItsWay_ == reportId) reportOnItsWay_.reset();
  // Refused for its content (a bad amount, an unknown statistic), it would be refused every time and hold up every later win.
  if (error.code == BackendErrorCode::InvalidRequest) {
    if (ledger_.SetAside(reportId, error.message)) SendWinningAmountInLeaderboard();
    return;
  }
  engine_.log.Error("Winnings report " + reportId + " was not confirmed; it is sent again at the next login or win");
}

bool CoinSystem::IsConnected() const { return BackendManager::instance && BackendManager::instance->IsConnected(); }

void CoinSystem::SaveBalance() { engine_.Store().SetInt(CoinKey, currentBalance); }

}  // namespace Common
