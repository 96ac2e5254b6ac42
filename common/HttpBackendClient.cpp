#include "common/HttpBackendClient.h"

#include <nlohmann/json.hpp>

#include <climits>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <utility>

#include "common/UtcTime.h"

namespace Common {
namespace {

using Json = nlohmann::json;
// Bodies keep their members in the order written (the function's parameters).
using OrderedJson = nlohmann::ordered_json;

// An answer that does not have the shape of the wire format.
struct Malformed {
  std::string why;
};

// The most characters of the service's own reason kept for the log.
constexpr std::size_t kMaxReasonLength = 120;

// A text from outside fit for the log: printable ASCII only, and short.
std::string Printable(const std::string& text) {
  std::string clean;
  for (const char c : text) {
    if (clean.size() >= kMaxReasonLength) break;
    const auto u = static_cast<unsigned char>(c);
    clean.push_back(u >= 0x20 && u < 0x7F ? c : '?');
  }
  return clean;
}

// A path segment with every byte outside the unreserved set written as %XX.
std::string PathSegment(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      encoded.push_back(c);
    } else {
      encoded.push_back('%');
      encoded.push_back(kHex[u >> 4]);
      encoded.push_back(kHex[u & 0xF]);
    }
  }
  return encoded;
}

Json ParseObject(const std::string& body) {
  Json value = Json::parse(body, nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded()) throw Malformed{"it is not JSON"};
  if (!value.is_object()) throw Malformed{"it is not a JSON object"};
  return value;
}

const Json& Member(const Json& object, const char* name, const std::string& where) {
  const auto found = object.find(name);
  if (found == object.end()) throw Malformed{where + name + " is missing"};
  return *found;
}

std::string Text(const Json& object, const char* name, const std::string& where = {}) {
  const Json& value = Member(object, name, where);
  if (!value.is_string()) throw Malformed{where + name + " is not a text"};
  return value.get<std::string>();
}

// Absent or null: nullopt.
std::optional<std::string> OptionalText(const Json& object, const char* name, const std::string& where) {
  const auto found = object.find(name);
  if (found == object.end() || found->is_null()) return std::nullopt;
  if (!found->is_string()) throw Malformed{where + name + " is not a text"};
  return found->get<std::string>();
}

bool Flag(const Json& object, const char* name, const std::string& where = {}) {
  const Json& value = Member(object, name, where);
  if (!value.is_boolean()) throw Malformed{where + name + " is not true or false"};
  return value.get<bool>();
}

// A whole number within [lowest, highest]; a fraction or a number beyond the range is refused.
std::int64_t Integer(const Json& object, const char* name, std::int64_t lowest, std::int64_t highest,
                     const std::string& where = {}) {
  const Json& value = Member(object, name, where);
  const std::string range = where + name + " is out of range";
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    if (highest < 0 || number > static_cast<std::uint64_t>(highest)) throw Malformed{range};
    return static_cast<std::int64_t>(number);
  }
  if (!value.is_number_integer()) throw Malformed{where + name + " is not a whole number"};
  const auto number = value.get<std::int64_t>();
  if (number < lowest || number > highest) throw Malformed{range};
  return number;
}

std::int64_t Time(const Json& object, const char* name) {
  const auto time = ParseUtcTime(Text(object, name));
  if (!time) throw Malformed{std::string(name) + " is not an ISO 8601 UTC time"};
  return *time;
}

// A reader that turns the checks' failures (and any JSON library error) into why.
template <class Result, class Read>
std::function<std::optional<Result>(const std::string&, std::string&)> Checked(Read read) {
  return [read = std::move(read)](const std::string& body, std::string& why) -> std::optional<Result> {
    try {
      return read(ParseObject(body));
    } catch (const Malformed& malformed) {
      why = malformed.why;
    } catch (const std::exception& error) {
      why = Printable(error.what());
    }
    return std::nullopt;
  };
}

