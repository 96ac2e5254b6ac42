/*
 * Turns one HTTP request into one JSON answer. Handle passes it to Dispatch, which finds the route
 * in a table, resolves the token to a player, charges that player's rate limit and runs the
 * operation. Operations check their input and refuse by throwing ApiError; Handle turns this and
 * other standard exceptions into error answers. Data lives in the store, while this object keeps
 * the routes, a limiter, a count of store failures and the kept texts of board pages. Time comes
 * from the config's clock, so months, expiry and limits follow one source.
 */
#include "server/Api.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "common/WinningReportFunction.h"
#include "server/ApiError.h"
#include "server/ApiInput.h"
#include "server/ClientAddress.h"
#include "server/Credentials.h"
#include "server/LeagueStatistics.h"
#include "server/RateLimiter.h"
#include "server/TextRules.h"
#include "server/UtcTime.h"

namespace server {
namespace {

using nlohmann::json;

// The limits on ids, device ids and batch size are also spelled out in the error messages below;
// change both together.
constexpr std::size_t kMaxIdLength = 64;
constexpr std::size_t kMinDeviceIdLength = 16;
constexpr std::size_t kMaxDeviceIdLength = 128;
// Longer than any token we hand out by far; a longer header is refused unread.
constexpr std::size_t kMaxTokenLength = 512;
constexpr std::size_t kMaxEventsPerBatch = 500;
constexpr std::int64_t kMaxBoardEntries = 100;
// Eighteen nines stay far enough below the largest 64-bit value that adding a page of 100 entries
// to the start cannot overflow.
constexpr std::int64_t kMaxBoardStart = 999'999'999'999'999'999;
constexpr const char* kFunctionName = Common::WinningReportFunction::Name;

// The answer with the JSON; text a store returned that is not UTF-8 is
// replaced rather than failing the whole answer.
ApiResponse Answer(const json& body) {
  ApiResponse response;
  // The -1 keeps the JSON on one line, and false leaves non-ASCII text as UTF-8 instead of
  // escaping it.
  response.body = body.dump(-1, ' ', false, json::error_handler_t::replace);
  return response;
}

ApiResponse ErrorAnswer(int status, const std::string& reason, std::optional<int> retryAfter = std::nullopt) {
  ApiResponse response = Answer(json{{"error", reason}});
  response.status = status;
  response.retryAfterSeconds = retryAfter;
  return response;
}

// "/v1/time" gives v1 and time; "/v1/time/" gives a third, empty segment and so matches no route.
// A path without a leading slash gives no segments, which no pattern fits. The views point into
// the caller's path and must not outlive it.
std::vector<std::string_view> PathSegments(std::string_view path) {
  std::vector<std::string_view> segments;
  if (path.empty() || path.front() != '/') return segments;
  path.remove_prefix(1);
  for (;;) {
    const auto slash = path.find('/');
    segments.push_back(path.substr(0, slash));
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return segments;
}

// Whether the path fits the pattern; value takes the segment matched by "*".
bool Matches(const std::vector<std::string_view>& pattern, const std::vector<std::string_view>& segments,
             std::string_view& value) {
  // On a false result value may already hold a segment, since a later one can still fail to match.
  // Use it only after true.
  if (pattern.size() != segments.size()) return false;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == "*") {
      // An empty segment never fills the "*", so "/v1/leaderboards/" is not taken for a board
      // without a name.
      if (segments[i].empty()) return false;
      value = segments[i];
    } else if (pattern[i] != segments[i]) {
      return false;
    }
  }
  return true;
}

// The token of "Bearer <token>" (the scheme in any case, one space, the
// token68 characters of HTTP); nullopt for anything else.
std::optional<std::string> BearerToken(std::string_view header) {
  constexpr std::string_view kScheme = "bearer ";
  // The lower bound refuses a header that holds the scheme and nothing after it.
  if (header.size() <= kScheme.size() || header.size() > kScheme.size() + kMaxTokenLength) return std::nullopt;
  for (std::size_t i = 0; i < kScheme.size(); ++i)
    if (static_cast<char>(std::tolower(static_cast<unsigned char>(header[i]))) != kScheme[i]) return std::nullopt;
  const std::string_view token = header.substr(kScheme.size());
  const auto isTokenChar = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~' || c == '+' || c == '/';
  };
  // Padding may stand only at the end: "ab==" is checked up to b, "a=b" fails on its inner sign,
  // and "==" has no last other character and is refused. The padding stays part of the returned
  // token, so it counts in the hash.
  const std::size_t end = token.find_last_not_of('=');
  if (end == std::string_view::npos) return std::nullopt;
  for (std::size_t i = 0; i <= end; ++i)
    if (!isTokenChar(token[i])) return std::nullopt;
  return std::string(token);
}

