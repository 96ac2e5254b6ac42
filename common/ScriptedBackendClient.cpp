/*
 * Answers backend requests from a service object in the same process, at a time and in a way set
 * by scripts. Each operation wraps its service call in a closure and gives it to Dispatch, which
 * records the request, picks a script and either holds the responder or starts a delayed sequence.
 * The service's work runs when the responder runs, not when the request is made, so a request
 * still waiting has changed nothing on the service. The player's id, in contrast, is taken at the
 * time of the request.
 */
#include "common/ScriptedBackendClient.h"

#include <utility>

namespace Common {

ScriptedBackendClient::ScriptedBackendClient(engine::Engine& engine, std::shared_ptr<ScriptedBackendServer> server)
    : engine_(engine), server_(server ? std::move(server) : std::make_shared<ScriptedBackendServer>()) {}

// Stops the waiting sequences while the members still exist, since AnswerLater uses engine_ and
// alive_ when it resumes. Answers already posted are covered by alive_.
ScriptedBackendClient::~ScriptedBackendClient() { engine_.sequences.StopAllOf(*this); }

// Builds the closure that later settles one request. It owns all it needs, so it can wait in held_
// or in a sequence; the way of answering is chosen only when it is called. Either callback may be
// empty.
template <class Result>
ScriptedBackendClient::Responder ScriptedBackendClient::Respond(std::function<ServerOutcome<Result>()> serve,
                                                                BackendSuccess<Result> onSuccess,
                                                                BackendFailure onError, BackendError failure) {
  return [serve = std::move(serve), onSuccess = std::move(onSuccess), onError = std::move(onError),
          failure = std::move(failure)](Answer how) {
    const auto fail = [&](const BackendError& error) {
      if (onError) onError(error);
    };
    // Returns before serve() runs, so the service's state stays as it was.
    if (how == Answer::Fail) return fail(failure);
    ServerOutcome<Result> outcome = serve();
    // A refusal by the service comes before the time-out: a request scripted as TimeOut that the
    // service refuses reports the refusal, not TimedOut.
    if (const auto* refused = std::get_if<BackendError>(&outcome)) return fail(*refused);
    if (how == Answer::TimeOut) return fail(BackendError{BackendErrorCode::TimedOut, "The request timed out"});
    if (onSuccess) onSuccess(std::get<Result>(outcome));
  };
}

template <class Result>
void ScriptedBackendClient::Dispatch(BackendOperation operation, Request::Body body,
                                     std::function<ServerOutcome<Result>()> serve, BackendSuccess<Result> onSuccess,
                                     BackendFailure onError) {
  requests_.push_back(Request{operation, std::move(body), engine_.queue.Now()});
  // The script is used up here, at the request, even if the answer is then held.
  const Script script = NextScript(operation);
  // The script's error goes into the responder now, so a held request later released with Fail
  // reports the error it was scripted with.
  Responder respond = Respond<Result>(std::move(serve), std::move(onSuccess), std::move(onError), script.error);
  if (script.answer == Answer::Hold) {
    held_.push_back(Held{operation, std::move(respond)});
    return;
  }
  // The sequence takes the responder by value, so it survives the wait after this call has
  // returned.
  engine_.sequences.Start(*this, AnswerLater(script.delaySeconds, std::move(respond), script.answer));
}

void ScriptedBackendClient::LoginWithDeviceId(const DeviceLoginRequest& request,
                                              BackendSuccess<LoginResult> onSuccess, BackendFailure onError) {
  // The session starts when the success arrives: a login that timed out leaves the client logged out.
  auto start = [this, onSuccess = std::move(onSuccess)](const LoginResult& result) {
    // Set before the caller's callback, which can then make requests that need the session.
    session_ = result.playerId;
    if (onSuccess) onSuccess(result);
  };
  Dispatch<LoginResult>(
      BackendOperation::Login, request, [server = server_, request] { return server->Login(request); },
      std::move(start), std::move(onError));
}

void ScriptedBackendClient::UpdateDisplayName(const DisplayNameRequest& request,
                                              BackendSuccess<DisplayNameResult> onSuccess, BackendFailure onError) {
  // SessionPlayer() is evaluated now, so a login or logout during the delay does not change whose
  // account is renamed. When logged out the id is empty, matches no account, and the service
  // refuses with NotLoggedIn.
  Dispatch<DisplayNameResult>(
      BackendOperation::UpdateDisplayName, request,
      [server = server_, player = SessionPlayer(), request] { return server->UpdateDisplayName(player, request); },
      std::move(onSuccess), std::move(onError));
}

void ScriptedBackendClient::AddOrUpdateContactEmail(const ContactEmailRequest& request,
                                                    BackendSuccess<ContactEmailResult> onSuccess,
                                                    BackendFailure onError) {
  Dispatch<ContactEmailResult>(
      BackendOperation::AddOrUpdateContactEmail, request,
      [server = server_, player = SessionPlayer(), request] { return server->UpdateContactEmail(player, request); },
      std::move(onSuccess), std::move(onError));
}

void ScriptedBackendClient::ExecuteFunction(const FunctionRequest& request, BackendSuccess<FunctionResult> onSuccess,
                                            BackendFailure onError) {
  Dispatch<FunctionResult>(
      BackendOperation::ExecuteFunction, request,
      [server = server_, player = SessionPlayer(), request] { return server->ExecuteFunction(player, request); },
      std::move(onSuccess), std::move(onError));
}

void ScriptedBackendClient::GetLeaderboard(const LeaderboardRequest& request,
                                           BackendSuccess<LeaderboardResult> onSuccess, BackendFailure onError) {
  // The service's Leaderboard takes no player, so the session check has to be made here.
  auto serve = [server = server_, player = SessionPlayer(), request]() -> ServerOutcome<LeaderboardResult> {
    if (player.empty()) return BackendError{BackendErrorCode::NotLoggedIn, "Not logged in"};
    return server->Leaderboard(request);
  };
  Dispatch<LeaderboardResult>(BackendOperation::GetLeaderboard, request, serve, std::move(onSuccess),
                              std::move(onError));
}

void ScriptedBackendClient::GetLeaderboardAroundPlayer(const LeaderboardAroundPlayerRequest& request,
                                                       BackendSuccess<LeaderboardResult> onSuccess,
                                                       BackendFailure onError) {
  Dispatch<LeaderboardResult>(
      BackendOperation::GetLeaderboardAroundPlayer, request,
      [server = server_, player = SessionPlayer(), request] { return server->AroundPlayer(player, request); },
      std::move(onSuccess), std::move(onError));
}

void ScriptedBackendClient::GetServerTime(BackendSuccess<ServerTimeResult> onSuccess, BackendFailure onError) {
  // No player is captured: the time can be read without a session.
  Dispatch<ServerTimeResult>(
      BackendOperation::GetServerTime, std::monostate{}, [server = server_] { return server->Time(); },
      std::move(onSuccess), std::move(onError));
}

void ScriptedBackendClient::SendAnalyticsEvents(const AnalyticsBatchRequest& request,
                                                BackendSuccess<AnalyticsBatchResult> onSuccess,
                                                BackendFailure onError) {
  Dispatch<AnalyticsBatchResult>(
      BackendOperation::SendAnalyticsEvents, request,
      [server = server_, player = SessionPlayer(), request] { return server->StoreAnalyticsEvents(player, request); },
      std::move(onSuccess), std::move(onError));
}

// After the delay the answer takes one more step through the main thread's queue, so callbacks run
// on a turn of that queue and not inside the sequence.
engine::Sequence ScriptedBackendClient::AnswerLater(double delay, Responder respond, Answer how) {
  co_await engine::Wait(delay);
  // The weak pointer is tested when the posted call runs; the client may have been destroyed
  // between the post and that turn.
  engine_.mainThread.Post([alive = std::weak_ptr<bool>(alive_), respond = std::move(respond), how] {
    if (alive.lock()) respond(how);
  });
}

// One-shot scripts go first, in the order queued, then the standing one. With Fail and Hold
// queued, three requests get Fail, Hold and the standing script, or a default Script if none was
// set.
ScriptedBackendClient::Script ScriptedBackendClient::NextScript(BackendOperation operation) {
  auto& queued = nextScripts_[operation];
  if (!queued.empty()) {
    Script next = std::move(queued.front());
    queued.pop_front();
    return next;
  }
  const auto set = scripts_.find(operation);
  return set == scripts_.end() ? Script{} : set->second;
}

void ScriptedBackendClient::SetScript(BackendOperation operation, Script script) { scripts_[operation] = script; }

void ScriptedBackendClient::ScriptNext(BackendOperation operation, Script script) {
  nextScripts_[operation].push_back(std::move(script));
}

void ScriptedBackendClient::SetLoggedIn(bool loggedIn) {
  if (!loggedIn) {
    session_.reset();
    return;
  }
  // Goes straight to the service, so nothing is added to requests_ and no script is used. The
  // account is created if the device has none; if the login is refused, session_ keeps its earlier
  // value.
  const auto outcome = server_->Login(DeviceLoginRequest{engine_.DeviceId(), true});
  if (const auto* result = std::get_if<LoginResult>(&outcome)) session_ = result->playerId;
}

std::size_t ScriptedBackendClient::HeldCount(BackendOperation operation) const {
  std::size_t count = 0;
  for (const auto& held : held_)
    if (held.operation == operation) ++count;
  return count;
}

// Runs the callback within this call, without the script's delay or the main thread's queue. Hold
// is not an answer, so it returns false and the request stays held.
bool ScriptedBackendClient::Release(BackendOperation operation, Answer how) {
  if (how == Answer::Hold) return false;
  for (auto it = held_.begin(); it != held_.end(); ++it) {
    if (it->operation != operation) continue;
    // Moved out first, because erase destroys the element that owns it.
    Responder respond = std::move(it->respond);
    held_.erase(it);  // before answering: the answer may make new requests
    respond(how);
    return true;
  }
  return false;
}

std::size_t ScriptedBackendClient::Count(BackendOperation operation) const {
  std::size_t count = 0;
  for (const auto& request : requests_)
    if (request.operation == operation) ++count;
  return count;
}

const ScriptedBackendServer::Account* ScriptedBackendClient::Player() const {
  return session_ ? server_->FindPlayer(*session_) : nullptr;
}

}  // namespace Common
