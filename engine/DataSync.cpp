/*
 * Works as a two-state machine: Changed starts a copy or notes the change, and Finished records
 * the outcome and starts the noted copy.
 */
#include "engine/DataSync.h"

namespace engine {

DataSync::DataSync(StartCopy start, Log& log, std::string loadProblem)
    : start_(std::move(start)), log_(log), problem_(std::move(loadProblem)), usable_(problem_.empty()) {}

void DataSync::Changed() {
  if (!usable_) return;
  if (copying_) {
    changedSince_ = true;
    return;
  }
  Begin();
}

void DataSync::Begin() {
  // Set before start_ runs, since Finished ignores a call that finds no copy running, even one
  // made from inside start_.
  copying_ = true;
  changedSince_ = false;
  start_();
}

void DataSync::Finished(bool ok, const std::string& why) {
  if (!copying_) return;
  copying_ = false;
  if (ok) {
    if (!problem_.empty()) log_.Info("data: saved again");
    problem_.clear();
  } else {
    // Said once per failure that follows a success, not for every retry.
    if (problem_.empty()) log_.Error("data: cannot save the data folder (" + why + ")");
    problem_ = "progress cannot be kept: " + why;
  }
  if (changedSince_) Begin();
}

}  // namespace engine