void RequireId(const std::string& value, const std::string& name) {
  if (!IsPrintableAsciiId(value, 1, kMaxIdLength))
    throw ApiError(400, name + " must be 1 to 64 printable ASCII characters without spaces");
}

// One event of a batch, checked; ApiError (400) with the reason when it does not fit.
AnalyticsEvent ReadEvent(const json& item, const std::string& where) {
  // The where text, such as "events[3]", starts the messages made here, so a client can tell which
  // event was refused.
  if (!item.is_object()) throw ApiError(400, where + " must be an object");
  AnalyticsEvent event;
  event.id = RequiredString(item, "id");
  RequireId(event.id, where + ".id");
  event.name = RequiredString(item, "name");
  RequireId(event.name, where + ".name");
  const auto time = ParseIso8601(RequiredString(item, "time"));
  if (!time) throw ApiError(400, where + ".time must be an ISO 8601 UTC time");
  event.timeUtcMilliseconds = *time;
  return event;
}

void RequireStatistic(std::string_view name) {
  if (!IsLeagueStatistic(name)) throw ApiError(404, "unknown statistic");
}

// Player ids go out as text, because readers that keep JSON numbers as doubles lose digits above
// 2^53. The now given here must be the one the entries' month was taken from, or the list and its
// reset time could belong to different months.
json BoardAnswer(const std::vector<BoardEntry>& entries, std::int64_t now) {
  json list = json::array();
  for (const BoardEntry& entry : entries) {
    list.push_back({{"position", entry.position},
                    {"player_id", std::to_string(entry.playerId)},
                    {"display_name", entry.displayName.value_or("")},
                    {"value", entry.value},
                    {"contact_emails", entry.contactEmails}});
  }
  return json{{"entries", std::move(list)}, {"next_reset", FormatIso8601(NextMonthStart(now), false)}};
}

}  // namespace

// The limiter is built from config_.limits because the parameter has been moved from by then.
// Members are initialised in the order the class declares them, so config_ must be declared before
// limiter_.
Api::Api(ServerStore& store, ApiConfig config)
    : store_(store), config_(std::move(config)), limiter_(store.MakeSharedLimiter(config_.limits)) {
  // A store may offer no limiter; then this object counts requests on its own.
  if (!limiter_) limiter_ = std::make_unique<RateLimiter>(config_.limits);
  using K = RequestKind;
  // Columns: method, pattern, whether a token is needed, the limit to charge, the operation. A
  // route with a limit needs a token as well: Dispatch counts by player id, and without a token
  // every caller would share id 0. Device login therefore has no limit here and charges the
  // client's address itself. RouteNumber returns positions in this table, so inserting a row
  // shifts the later numbers.
  routes_ = {
      {"GET", {"healthz"}, false, std::nullopt, &Api::Health},
      {"POST", {"v1", "login", "device"}, false, std::nullopt, &Api::LoginDevice},
      {"POST", {"v1", "logout"}, true, std::nullopt, &Api::Logout},
      {"POST", {"v1", "profile", "display-name"}, true, K::ProfileUpdate, &Api::SetDisplayName},
      {"POST", {"v1", "profile", "contact-email"}, true, K::ProfileUpdate, &Api::SetContactEmail},
      {"POST", {"v1", "functions", "*"}, true, K::StatisticUpdate, &Api::CallFunction},
      {"GET", {"v1", "leaderboards", "*"}, true, K::Read, &Api::ReadBoard},
      {"GET", {"v1", "leaderboards", "*", "around-me"}, true, K::Read, &Api::ReadBoardAroundMe},
      {"GET", {"v1", "time"}, true, K::Read, &Api::ReadTime},
      {"POST", {"v1", "analytics", "events"}, true, K::AnalyticsBatch, &Api::AddEvents},
  };
}

