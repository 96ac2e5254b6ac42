/*
 * Turns each backend operation into an HTTP call and its answer into a typed result or an error.
 * The public methods build a path, a JSON body and a reader, then pass them to Request, which
 * refuses at once or sends through Enqueue. The answer comes back to Finish, which updates the
 * network state, ends a rejected session, and runs the reader and one callback. The session token
 * is shared by all of this: login sets it, Request attaches it and a 401 clears it. A connection
 * failure also starts a probe loop that runs until the network counts as reachable again.
 */
#include "common/HttpBackendClient.h"

#include <nlohmann/json.hpp>

#include <utility>

#include "common/BackendAnswers.h"
#include "common/QueuedTransport.h"
#include "common/UtcTime.h"
#include "common/WorkerThreadTransport.h"

namespace Common {
namespace {

using Json = nlohmann::json;
// Bodies keep their members in the order written (the function's parameters).
using OrderedJson = nlohmann::ordered_json;

// A path segment with every byte outside the unreserved set written as %XX.
std::string PathSegment(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  for (const char c : text) {
    // Where char is signed, bytes from 0x80 up are negative and would give a negative index into
    // kHex.
    const auto u = static_cast<unsigned char>(c);
    if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      encoded.push_back(c);
    } else {
      encoded.push_back('%');
      // The high four bits come first, then the low four: '/' is 0x2F, so 2 and 15 give "%2F".
      encoded.push_back(kHex[u >> 4]);
      encoded.push_back(kHex[u & 0xF]);
    }
  }
  return encoded;
}

// A body's text; bytes that are not UTF-8 become U+FFFD rather than failing.
std::string Dump(const OrderedJson& body) { return body.dump(-1, ' ', false, Json::error_handler_t::replace); }

// Leaves the token and the time-out alone: Request fills in both, the probe only its time-out.
HttpCall Call(std::string method, std::string pathAndQuery, std::string body = {}) {
  HttpCall call;
  call.method = std::move(method);
  call.pathAndQuery = std::move(pathAndQuery);
  call.body = std::move(body);
  return call;
}

// The error of an answered request that did not succeed.
BackendError StatusError(const HttpAnswer& answer) {
  // The reason is part of every message here except where it is empty, but only a refusal also
  // carries it as a separate field for the caller.
  const std::string reason = ReadErrorReason(answer.body);
  const std::string status = "status " + std::to_string(answer.status) + (reason.empty() ? "" : ": " + reason);
  // A request that took too long to arrive is not refused for what it says: it may go again.
  if (answer.status == 408)
    return BackendError{BackendErrorCode::ServerError, "The service gave up waiting for the request (" + status + ")"};
  if (answer.status == 429) {
    const std::string wait =
        answer.retryAfterSeconds > 0 ? "; retry after " + std::to_string(answer.retryAfterSeconds) + " s" : "";
    return BackendError{BackendErrorCode::ServerError, "The service is busy (" + status + wait + ")"};
  }
  // 408 and 429 must be picked out above, or this range would report them as InvalidRequest. 401
  // does not get here, as Finish handles it first.
  if (answer.status >= 400 && answer.status < 500)
    return BackendError{BackendErrorCode::InvalidRequest, "The service refused the request (" + status + ")", reason};
  // Takes whatever is left outside 200 to 299, so an unfollowed redirect such as 302 counts as a
  // service failure too.
  return BackendError{BackendErrorCode::ServerError, "The service failed (" + status + ")"};
}

}  // namespace

std::unique_ptr<AsyncBackendTransport> RunOffTheMainPath(std::unique_ptr<BackendTransport> transport,
                                                         engine::MainThreadQueue& mainThread) {
  // Null is passed on, so that the constructor sees the lack of a transport and switches to
  // offline mode.
  if (!transport) return nullptr;
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  return std::make_unique<QueuedTransport>(std::move(transport), mainThread);
#else
  return std::make_unique<WorkerThreadTransport>(std::move(transport), mainThread);
#endif
}

HttpBackendClient::HttpBackendClient(engine::Engine& engine, std::unique_ptr<BackendTransport> transport,
                                     HttpBackendSettings settings)
    : HttpBackendClient(engine, RunOffTheMainPath(std::move(transport), engine.mainThread), settings) {}

