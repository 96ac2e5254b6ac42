#pragma once
// The device's account of won coins that the leaderboard service has not yet
// confirmed: the waiting amount (every first prize is added at once, before
// any request) and at most one report on its way, with its identifier, amount
// and statistic. Every change is written to the store before anything is
// sent, so restarts, errors and lost answers neither drop nor repeat coins; a
// report whose record could not be stored is not sent at all. A report carries
// at most the wire's limit; more waiting coins go in the reports after it. A
// report the service refuses for good is set aside: kept in the store for a
// look, its coins no longer waiting, so that the next winnings flow.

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
  // Reports the service refused for good, newest last, one a line: the report's
  // stored text, "|", and the service's reason.
  static constexpr const char* SetAsideKey = "VelmarWinningSetAsideKey";
  // The most reports kept set aside; older ones are dropped (logged) as new ones come.
  static constexpr int kMaxSetAside = 20;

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
  // Starts a report of the waiting coins, at most the wire's limit, to the
  // statistic; there must be waiting coins and no report on its way. nullptr
  // (nothing opened) when the report's record could not be stored: it must not be sent.
  const WinningReport* OpenReport(const std::string& statisticName);
  // Books the service's confirmation of the report: takes exactly its coins
  // off the waiting amount. False when no report of that identifier is open.
  bool Confirm(const std::string& reportId);
  // Sets the open report aside for good (the service refused it, for why): its
  // coins stop waiting and are kept with it under SetAsideKey. False when no
  // report of that identifier is open, or the change could not be stored.
  bool SetAside(const std::string& reportId, const std::string& why);
  // The reports set aside, as stored (one a line).
  std::string SetAsideReports() const;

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