// The handler for std::exception must stay last, since it would also take any type derived from
// it. For storage and unexpected failures the details go to the log and the client gets a fixed
// text.
ApiResponse Api::Handle(const ApiRequest& request) {
  try {
    return Dispatch(request);
  } catch (const ApiError& error) {
    return ErrorAnswer(error.status, error.what(), error.retryAfterSeconds);
  } catch (const StoreError& error) {
    // Relaxed order is enough: the counter must not lose increments, but no other data is
    // published through it.
    storeFailures_.fetch_add(1, std::memory_order_relaxed);
    Log("storage failed on " + request.method + " " + request.path + ": " + error.what());
    return ErrorAnswer(503, "storage unavailable");
  } catch (const std::exception& error) {
    Log("request failed on " + request.method + " " + request.path + ": " + error.what());
    return ErrorAnswer(500, "internal error");
  }
}

std::vector<std::pair<std::string, std::string>> Api::RouteNames() const {
  std::vector<std::pair<std::string, std::string>> names;
  for (const Route& route : routes_) {
    std::string pattern;
    for (const std::string_view segment : route.pattern) {
      pattern += '/';
      pattern += segment;
    }
    names.emplace_back(route.method, pattern);
  }
  return names;
}

// Finds the route as Dispatch does but runs nothing. An unknown path and a known path with the
// wrong method both give -1.
int Api::RouteNumber(std::string_view method, std::string_view path) const {
  const std::vector<std::string_view> segments = PathSegments(path);
  for (std::size_t i = 0; i < routes_.size(); ++i) {
    std::string_view value;
    if (method == routes_[i].method && Matches(routes_[i].pattern, segments, value)) return static_cast<int>(i);
  }
  return -1;
}

ApiResponse Api::Dispatch(const ApiRequest& request) {
  const std::vector<std::string_view> segments = PathSegments(request.path);
  bool pathKnown = false;
  for (const Route& route : routes_) {
    std::string_view value;
    if (!Matches(route.pattern, segments, value)) continue;
    // Remembered so that a GET on "/v1/logout" ends as 405, while a path no pattern fits ends as
    // 404. The search goes on after a wrong method, as another row may have the same path.
    pathKnown = true;
    if (request.method != route.method) continue;
    Call call{request, 0, value};
    // Must come before the limit, which is counted under the player id found here.
    if (route.needsToken) call.playerId = Authenticate(request);
    if (route.limit) {
      const auto retryAfter = limiter_->Admit(std::to_string(call.playerId), *route.limit, config_.nowUtcMilliseconds());
      if (retryAfter) throw ApiError(429, "too many requests", retryAfter);
    }
    return (this->*route.operation)(call);
  }
  if (pathKnown) throw ApiError(405, "method not allowed");
  throw ApiError(404, "not found");
}

std::int64_t Api::Authenticate(const ApiRequest& request) {
  if (request.authorization.empty()) throw ApiError(401, "missing token");
  const auto token = BearerToken(request.authorization);
  if (!token) throw ApiError(401, "malformed token");
  // Sessions are stored under the hash of the token, so the hash is looked up. The current time
  // goes along for the store to judge expiry.
  const auto playerId = store_.FindSession(Sha256Hex(*token), config_.nowUtcMilliseconds());
  if (!playerId) throw ApiError(401, "unknown or expired token");
  return *playerId;
}

