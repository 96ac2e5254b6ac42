#pragma once
// The device's account of won coins that the leaderboard service has not yet
// confirmed: the waiting amount (every first prize is added at once, before
// any request) and at most one report on its way, with its identifier, amount
// and statistic. Every change is written to the store before anything is
// sent, so restarts, errors and lost answers neither drop nor repeat coins.

#include <optional>
#include <string>

#include "common/WinningReport.h"
#include "engine/Engine.h"

namespace Common {

class WinningLedger {
 public:
  // Won coins not yet confirmed by the service, the report's coins included.
  static constexpr const char* WaitingKey = "VelmarWinningAmountKey";
  // The report on its way, as WinningReport's stored text.
  static constexpr const char* ReportKey = "VelmarWinningReportKey";
  // Reports made so far on this device, for unique report identifiers.
  static constexpr const char* ReportCountKey = "VelmarWinningReportCountKey";

  // A ledger on the engine's store; call Load before use.
  explicit WinningLedger(engine::Engine& engine) : engine_(engine) {}

  // Reads and checks the stored values (damage is logged and dropped) and
  // completes a confirmation that a restart interrupted.
  void Load();
  // Coins waiting for confirmation.
  int Waiting() const { return waiting_; }
  // The report on its way, if any.
  const std::optional<WinningReport>& Report() const { return report_; }
  // Adds won coins to the waiting amount.
  void AddWon(int amount);
  // Starts a report of every waiting coin to the statistic; there must be
  // waiting coins and no report on its way.
  const WinningReport& OpenReport(const std::string& statisticName);
  // Books the service's confirmation of the report: takes exactly its coins
  // off the waiting amount. False when no report of that identifier is open.
  bool Confirm(const std::string& reportId);

 private:
  // Reads the waiting amount; damage gives 0.
  void LoadWaiting();
  // Reads the open report; a damaged one is dropped, a confirmed one completed.
  void LoadReport();
  // Stores the waiting amount; 0 leaves the key absent, which means nothing waits.
  void StoreWaiting(int amount);
  // Applies a confirmed report's remainder and forgets the report.
  void Complete(const WinningReport& confirmed);
  // A new identifier: the device's report count, the local time and random bits.
  std::string NewReportId();

  // The store, log, clock and random source.
  engine::Engine& engine_;
  // Mirror of the stored waiting amount.
  int waiting_ = 0;
  // Mirror of the stored open report.
  std::optional<WinningReport> report_;
};

}  // namespace Common
