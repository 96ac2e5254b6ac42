/*
 * Each call is counted and matched against the queue of planned faults under one mutex, so a test
 * can plan faults while the client's worker sends. A call without a fault goes straight to the
 * inner transport. A fault decides whether the server sees the call at all, and which answer the
 * client gets in its place.
 */
#include "tests/backend/FaultyTransport.h"

namespace e2e {

const char* ToString(Fault fault) {
  switch (fault) {
    case Fault::FailBeforeSending:
      return "failed before sending";
    case Fault::TimeOutAfterSending:
      return "timed out after sending";
    case Fault::ServerErrorAfterSending:
      return "a 500 after sending";
    case Fault::SentWithAnUnknownToken:
      return "sent with an unknown token";
  }
  return "?";
}

void FaultyTransport::FaultNext(const std::string& pathPrefix, Fault fault, AfterSending afterSending) {
  std::lock_guard<std::mutex> lock(mutex_);
  planned_.push_back({pathPrefix, fault, std::move(afterSending)});
}

int FaultyTransport::FaultsUsed() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return used_;
}

int FaultyTransport::Calls() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return calls_;
}

bool FaultyTransport::TakeFault(const Common::HttpCall& call, Planned& planned) {
  std::lock_guard<std::mutex> lock(mutex_);
  ++calls_;
  for (auto it = planned_.begin(); it != planned_.end(); ++it) {
    // A match at position 0 means the path starts with the prefix: "/v1/leaderboards/BronzeOne?"
    // takes that board's reads with a query, but not a longer path under the same name. An empty
    // prefix matches any call.
    if (call.pathAndQuery.rfind(it->pathPrefix, 0) != 0) continue;
    planned = std::move(*it);
    planned_.erase(it);
    ++used_;
    return true;
  }
  return false;
}

Common::HttpAnswer FaultyTransport::Send(const Common::HttpCall& call) {
  Planned planned;
  // The lock is already released here, so a slow request blocks no counter and the callback may
  // itself queue another fault.
  if (!TakeFault(call, planned)) return inner_->Send(call);
  Common::HttpAnswer spoiled;
  if (planned.fault == Fault::FailBeforeSending) {
    spoiled.outcome = Common::HttpAnswer::Outcome::ConnectionFailed;
    spoiled.problem = "injected: not sent";
    return spoiled;
  }
  if (planned.fault == Fault::SentWithAnUnknownToken) {
    Common::HttpCall stale = call;
    stale.bearerToken = std::string(64, 'f');
    return inner_->Send(stale);
  }
  // The server handles the call in full, so what it stored stays even though the client is told of
  // a failure; a retry then meets that state.
  const Common::HttpAnswer real = inner_->Send(call);
  if (planned.afterSending) planned.afterSending(call);
  if (planned.fault == Fault::TimeOutAfterSending) {
    spoiled.outcome = Common::HttpAnswer::Outcome::TimedOut;
    spoiled.problem = "injected: answer lost";
    return spoiled;
  }
  spoiled.outcome = Common::HttpAnswer::Outcome::Answered;
  spoiled.status = 500;
  spoiled.body = R"({"error": "injected server error"})";
  return spoiled;
}

}  // namespace e2e
