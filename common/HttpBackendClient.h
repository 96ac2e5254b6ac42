#pragma once
// The backend client of a real service: every request travels as HTTP and
// JSON over a transport, one at a time and in order, off the main path (a
// worker thread, or later turns of the main thread's queue where there are no
// threads); the answers are checked and handed to the main thread.
// The session token lives in memory only. Reachability comes from what the
// client sees: a request that cannot connect marks the network not reachable
// (and a probe of the service's health every few seconds brings it back), an
// answered request marks it reachable.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/BackendClient.h"
#include "common/BackendTransport.h"
#include "engine/Engine.h"
#include "engine/Sequence.h"
#include "engine/TimedOwner.h"

namespace Common {

// How the client talks to the service.
struct HttpBackendSettings {
  // Seconds a request may take before it ends as a time-out.
  double requestTimeoutSeconds = 10;
  // Seconds between health probes while the service cannot be reached.
  double probeSeconds = 15;
  // Seconds a health probe may take.
  double probeTimeoutSeconds = 5;
  // The player's offline setting: nothing is sent and the network stays not reachable.
  bool forceOffline = false;
};

class HttpBackendClient final : public BackendClient, private engine::TimedOwner {
 public:
  // A client that sends through a blocking transport: on a worker thread of
  // its own where there are threads, else from the main thread's queue.
  // Without a transport nothing can be sent: the client stays offline.
  HttpBackendClient(engine::Engine& engine, std::unique_ptr<BackendTransport> transport,
                    HttpBackendSettings settings = {});
  // A client that sends through an asynchronous transport (the browser's
  // fetch, or a blocking transport's chosen runner); none: offline.
  HttpBackendClient(engine::Engine& engine, std::unique_ptr<AsyncBackendTransport> transport,
                    HttpBackendSettings settings = {});
  // Drops the requests not yet sent and every answer not yet delivered, and
  // waits for the exchange in flight, if the transport must (a worker thread's,
  // at most its time-out).
  ~HttpBackendClient() override;
  HttpBackendClient(const HttpBackendClient&) = delete;
  HttpBackendClient& operator=(const HttpBackendClient&) = delete;

  // Whether a login's answer has started a session that no 401 has ended.
  bool IsClientLoggedIn() const override { return !token_.empty(); }
  // POST /v1/login/device; the answer's token starts the session.
  void LoginWithDeviceId(const DeviceLoginRequest& request, BackendSuccess<LoginResult> onSuccess,
                         BackendFailure onError) override;
  // POST /v1/profile/display-name.
  void UpdateDisplayName(const DisplayNameRequest& request, BackendSuccess<DisplayNameResult> onSuccess,
                         BackendFailure onError) override;
  // POST /v1/profile/contact-email.
  void AddOrUpdateContactEmail(const ContactEmailRequest& request, BackendSuccess<ContactEmailResult> onSuccess,
                               BackendFailure onError) override;
  // POST /v1/functions/{name} with the parameters as the body's members, in order.
  void ExecuteFunction(const FunctionRequest& request, BackendSuccess<FunctionResult> onSuccess,
                       BackendFailure onError) override;
  // GET /v1/leaderboards/{statistic}?start=&max=.
  void GetLeaderboard(const LeaderboardRequest& request, BackendSuccess<LeaderboardResult> onSuccess,
                      BackendFailure onError) override;
  // GET /v1/leaderboards/{statistic}/around-me?max=.
  void GetLeaderboardAroundPlayer(const LeaderboardAroundPlayerRequest& request,
                                  BackendSuccess<LeaderboardResult> onSuccess, BackendFailure onError) override;
  // GET /v1/time.
  void GetServerTime(BackendSuccess<ServerTimeResult> onSuccess, BackendFailure onError) override;
  // POST /v1/analytics/events.
  void SendAnalyticsEvents(const AnalyticsBatchRequest& request, BackendSuccess<AnalyticsBatchResult> onSuccess,
                           BackendFailure onError) override;

 private:
  // Turns an answered body into a result; nullopt (with why) when it does not fit.
  template <class Result>
  using Reader = std::function<std::optional<Result>(const std::string& body, std::string& why)>;

  // Queues one exchange (or answers at once when it cannot be sent) and hands
  // its outcome to the callbacks on the main thread.
  template <class Result>
  void Request(const char* operation, HttpCall call, bool needsSession, Reader<Result> read,
               BackendSuccess<Result> onSuccess, BackendFailure onError);
  // Checks an exchange's outcome and calls one of the callbacks (main thread).
  template <class Result>
  void Finish(const char* operation, const std::string& tokenUsed, const HttpAnswer& answer,
              const Reader<Result>& read, const BackendSuccess<Result>& onSuccess, const BackendFailure& onError);
  // Logs the failure and calls the error callback.
  void Fail(const char* operation, const BackendError& error, const BackendFailure& onError);
  // Posts an error answer to the main thread without sending anything.
  void FailLater(const char* operation, BackendError error, BackendFailure onError);
  // Hands an exchange to the transport; deliver runs on the main thread with its outcome.
  void Enqueue(HttpCall call, HttpDone deliver);
  // The service answered: the network is reachable.
  void MarkReachable();
  // The service could not be reached: not reachable, and probes start.
  void MarkUnreachable();
  // Probes the service's health every probeSeconds while it cannot be reached.
  engine::Sequence ProbeWhileUnreachable();
  // The client owns sequences only, no timed calls.
  void RunTimedCall(std::uint16_t) override {}

  // The main thread's queue, the clock of the probes, the log and the network state.
  engine::Engine& engine_;
  // Time-outs, probe interval, offline setting.
  HttpBackendSettings settings_;
  // The session's token (empty when logged out); main thread only, never logged.
  std::string token_;
  // Whether the probe sequence runs.
  bool probing_ = false;
  // Whether a probe is queued or in flight.
  bool probeInFlight_ = false;
  // Makes the exchanges; null while nothing can be sent.
  std::unique_ptr<AsyncBackendTransport> transport_;
  // Dropped with the client, so that posted answers of a dead client never run.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// A blocking transport's runner: a worker thread where there are threads, the
// main thread's queue where there are none (a browser build without them).
// nullptr for none.
std::unique_ptr<AsyncBackendTransport> RunOffTheMainPath(std::unique_ptr<BackendTransport> transport,
                                                         engine::MainThreadQueue& mainThread);

}  // namespace Common