LeaderboardEntry ReadEntry(const Json& value, std::size_t index, bool withName, bool withAddresses) {
  const std::string where = "entries[" + std::to_string(index) + "].";
  if (!value.is_object()) throw Malformed{"entries[" + std::to_string(index) + "] is not an object"};
  LeaderboardEntry entry;
  entry.position = static_cast<int>(Integer(value, "position", 0, INT_MAX, where));
  entry.statValue = static_cast<int>(Integer(value, "value", INT_MIN, INT_MAX, where));
  const auto name = OptionalText(value, "display_name", where);
  if (withName) entry.displayName = name;
  const auto addresses = value.find("contact_emails");
  if (addresses == value.end() || addresses->is_null()) return entry;
  if (!addresses->is_array()) throw Malformed{where + "contact_emails is not a list"};
  std::vector<std::optional<std::string>> kept;
  for (const Json& address : *addresses) {
    if (address.is_null()) kept.emplace_back();
    else if (address.is_string()) kept.emplace_back(address.get<std::string>());
    else throw Malformed{where + "contact_emails holds something other than a text"};
  }
  if (withAddresses) entry.contactEmailAddresses = std::move(kept);
  return entry;
}

LeaderboardResult ReadLeaderboard(const Json& object, bool withNames, bool withAddresses) {
  const Json& entries = Member(object, "entries", {});
  if (!entries.is_array()) throw Malformed{"entries is not a list"};
  LeaderboardResult result;
  for (std::size_t i = 0; i < entries.size(); ++i)
    result.entries.push_back(ReadEntry(entries[i], i, withNames, withAddresses));
  const auto reset = object.find("next_reset");
  if (reset != object.end() && !reset->is_null()) result.nextResetUtcMilliseconds = Time(object, "next_reset");
  return result;
}

// A token fit for a header: printable ASCII without spaces, of a sane length.
bool IsUsableToken(const std::string& token) {
  if (token.empty() || token.size() > 512) return false;
  for (const char c : token)
    if (c <= 0x20 || c >= 0x7F) return false;
  return true;
}

// A body's text; bytes that are not UTF-8 become U+FFFD rather than failing.
std::string Dump(const OrderedJson& body) { return body.dump(-1, ' ', false, Json::error_handler_t::replace); }

HttpCall Call(std::string method, std::string pathAndQuery, std::string body = {}) {
  HttpCall call;
  call.method = std::move(method);
  call.pathAndQuery = std::move(pathAndQuery);
  call.body = std::move(body);
  return call;
}

// The error of an answered request that did not succeed.
BackendError StatusError(const HttpAnswer& answer) {
  std::string reason;
  const Json body = Json::parse(answer.body, nullptr, /*allow_exceptions=*/false);
  if (body.is_object()) {
    const auto error = body.find("error");
    if (error != body.end() && error->is_string()) reason = Printable(error->get<std::string>());
  }
  const std::string status = "status " + std::to_string(answer.status) + (reason.empty() ? "" : ": " + reason);
  if (answer.status == 429) {
    const std::string wait =
        answer.retryAfterSeconds > 0 ? "; retry after " + std::to_string(answer.retryAfterSeconds) + " s" : "";
    return BackendError{BackendErrorCode::ServerError, "The service is busy (" + status + wait + ")"};
  }
  if (answer.status >= 400 && answer.status < 500)
    return BackendError{BackendErrorCode::InvalidRequest, "The service refused the request (" + status + ")"};
  return BackendError{BackendErrorCode::ServerError, "The service failed (" + status + ")"};
}

// What a login's answer holds: the result for the game and the session's token.
struct LoginAnswer {
  LoginResult result;
  std::string token;
};

}  // namespace

struct HttpBackendClient::Worker {
  // One exchange waiting for the worker.
  struct Job {
    HttpCall call;
    // Runs on the main thread with the outcome.
    std::function<void(const HttpAnswer&)> deliver;
  };

  Worker(std::unique_ptr<BackendTransport> t, engine::MainThreadQueue& queue)
      : transport(std::move(t)), mainThread(queue) {}

