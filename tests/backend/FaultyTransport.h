#pragma once
// A transport that passes calls to a real one but spoils some of them as a
// bad network or a failing server would: a call that never leaves the phone,
// one that reached the server but whose answer was lost, or one whose answer
// comes back as a server error. Faults are queued for the calls whose path
// starts with a prefix and used up in order; the rest pass untouched. Or a
// call goes with a token the server does not know, for its real 401.

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "common/BackendTransport.h"

namespace e2e {

// What happens to one call.
enum class Fault {
  // Not sent; answered as a failed connection.
  FailBeforeSending,
  // Sent and answered by the server, then reported as a time-out.
  TimeOutAfterSending,
  // Sent and answered by the server, then turned into a 500.
  ServerErrorAfterSending,
  // Sent with a token the server never gave (as after the session expired): its real answer.
  SentWithAnUnknownToken,
};

// A name for test messages.
const char* ToString(Fault fault);

class FaultyTransport final : public Common::BackendTransport {
 public:
  // Runs on the client's worker thread after a spoiled call was sent, before
  // its fault is reported (e.g. to restart the server at exactly that moment).
  using AfterSending = std::function<void(const Common::HttpCall&)>;

  // Passes calls to inner.
  explicit FaultyTransport(std::unique_ptr<Common::BackendTransport> inner) : inner_(std::move(inner)) {}

  // Spoils the next call whose path starts with pathPrefix.
  void FaultNext(const std::string& pathPrefix, Fault fault, AfterSending afterSending = {});
  // How many queued faults were used.
  int FaultsUsed() const;
  // Calls that reached Send, spoiled or not.
  int Calls() const;

  // Sends the call through the real transport, unless a planned fault spoils it.
  Common::HttpAnswer Send(const Common::HttpCall& call) override;

 private:
  struct Planned {
    std::string pathPrefix;
    Fault fault;
    AfterSending afterSending;
  };
  // Takes the first planned fault for the call, if any.
  bool TakeFault(const Common::HttpCall& call, Planned& planned);

  std::unique_ptr<Common::BackendTransport> inner_;
  mutable std::mutex mutex_;
  std::deque<Planned> planned_;
  int used_ = 0;
  int calls_ = 0;
};

}  // namespace e2e