HttpBackendClient::HttpBackendClient(engine::Engine& engine, std::unique_ptr<AsyncBackendTransport> transport,
                                     HttpBackendSettings settings)
    : engine_(engine), settings_(settings), transport_(std::move(transport)) {
  // Keeps the rule the rest relies on: without a transport, forceOffline is true. Request and the
  // probes check that flag, not the pointer.
  if (!transport_ && !settings_.forceOffline) {
    settings_.forceOffline = true;
    engine_.log.Info("backend: no way to reach the service; playing offline");
  }
  if (settings_.forceOffline) {
    engine_.network.SetReachability(engine::NetworkReachability::NotReachable);
    engine_.log.Info("backend: offline mode; nothing is sent");
  }
}

HttpBackendClient::~HttpBackendClient() {
  // The probe sequence uses this client and its transport, so it stops before the transport goes.
  engine_.sequences.StopAllOf(*this);
  // Left to the implicit order, alive_ would be destroyed before transport_, being declared after
  // it. The reset ends the transport while the other members still exist.
  transport_.reset();
}

void HttpBackendClient::Enqueue(HttpCall call, HttpDone deliver) {
  // transport_ is used unchecked: Request returns earlier in offline mode and no probe starts
  // there. The callbacks passed as deliver hold a bare this, so they may run only while alive_
  // exists.
  transport_->Send(std::move(call), [alive = std::weak_ptr<bool>(alive_), deliver = std::move(deliver)](
                                        const HttpAnswer& answer) {
    if (alive.lock()) deliver(answer);
  });
}

template <class Result>
void HttpBackendClient::Request(const char* operation, HttpCall call, bool needsSession, Reader<Result> read,
                                BackendSuccess<Result> onSuccess, BackendFailure onError) {
  // Both refusals go through the main thread's queue, so the caller's onError does not run inside
  // its own call. Offline mode is tested first and wins over a missing login.
  if (settings_.forceOffline)
    return FailLater(operation, BackendError{BackendErrorCode::ConnectionFailed, "Offline mode is on; nothing is sent"},
                     std::move(onError));
  if (needsSession && token_.empty())
    return FailLater(operation, BackendError{BackendErrorCode::NotLoggedIn, "Not logged in"}, std::move(onError));
  if (needsSession) call.bearerToken = token_;
  call.timeoutSeconds = settings_.requestTimeoutSeconds;
  // Copied before the call is moved away. Finish compares it with token_, which may have changed
  // by the time the answer arrives.
  std::string tokenUsed = call.bearerToken;
  Enqueue(std::move(call), [this, operation, tokenUsed = std::move(tokenUsed), read = std::move(read),
                            onSuccess = std::move(onSuccess), onError = std::move(onError)](const HttpAnswer& answer) {
    Finish<Result>(operation, tokenUsed, answer, read, onSuccess, onError);
  });
}

template <class Result>
void HttpBackendClient::Finish(const char* operation, const std::string& tokenUsed, const HttpAnswer& answer,
                               const Reader<Result>& read, const BackendSuccess<Result>& onSuccess,
                               const BackendFailure& onError) {
  // The order matters: status and body mean something only once the outcome is known to be an
  // answer. Only a failed connection marks the network unreachable.
  if (answer.outcome == HttpAnswer::Outcome::ConnectionFailed) {
    MarkUnreachable();
    return Fail(operation,
                BackendError{BackendErrorCode::ConnectionFailed,
                             "The service could not be reached: " + Printable(answer.problem)},
                onError);
  }
  // A time-out leaves the reachability as it was and starts no probe.
  if (answer.outcome == HttpAnswer::Outcome::TimedOut)
    return Fail(operation, BackendError{BackendErrorCode::TimedOut, "No answer in time: " + Printable(answer.problem)},
                onError);
  // Even a 500 or a 401 proves that the service can be reached, so this comes before the status is
  // looked at.
  MarkReachable();
  // Must precede the general status check, where StatusError would turn a 401 into InvalidRequest.
  if (answer.status == 401) {
    // Only the session the request was sent with ends: a newer login stands.
    if (!tokenUsed.empty() && tokenUsed == token_) {
      token_.clear();
      engine_.log.Info("backend: the service ended the session; logged out");
    }
    return Fail(operation, BackendError{BackendErrorCode::NotLoggedIn, "The session is not valid (status 401)"},
                onError);
  }
  if (answer.status < 200 || answer.status >= 300) return Fail(operation, StatusError(answer), onError);
  std::string why;
  // The reader returns nullopt for a body that does not fit and says why, so a 2xx status alone is
  // not yet a success.
  std::optional<Result> result = read(answer.body, why);
  if (!result)
    return Fail(operation,
                BackendError{BackendErrorCode::ServerError, "The service's answer was not understood: " + why}, onError);
  if (onSuccess) onSuccess(*result);
}