ApiResponse Api::LoginDevice(const Call& call) {
  const json body = ParseBodyObject(call.request.body);
  const std::string deviceId = RequiredString(body, "device_id");
  const bool create = OptionalBool(body, "create", true);
  if (!IsPrintableAsciiId(deviceId, kMinDeviceIdLength, kMaxDeviceIdLength))
    throw ApiError(400, "device_id must be 16 to 128 printable ASCII characters without spaces");
  const std::string deviceHash = Sha256Hex(deviceId);
  // First only looks the device up. A known device logs in without touching the new-account limit;
  // an unknown one goes on to the step below, or gets 404 when create is false.
  std::optional<LoginOutcome> outcome = store_.LoginDevice(deviceHash, false);
  if (!outcome && create) {
    // Only a login that would make an account counts against its address.
    const auto retryAfter =
        limiter_->Admit(AddressLimitKey(call.request.clientAddress), RequestKind::NewAccount, config_.nowUtcMilliseconds());
    if (retryAfter) throw ApiError(429, "too many new accounts from this address", retryAfter);
    outcome = store_.LoginDevice(deviceHash, true);
  }
  if (!outcome) throw ApiError(404, "unknown device");
  const std::string token = NewSessionToken();
  // The lifetime is in seconds and the clock in milliseconds: 3600 becomes 3,600,000.
  const std::int64_t expires = config_.nowUtcMilliseconds() + config_.tokenLifetimeSeconds * 1000;
  // Saved before the answer is built: if the store throws, the client gets an error and never
  // holds a token that no session knows.
  store_.SaveSession(Sha256Hex(token), outcome->playerId, expires);
  return Answer(json{{"token", token},
                     {"player_id", std::to_string(outcome->playerId)},
                     {"created", outcome->created},
                     {"expires_in", config_.tokenLifetimeSeconds}});
}

// Reads the optional token without a check, which holds only while this route is marked as needing
// a token.
ApiResponse Api::Logout(const Call& call) {
  // The header was read by Authenticate already.
  store_.DeleteSession(Sha256Hex(*BearerToken(call.request.authorization)));
  return Answer(json::object());
}

ApiResponse Api::SetDisplayName(const Call& call) {
  const json body = ParseBodyObject(call.request.body);
  const std::string name = RequiredString(body, "display_name");
  if (const auto problem = DisplayNameProblem(name)) throw ApiError(400, *problem);
  // One way to write each name, so two that look alike compare alike.
  store_.SetDisplayName(call.playerId, NormalizedDisplayName(name));
  return Answer(json::object());
}

// The address is stored exactly as sent once it passes the check, unlike a display name, which is
// normalised first.
ApiResponse Api::SetContactEmail(const Call& call) {
  const json body = ParseBodyObject(call.request.body);
  const std::string email = RequiredString(body, "email");
  if (const auto problem = ContactEmailProblem(email)) throw ApiError(400, *problem);
  store_.SetContactEmail(call.playerId, email);
  return Answer(json::object());
}

ApiResponse Api::CallFunction(const Call& call) {
  if (call.pathValue != kFunctionName) throw ApiError(404, "unknown function");
  const json body = ParseBodyObject(call.request.body);
  StatisticAdd add;
  // The player comes from the token and never from the body, so a report counts for whoever sent
  // it.
  add.playerId = call.playerId;
  add.statistic = RequiredString(body, "CurrentStatisticName");
  RequireStatistic(add.statistic);
  // Starting at 1 rules out zero and negative amounts, so a report can only raise the statistic.
  add.amount = RequiredInteger(body, "WinningCoinAmount", 1, config_.maxWinningAmount);
  add.reportId = RequiredString(body, "ReportId");
  RequireId(add.reportId, "ReportId");
  // The month follows the server's clock, not anything the client sends.
  add.month = MonthKey(config_.nowUtcMilliseconds());
  try {
    return Answer(json{{"applied", store_.AddToStatistic(add)}});
  } catch (const StatisticOverflow&) {
    // The player's own request cannot be applied, now or later: a conflict with what the board holds.
    throw ApiError(409, "WinningCoinAmount would take the statistic past the largest value it can hold");
  }
}