  std::unique_ptr<BackendTransport> transport;
  engine::MainThreadQueue& mainThread;
  std::mutex mutex;
  std::condition_variable wake;
  // Oldest first.
  std::deque<Job> jobs;
  // Set by the client's destructor: nothing more is sent or posted.
  bool stopped = false;
};

HttpBackendClient::HttpBackendClient(engine::Engine& engine, std::unique_ptr<BackendTransport> transport,
                                     HttpBackendSettings settings)
    : engine_(engine),
      settings_(settings),
      worker_(std::make_shared<Worker>(std::move(transport), engine.mainThread)) {
  if (settings_.forceOffline) {
    engine_.network.SetReachability(engine::NetworkReachability::NotReachable);
    engine_.log.Info("backend: offline mode; nothing is sent");
  }
  thread_ = std::thread(RunWorker, worker_);
}

HttpBackendClient::~HttpBackendClient() {
  engine_.sequences.StopAllOf(*this);
  std::deque<Worker::Job> dropped;
  {
    std::lock_guard<std::mutex> lock(worker_->mutex);
    worker_->stopped = true;
    dropped.swap(worker_->jobs);
  }
  worker_->wake.notify_all();
  if (thread_.joinable()) thread_.join();
}

void HttpBackendClient::RunWorker(std::shared_ptr<Worker> worker) {
  std::unique_lock<std::mutex> lock(worker->mutex);
  for (;;) {
    worker->wake.wait(lock, [&] { return worker->stopped || !worker->jobs.empty(); });
    if (worker->stopped) return;
    Worker::Job job = std::move(worker->jobs.front());
    worker->jobs.pop_front();
    lock.unlock();
    HttpAnswer answer;
    try {
      answer = worker->transport->Send(job.call);
    } catch (const std::exception& error) {
      answer = HttpAnswer{};
      answer.outcome = HttpAnswer::Outcome::ConnectionFailed;
      answer.problem = std::string("the transport failed: ") + error.what();
    }
    lock.lock();
    // Posting under the lock: once the destructor has set stopped, nothing more arrives.
    if (worker->stopped) return;
    worker->mainThread.Post(
        [deliver = std::move(job.deliver), answer = std::move(answer)] { deliver(answer); });
  }
}

void HttpBackendClient::Enqueue(HttpCall call, std::function<void(const HttpAnswer&)> deliver) {
  auto guarded = [alive = std::weak_ptr<bool>(alive_), deliver = std::move(deliver)](const HttpAnswer& answer) {
    if (alive.lock()) deliver(answer);
  };
  {
    std::lock_guard<std::mutex> lock(worker_->mutex);
    worker_->jobs.push_back(Worker::Job{std::move(call), std::move(guarded)});
  }
  worker_->wake.notify_one();
}

