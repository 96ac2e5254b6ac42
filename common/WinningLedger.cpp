#include "common/WinningLedger.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <limits>

#include "common/SaturatingAdd.h"
#include "common/WinningReportFunction.h"

namespace Common {

void WinningLedger::Load() {
  LoadWaiting();
  LoadReport();
}

void WinningLedger::LoadWaiting() {
  auto& store = engine_.Store();
  waiting_ = 0;
  if (!store.HasKey(WaitingKey)) return;
  if (const auto stored = store.GetInt(WaitingKey, {0, WinningReport::MaxAmount})) {
    waiting_ = *stored;
    return;
  }
  engine_.log.Error("VelmarWinningAmountKey does not hold a possible amount of coins; it is dropped");
  store.DeleteKey(WaitingKey);
}

void WinningLedger::LoadReport() {
  auto& store = engine_.Store();
  report_.reset();
  if (!store.HasKey(ReportKey)) return;
  std::string problem = "not a text";
  const auto text = store.GetString(ReportKey);
  auto report = text ? WinningReport::Parse(*text, problem) : std::nullopt;
  if (!report) {
    engine_.log.Error("The stored winnings report is damaged (" + problem + "); its coins wait for a new report");
    store.DeleteKey(ReportKey);
    return;
  }
  if (report->remainingAfterConfirmation) {
    engine_.log.Info("Completing the booking of confirmed winnings report " + report->reportId);
    Complete(*report);
    return;
  }
  if (report->amount > WinningReportFunction::MaxAmount) {
    // Above the wire's limit the service refuses it, so it was never applied: its coins go in reports within it.
    engine_.log.Error("The stored winnings report " + report->reportId + " carries " + std::to_string(report->amount) +
                      " coins, above the limit of one report; they are sent again in reports within it");
    store.DeleteKey(ReportKey);
    return;
  }
  if (report->amount > waiting_) {
    // The report was written after its coins were added, so they are still unconfirmed.
    engine_.log.Error("The waiting winnings were below the report on its way; raised to " +
                      std::to_string(report->amount));
    StoreWaiting(report->amount);
  }
  report_ = std::move(report);
}

void WinningLedger::AddWon(int amount) {
  const int sum = std::min(SaturatingAdd(waiting_, amount), WinningReport::MaxAmount);
  if (sum - waiting_ != amount) engine_.log.Error("Waiting winnings reached their limit; the excess is not reported");
  StoreWaiting(sum);
}

const WinningReport* WinningLedger::OpenReport(const std::string& statisticName) {
  // The report count and the report itself, together.
  auto batch = engine_.Store().BeginTransaction();
  WinningReport report;
  report.reportId = NewReportId();
  report.amount = std::min(waiting_, static_cast<int>(WinningReportFunction::MaxAmount));
  report.statisticName = statisticName;
  engine_.Store().SetString(ReportKey, report.Serialise());
  if (!batch.Commit()) return nullptr;
  report_ = std::move(report);
  return &*report_;
}

bool WinningLedger::Confirm(const std::string& reportId) {
  if (!report_ || report_->reportId != reportId) return false;
  if (waiting_ < report_->amount)
    engine_.log.Error("Fewer coins were waiting than the confirmed report carried; none are left waiting");
  WinningReport confirmed = *report_;
  confirmed.remainingAfterConfirmation = std::max(0, waiting_ - confirmed.amount);
  // One batch; the confirmed report is still written first, so that a store
  // left by an older version between these writes finishes the booking
  // instead of sending the report again or taking its coins off twice.
  auto batch = engine_.Store().BeginTransaction();
  engine_.Store().SetString(ReportKey, confirmed.Serialise());
  Complete(confirmed);
  batch.Commit();
  return true;
}

bool WinningLedger::SetAside(const std::string& reportId, const std::string& why) {
  if (!report_ || report_->reportId != reportId) return false;
  std::string reason = why;
  for (char& c : reason)
    if (c == '\n' || c == '\r') c = ' ';
  std::string kept = SetAsideReports();
  kept += report_->Serialise() + "|" + reason + "\n";
  // Only the newest few: a service that refuses every report must not fill the store.
  int lines = 0;
  for (const char c : kept) lines += c == '\n';
  for (; lines > kMaxSetAside; --lines) kept.erase(0, kept.find('\n') + 1);
  const WinningReport refused = *report_;
  auto batch = engine_.Store().BeginTransaction();
  engine_.Store().SetString(SetAsideKey, kept);
  StoreWaiting(std::max(0, waiting_ - refused.amount));
  engine_.Store().DeleteKey(ReportKey);
  if (!batch.Commit()) return false;
  report_.reset();
  engine_.log.Error("Winnings report " + refused.reportId + " of " + std::to_string(refused.amount) + " coins to " +
                    refused.statisticName + " was refused for good (" + reason +
                    "); it is set aside in the store under " + SetAsideKey + ", and the next winnings are reported");
  return true;
}

std::string WinningLedger::SetAsideReports() const { return engine_.Store().GetString(SetAsideKey, ""); }

void WinningLedger::Complete(const WinningReport& confirmed) {
  StoreWaiting(confirmed.remainingAfterConfirmation.value_or(waiting_));
  engine_.Store().DeleteKey(ReportKey);
  report_.reset();
}

void WinningLedger::StoreWaiting(int amount) {
  waiting_ = amount;
  if (amount > 0) engine_.Store().SetInt(WaitingKey, amount);
  else engine_.Store().DeleteKey(WaitingKey);
}

std::string WinningLedger::NewReportId() {
  auto& store = engine_.Store();
  const int count = store.GetInt(ReportCountKey, {0, std::numeric_limits<int>::max()}, 0);
  const int next = count == std::numeric_limits<int>::max() ? 1 : count + 1;
  store.SetInt(ReportCountKey, next);
  // The count alone repeats if the store is lost while the account stays; time and random bits do not.
  char id[64];
  std::snprintf(id, sizeof id, "%d-%" PRIx64 "-%016" PRIx64, next,
                static_cast<std::uint64_t>(engine_.LocalTime().Now().epochSeconds), engine_.random.Next());
  return id;
}

}  // namespace Common
