#pragma once
// A backend client for tests, run against a ScriptedBackendServer. It records
// every request and answers each as scripted for its operation: success after
// a virtual delay, an error, a time-out (an error after the delay, although the
// service applied the request), or held until the test releases it. Answers
// reach the main thread through engine.mainThread, as a networked client's do.

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "common/BackendClient.h"
#include "common/ScriptedBackendServer.h"
#include "engine/Engine.h"
#include "engine/Sequence.h"
#include "engine/TimedOwner.h"

namespace Common {

// The client's operations, for scripting and for the request record.
enum class BackendOperation {
  Login,
  UpdateDisplayName,
  AddOrUpdateContactEmail,
  ExecuteFunction,
  GetLeaderboard,
  GetLeaderboardAroundPlayer,
  GetServerTime,
  SendAnalyticsEvents,
};

class ScriptedBackendClient final : public BackendClient, private engine::TimedOwner {
 public:
  // How a request is answered.
  enum class Answer {
    Succeed,  // the service applies it; success after the delay
    Fail,     // the service does not apply it; the error after the delay
    TimeOut,  // the service applies it; a time-out error after the delay
    Hold,     // no answer until the test releases it
  };
  // The answer of one operation.
  struct Script {
    // How to answer.
    Answer answer = Answer::Succeed;
    // Virtual seconds before the answer.
    double delaySeconds = 0.25;
    // The error of Fail (TimeOut always answers BackendErrorCode::TimedOut).
    BackendError error{BackendErrorCode::ServerError, "Scripted failure"};
  };
  // One request as it was made.
  struct Request {
    // The request's fields; none for a server-time request.
    using Body = std::variant<std::monostate, DeviceLoginRequest, DisplayNameRequest, ContactEmailRequest,
                              FunctionRequest, LeaderboardRequest, LeaderboardAroundPlayerRequest,
                              AnalyticsBatchRequest>;
    // Which operation.
    BackendOperation operation;
    // Its fields.
    Body body;
    // Virtual time of the request.
    double time = 0;
  };

  // A client of the given service (a new one when none is given).
  explicit ScriptedBackendClient(engine::Engine& engine, std::shared_ptr<ScriptedBackendServer> server = nullptr);
  // Drops every answer not yet delivered.
  ~ScriptedBackendClient() override;
  ScriptedBackendClient(const ScriptedBackendClient&) = delete;
  ScriptedBackendClient& operator=(const ScriptedBackendClient&) = delete;

  // Whether a login's success has arrived (or SetLoggedIn started a session).
  bool IsClientLoggedIn() const override { return session_.has_value(); }
  // The session starts when the success arrives; a timed-out login leaves it logged out.
  void LoginWithDeviceId(const DeviceLoginRequest& request, BackendSuccess<LoginResult> onSuccess,
                         BackendFailure onError) override;
  // Sets the session player's name on the service.
  void UpdateDisplayName(const DisplayNameRequest& request, BackendSuccess<DisplayNameResult> onSuccess,
                         BackendFailure onError) override;
  // Sets the session player's contact address on the service.
  void AddOrUpdateContactEmail(const ContactEmailRequest& request, BackendSuccess<ContactEmailResult> onSuccess,
                               BackendFailure onError) override;
  // Runs the service's function for the session player.
  void ExecuteFunction(const FunctionRequest& request, BackendSuccess<FunctionResult> onSuccess,
                       BackendFailure onError) override;
  // Reads the service's leaderboard; needs a session.
  void GetLeaderboard(const LeaderboardRequest& request, BackendSuccess<LeaderboardResult> onSuccess,
                      BackendFailure onError) override;
  // Reads the places around the session player.
  void GetLeaderboardAroundPlayer(const LeaderboardAroundPlayerRequest& request,
                                  BackendSuccess<LeaderboardResult> onSuccess, BackendFailure onError) override;
  // Reads the service's clock.
  void GetServerTime(BackendSuccess<ServerTimeResult> onSuccess, BackendFailure onError) override;
  // Hands the events to the service for the session player.
  void SendAnalyticsEvents(const AnalyticsBatchRequest& request, BackendSuccess<AnalyticsBatchResult> onSuccess,
                           BackendFailure onError) override;

  // Answers every later request of the operation this way.
  void SetScript(BackendOperation operation, Script script);
  // Answers only the next request of the operation this way (queued in order).
  void ScriptNext(BackendOperation operation, Script script);
  // Starts (logging the engine's device in) or ends a session without a request.
  void SetLoggedIn(bool loggedIn);

  // Held requests, all or of one operation.
  std::size_t HeldCount() const { return held_.size(); }
  std::size_t HeldCount(BackendOperation operation) const;
  // Answers the oldest held request of the operation now, as `how` says
  // (Succeed, Fail or TimeOut); false when none is held.
  bool Release(BackendOperation operation, Answer how);

  // Every request made, in order.
  const std::vector<Request>& Requests() const { return requests_; }
  // Number of requests made of an operation.
  std::size_t Count(BackendOperation operation) const;
  // The bodies of every request of one kind, in order.
  template <class Body>
  std::vector<Body> Sent() const {
    std::vector<Body> bodies;
    for (const auto& request : requests_)
      if (const auto* body = std::get_if<Body>(&request.body)) bodies.push_back(*body);
    return bodies;
  }
  // The service this client talks to.
  ScriptedBackendServer& Server() { return *server_; }
  // The service's account of the logged-in player; nullptr when logged out.
  const ScriptedBackendServer::Account* Player() const;

 private:
  // Answers one request: the service's work, then the callback of the outcome.
  using Responder = std::function<void(Answer how)>;
  // A request waiting for the test.
  struct Held {
    BackendOperation operation;
    Responder respond;
  };

  // Records the request and answers it as its operation's script says.
  template <class Result>
  void Dispatch(BackendOperation operation, Request::Body body, std::function<ServerOutcome<Result>()> serve,
                BackendSuccess<Result> onSuccess, BackendFailure onError);
  // The script for the next request of the operation.
  Script NextScript(BackendOperation operation);
  // Waits, then posts the answer to the main thread.
  engine::Sequence AnswerLater(double delay, Responder respond, Answer how);
  // A responder that runs the service's work for the session of the request.
  template <class Result>
  Responder Respond(std::function<ServerOutcome<Result>()> serve, BackendSuccess<Result> onSuccess,
                    BackendFailure onError, BackendError failure);
  // The session's player id captured for a request (empty when logged out).
  std::string SessionPlayer() const { return session_.value_or(std::string()); }
  // The client owns sequences only, no timed calls.
  void RunTimedCall(std::uint16_t) override {}

  // The clock of the delays and the main thread's queue.
  engine::Engine& engine_;
  // The service, shared with other clients and later runs.
  std::shared_ptr<ScriptedBackendServer> server_;
  // Standing scripts by operation (default: success after 0.25 s).
  std::map<BackendOperation, Script> scripts_;
  // One-shot scripts by operation, used before the standing one.
  std::map<BackendOperation, std::deque<Script>> nextScripts_;
  // Every request, in order.
  std::vector<Request> requests_;
  // Held requests, oldest first.
  std::deque<Held> held_;
  // The logged-in player's id.
  std::optional<std::string> session_;
  // Dropped with the client, so that posted answers of a dead client never run.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace Common