void HttpBackendClient::Fail(const char* operation, const BackendError& error, const BackendFailure& onError) {
  engine_.log.Error(std::string("backend: ") + operation + " failed: " + error.message);
  if (onError) onError(error);
}

// Takes error and onError by value because they must outlive the caller until the queue runs them.
void HttpBackendClient::FailLater(const char* operation, BackendError error, BackendFailure onError) {
  engine_.mainThread.Post([this, alive = std::weak_ptr<bool>(alive_), operation, error = std::move(error),
                           onError = std::move(onError)] {
    if (!alive.lock()) return;
    // Offline mode sets the state again with each refused request, whatever has changed it since
    // the constructor.
    if (settings_.forceOffline) engine_.network.SetReachability(engine::NetworkReachability::NotReachable);
    Fail(operation, error, onError);
  });
}

void HttpBackendClient::MarkReachable() {
  // Returning early when nothing changes keeps the log to one line per recovery. Setting the state
  // below is also what ends the probe loop.
  if (engine_.network.IsReachable() || settings_.forceOffline) return;
  engine_.network.SetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  engine_.log.Info("backend: the service can be reached again");
}

void HttpBackendClient::MarkUnreachable() {
  // The state and its log line change only on the first failure. The probe check below runs
  // regardless, since the network may already have been marked unreachable elsewhere.
  if (engine_.network.IsReachable()) {
    engine_.network.SetReachability(engine::NetworkReachability::NotReachable);
    // The cast drops the fraction: 15.0 is logged as "15 s", and 2.5 would be logged as "2 s".
    engine_.log.Info("backend: the service cannot be reached; probing it every " +
                     std::to_string(static_cast<int>(settings_.probeSeconds)) + " s");
  }
  if (probing_ || settings_.forceOffline) return;
  // Set before the start so that further failures do not add a second loop.
  probing_ = true;
  engine_.sequences.Start(*this, ProbeWhileUnreachable());
}

engine::Sequence HttpBackendClient::ProbeWhileUnreachable() {
  while (!engine_.network.IsReachable()) {
    // Waits before the first probe, as a request has only just failed.
    co_await engine::Wait(settings_.probeSeconds);
    // An ordinary request may have been answered during the wait, which makes this probe needless.
    if (engine_.network.IsReachable()) break;
    // Probes queue behind other requests. Two requests of 10 s each ahead of one hold it for 20 s,
    // past the next 15 s turn, so that turn is skipped instead of piling up another.
    if (probeInFlight_) continue;
    probeInFlight_ = true;
    HttpCall call = Call("GET", "/healthz");
    call.timeoutSeconds = settings_.probeTimeoutSeconds;
    // Any answer at all shows the service can be reached; a failed probe stays quiet.
    Enqueue(std::move(call), [this](const HttpAnswer& answer) {
      // Cleared on every outcome, or the loop would skip all its later turns.
      probeInFlight_ = false;
      if (answer.outcome == HttpAnswer::Outcome::Answered) MarkReachable();
    });
  }
  // Lets the next connection failure start a new loop.
  probing_ = false;
}

void HttpBackendClient::LoginWithDeviceId(const DeviceLoginRequest& request, BackendSuccess<LoginResult> onSuccess,
                                          BackendFailure onError) {
  OrderedJson body;
  body["device_id"] = request.deviceId;
  body["create"] = request.createAccount;
  // The session starts when the answer is delivered, on the main thread.
  auto start = [this, onSuccess = std::move(onSuccess)](const LoginAnswer& login) {
    // Stored before onSuccess runs, so that the callback can already make requests that need the
    // session. A later login simply replaces the token.
    token_ = login.token;
    if (onSuccess) onSuccess(login.result);
  };
  // The false lets this request go out without a session; no token is attached, even if one is
  // held.
  Request<LoginAnswer>("Login", Call("POST", "/v1/login/device", Dump(body)), false, ReadLoginAnswer,
                       std::move(start), std::move(onError));
}

void HttpBackendClient::UpdateDisplayName(const DisplayNameRequest& request,
                                          BackendSuccess<DisplayNameResult> onSuccess, BackendFailure onError) {
  OrderedJson body;
  body["display_name"] = request.displayName;
  // The name is copied because request is only a reference and the answer is read later.
  auto read = [name = request.displayName](const std::string& answer, std::string& why) {
    return ReadDisplayNameAnswer(answer, name, why);
  };
  Request<DisplayNameResult>("UpdateDisplayName",
                             Call("POST", "/v1/profile/display-name", Dump(body)),
                             true, std::move(read), std::move(onSuccess), std::move(onError));
}