template <class Result>
void HttpBackendClient::Request(const char* operation, HttpCall call, bool needsSession, Reader<Result> read,
                                BackendSuccess<Result> onSuccess, BackendFailure onError) {
  if (settings_.forceOffline)
    return FailLater(operation, BackendError{BackendErrorCode::ConnectionFailed, "Offline mode is on; nothing is sent"},
                     std::move(onError));
  if (needsSession && token_.empty())
    return FailLater(operation, BackendError{BackendErrorCode::NotLoggedIn, "Not logged in"}, std::move(onError));
  if (needsSession) call.bearerToken = token_;
  call.timeoutSeconds = settings_.requestTimeoutSeconds;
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
  if (answer.outcome == HttpAnswer::Outcome::ConnectionFailed) {
    MarkUnreachable();
    return Fail(operation,
                BackendError{BackendErrorCode::ConnectionFailed,
                             "The service could not be reached: " + Printable(answer.problem)},
                onError);
  }
  if (answer.outcome == HttpAnswer::Outcome::TimedOut)
    return Fail(operation, BackendError{BackendErrorCode::TimedOut, "No answer in time: " + Printable(answer.problem)},
                onError);
  MarkReachable();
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

void HttpBackendClient::FailLater(const char* operation, BackendError error, BackendFailure onError) {
  engine_.mainThread.Post([this, alive = std::weak_ptr<bool>(alive_), operation, error = std::move(error),
                           onError = std::move(onError)] {
    if (!alive.lock()) return;
    if (settings_.forceOffline) engine_.network.SetReachability(engine::NetworkReachability::NotReachable);
    Fail(operation, error, onError);
  });
}

void HttpBackendClient::MarkReachable() {
  if (engine_.network.IsReachable() || settings_.forceOffline) return;
  engine_.network.SetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  engine_.log.Info("backend: the service can be reached again");
}

void HttpBackendClient::MarkUnreachable() {
  if (engine_.network.IsReachable()) {
    engine_.network.SetReachability(engine::NetworkReachability::NotReachable);
    engine_.log.Info("backend: the service cannot be reached; probing it every " +
                     std::to_string(static_cast<int>(settings_.probeSeconds)) + " s");
  }
  if (probing_ || settings_.forceOffline) return;
  probing_ = true;
  engine_.sequences.Start(*this, ProbeWhileUnreachable());
}

engine::Sequence HttpBackendClient::ProbeWhileUnreachable() {
  while (!engine_.network.IsReachable()) {
    co_await engine::Wait(settings_.probeSeconds);
    if (engine_.network.IsReachable()) break;
    if (probeInFlight_) continue;
    probeInFlight_ = true;
    HttpCall call = Call("GET", "/healthz");
    call.timeoutSeconds = settings_.probeTimeoutSeconds;
    // Any answer at all shows the service can be reached; a failed probe stays quiet.
    Enqueue(std::move(call), [this](const HttpAnswer& answer) {
      probeInFlight_ = false;
      if (answer.outcome == HttpAnswer::Outcome::Answered) MarkReachable();
    });
  }
  probing_ = false;
}

void HttpBackendClient::LoginWithDeviceId(const DeviceLoginRequest& request, BackendSuccess<LoginResult> onSuccess,
                                          BackendFailure onError) {
  OrderedJson body;
  body["device_id"] = request.deviceId;
  body["create"] = request.createAccount;
  auto read = Checked<LoginAnswer>([](const Json& answer) {
    LoginAnswer login;
    login.token = Text(answer, "token");
    if (!IsUsableToken(login.token)) throw Malformed{"token is not a usable session token"};
    login.result.playerId = Text(answer, "player_id");
    if (login.result.playerId.empty()) throw Malformed{"player_id is empty"};
    login.result.newlyCreated = Flag(answer, "created");
    return login;
  });
  // The session starts when the answer is delivered, on the main thread.
  auto start = [this, onSuccess = std::move(onSuccess)](const LoginAnswer& login) {
    token_ = login.token;
    if (onSuccess) onSuccess(login.result);
  };
  Request<LoginAnswer>("Login", Call("POST", "/v1/login/device", Dump(body)), false, std::move(read),
                       std::move(start), std::move(onError));
}

void HttpBackendClient::UpdateDisplayName(const DisplayNameRequest& request,
                                          BackendSuccess<DisplayNameResult> onSuccess, BackendFailure onError) {
  OrderedJson body;
  body["display_name"] = request.displayName;
  auto read = Checked<DisplayNameResult>([name = request.displayName](const Json&) { return DisplayNameResult{name}; });
  Request<DisplayNameResult>("UpdateDisplayName",
                             Call("POST", "/v1/profile/display-name", Dump(body)),
                             true, std::move(read), std::move(onSuccess), std::move(onError));
}

void HttpBackendClient::AddOrUpdateContactEmail(const ContactEmailRequest& request,
                                                BackendSuccess<ContactEmailResult> onSuccess,
                                                BackendFailure onError) {
  OrderedJson body;
  body["email"] = request.emailAddress;
  auto read = Checked<ContactEmailResult>([](const Json&) { return ContactEmailResult{}; });
  Request<ContactEmailResult>("AddOrUpdateContactEmail",
                              Call("POST", "/v1/profile/contact-email", Dump(body)),
                              true, std::move(read), std::move(onSuccess), std::move(onError));
}

void HttpBackendClient::ExecuteFunction(const FunctionRequest& request, BackendSuccess<FunctionResult> onSuccess,
                                        BackendFailure onError) {
  OrderedJson body = OrderedJson::object();
  for (const auto& parameter : request.parameters) {
    if (const auto* text = std::get_if<std::string>(&parameter.value)) body[parameter.name] = *text;
    else body[parameter.name] = std::get<std::int32_t>(parameter.value);
  }
  auto read = Checked<FunctionResult>([name = request.functionName](const Json& answer) {
    Flag(answer, "applied");  // false only says a repeated report was not counted again
    return FunctionResult{name};
  });
  Request<FunctionResult>("ExecuteFunction",
                          Call("POST", "/v1/functions/" + PathSegment(request.functionName),
                               Dump(body)),
                          true, std::move(read), std::move(onSuccess), std::move(onError));
}

void HttpBackendClient::GetLeaderboard(const LeaderboardRequest& request, BackendSuccess<LeaderboardResult> onSuccess,
                                       BackendFailure onError) {
  const std::string path = "/v1/leaderboards/" + PathSegment(request.statisticName) +
                           "?start=" + std::to_string(request.startPosition) +
                           "&max=" + std::to_string(request.maxResultsCount);
  auto read = Checked<LeaderboardResult>(
      [names = request.showDisplayName, addresses = request.showContactEmailAddresses](const Json& answer) {
        return ReadLeaderboard(answer, names, addresses);
      });
  Request<LeaderboardResult>("GetLeaderboard", Call("GET", path), true, std::move(read), std::move(onSuccess),
                             std::move(onError));
}

void HttpBackendClient::GetLeaderboardAroundPlayer(const LeaderboardAroundPlayerRequest& request,
                                                   BackendSuccess<LeaderboardResult> onSuccess,
                                                   BackendFailure onError) {
  const std::string path = "/v1/leaderboards/" + PathSegment(request.statisticName) +
                           "/around-me?max=" + std::to_string(request.maxResultsCount);
  auto read = Checked<LeaderboardResult>([addresses = request.showContactEmailAddresses](const Json& answer) {
    return ReadLeaderboard(answer, true, addresses);
  });
  Request<LeaderboardResult>("GetLeaderboardAroundPlayer", Call("GET", path), true, std::move(read),
                             std::move(onSuccess), std::move(onError));
}

void HttpBackendClient::GetServerTime(BackendSuccess<ServerTimeResult> onSuccess, BackendFailure onError) {
  auto read = Checked<ServerTimeResult>([](const Json& answer) { return ServerTimeResult{Time(answer, "now")}; });
  Request<ServerTimeResult>("GetServerTime", Call("GET", "/v1/time"), true, std::move(read), std::move(onSuccess),
                            std::move(onError));
}

void HttpBackendClient::SendAnalyticsEvents(const AnalyticsBatchRequest& request,
                                            BackendSuccess<AnalyticsBatchResult> onSuccess, BackendFailure onError) {
  OrderedJson events = OrderedJson::array();
  for (const auto& event : request.events)
    events.push_back({{"id", event.id}, {"name", event.name}, {"time", FormatUtcTime(event.utcMilliseconds)}});
  OrderedJson body;
  body["events"] = std::move(events);
  auto read = Checked<AnalyticsBatchResult>([](const Json& answer) {
    return AnalyticsBatchResult{static_cast<int>(Integer(answer, "accepted", 0, INT_MAX))};
  });
  Request<AnalyticsBatchResult>("SendAnalyticsEvents",
                                Call("POST", "/v1/analytics/events", Dump(body)),
                                true, std::move(read), std::move(onSuccess), std::move(onError));
}

}  // namespace Common