ApiResponse Api::ReadBoard(const Call& call) {
  RequireStatistic(call.pathValue);
  const auto& query = call.request.query;
  const std::int64_t start = QueryCount(query, "start", 0, 0, kMaxBoardStart);
  const std::int64_t max = QueryCount(query, "max", 30, 1, kMaxBoardEntries);
  // Read once, so the entries, the memo's check and the reset time in the text agree even when the
  // month turns during the request.
  const std::int64_t now = config_.nowUtcMilliseconds();
  const std::vector<BoardEntry> entries = store_.Top(call.pathValue, MonthKey(now), start, max);
  // The first page by default gets a key ending in "/0/30". The month is not part of the key: the
  // next reset passed along changes with it, and the memo then makes a new text.
  const std::string page = std::string(call.pathValue) + '/' + std::to_string(start) + '/' + std::to_string(max);
  ApiResponse response;
  // The store is still read on each request; the memo saves only building the JSON. The lambda
  // runs inside this call or not at all, so capturing locals by reference is fine.
  response.body = boardPages_.Text(page, entries, NextMonthStart(now), [&] { return Answer(BoardAnswer(entries, now)).body; });
  return response;
}

// The answer depends on the player asking, so it is built anew each time and not kept in the memo.
// One entry is returned at most unless the query asks for more.
ApiResponse Api::ReadBoardAroundMe(const Call& call) {
  RequireStatistic(call.pathValue);
  const std::int64_t max = QueryCount(call.request.query, "max", 1, 1, kMaxBoardEntries);
  const std::int64_t now = config_.nowUtcMilliseconds();
  return Answer(BoardAnswer(store_.AroundPlayer(call.pathValue, MonthKey(now), call.playerId, max), now));
}

ApiResponse Api::ReadTime(const Call&) {
  return Answer(json{{"now", FormatIso8601(config_.nowUtcMilliseconds(), true)}});
}

ApiResponse Api::AddEvents(const Call& call) {
  const json body = ParseBodyObject(call.request.body);
  const json& list = RequiredArray(body, "events");
  // An empty or oversized list fails the whole batch, before any event is looked at.
  if (list.empty() || list.size() > kMaxEventsPerBatch) throw ApiError(400, "events must hold 1 to 500 events");
  // Each event is taken or refused on its own: one bad event never costs the rest of its batch.
  std::vector<AnalyticsEvent> events;
  events.reserve(list.size());
  json stored = json::array();
  json refused = json::array();
  for (std::size_t i = 0; i < list.size(); ++i) {
    // Only ApiError marks a single event as refused; another exception fails the whole request.
    // ReadEvent throws before either list grows, so events and stored stay in step: with the
    // second of three bad, both hold two items and refused holds index 1.
    try {
      events.push_back(ReadEvent(list[i], "events[" + std::to_string(i) + "]"));
      stored.push_back(events.back().id);
    } catch (const ApiError& error) {
      // Cutting the id counts bytes and may split a UTF-8 character; Answer replaces the broken
      // rest, where a strict dump would throw.
      json entry{{"index", i}, {"reason", error.what()}};
      // Named by its id when it has one that can be echoed (cut short: the answer stays small).
      if (list[i].is_object() && list[i].contains("id") && list[i]["id"].is_string())
        entry["id"] = list[i]["id"].get<std::string>().substr(0, kMaxIdLength);
      refused.push_back(std::move(entry));
    }
  }
  // With no valid event the store is not called. The accepted number is the store's own count,
  // while stored lists the ids that passed the checks here.
  const std::int64_t accepted = events.empty() ? 0 : store_.AddEvents(call.playerId, events);
  return Answer(json{{"accepted", accepted}, {"stored", std::move(stored)}, {"refused", std::move(refused)}});
}

// Does not touch the store, so it shows that the process answers, not that storage works.
ApiResponse Api::Health(const Call&) { return Answer(json::object()); }

// Handle calls this from its catch blocks, where calling an unset callback could throw out of
// Handle; hence the check.
void Api::Log(const std::string& line) const {
  if (config_.log) config_.log(line);
}

}  // namespace server