void HttpBackendClient::AddOrUpdateContactEmail(const ContactEmailRequest& request,
                                                BackendSuccess<ContactEmailResult> onSuccess,
                                                BackendFailure onError) {
  OrderedJson body;
  body["email"] = request.emailAddress;
  Request<ContactEmailResult>("AddOrUpdateContactEmail",
                              Call("POST", "/v1/profile/contact-email", Dump(body)),
                              true, ReadContactEmailAnswer, std::move(onSuccess), std::move(onError));
}

void HttpBackendClient::ExecuteFunction(const FunctionRequest& request, BackendSuccess<FunctionResult> onSuccess,
                                        BackendFailure onError) {
  // Starts as an object because an untouched JSON value would be written as null; a function
  // without parameters sends {}.
  OrderedJson body = OrderedJson::object();
  for (const auto& parameter : request.parameters) {
    // A value is either text or a 32-bit integer, and each keeps its JSON type. If a name occurs
    // twice, the last value wins in the first one's place.
    if (const auto* text = std::get_if<std::string>(&parameter.value)) body[parameter.name] = *text;
    else body[parameter.name] = std::get<std::int32_t>(parameter.value);
  }
  auto read = [name = request.functionName](const std::string& answer, std::string& why) {
    return ReadFunctionAnswer(answer, name, why);
  };
  Request<FunctionResult>("ExecuteFunction",
                          Call("POST", "/v1/functions/" + PathSegment(request.functionName),
                               Dump(body)),
                          true, std::move(read), std::move(onSuccess), std::move(onError));
}

void HttpBackendClient::GetLeaderboard(const LeaderboardRequest& request, BackendSuccess<LeaderboardResult> onSuccess,
                                       BackendFailure onError) {
  // Encoding the name keeps a '/' or '?' in it from changing the path or starting the query.
  const std::string path = "/v1/leaderboards/" + PathSegment(request.statisticName) +
                           "?start=" + std::to_string(request.startPosition) +
                           "&max=" + std::to_string(request.maxResultsCount);
  // The two display flags are not sent; they are applied when the answer is read.
  auto read = [names = request.showDisplayName, addresses = request.showContactEmailAddresses](
                  const std::string& answer, std::string& why) {
    return ReadLeaderboardAnswer(answer, names, addresses, why);
  };
  Request<LeaderboardResult>("GetLeaderboard", Call("GET", path), true, std::move(read), std::move(onSuccess),
                             std::move(onError));
}

void HttpBackendClient::GetLeaderboardAroundPlayer(const LeaderboardAroundPlayerRequest& request,
                                                   BackendSuccess<LeaderboardResult> onSuccess,
                                                   BackendFailure onError) {
  const std::string path = "/v1/leaderboards/" + PathSegment(request.statisticName) +
                           "/around-me?max=" + std::to_string(request.maxResultsCount);
  auto read = [addresses = request.showContactEmailAddresses](const std::string& answer, std::string& why) {
    // The fixed true stands where GetLeaderboard passes its showDisplayName flag.
    return ReadLeaderboardAnswer(answer, true, addresses, why);
  };
  Request<LeaderboardResult>("GetLeaderboardAroundPlayer", Call("GET", path), true, std::move(read),
                             std::move(onSuccess), std::move(onError));
}

void HttpBackendClient::GetServerTime(BackendSuccess<ServerTimeResult> onSuccess, BackendFailure onError) {
  Request<ServerTimeResult>("GetServerTime", Call("GET", "/v1/time"), true, ReadServerTimeAnswer,
                            std::move(onSuccess), std::move(onError));
}

void HttpBackendClient::SendAnalyticsEvents(const AnalyticsBatchRequest& request,
                                            BackendSuccess<AnalyticsBatchResult> onSuccess, BackendFailure onError) {
  // Made an array up front so that an empty batch is sent as [] and not as null.
  OrderedJson events = OrderedJson::array();
  // The JSON library reads a braced list of pairs that each begin with a string as one object, so
  // each event becomes an object with three members.
  for (const auto& event : request.events)
    events.push_back({{"id", event.id}, {"name", event.name}, {"time", FormatUtcTime(event.utcMilliseconds)}});
  OrderedJson body;
  body["events"] = std::move(events);
  Request<AnalyticsBatchResult>("SendAnalyticsEvents",
                                Call("POST", "/v1/analytics/events", Dump(body)),
                                true, ReadAnalyticsAnswer, std::move(onSuccess), std::move(onError));
}

}  // namespace Common
