#pragma once
// Requests to the game backend and its answers, as plain records. How they
// travel (HTTP and JSON, or an in-process call) is the client's business.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace Common {

// Why a request failed.
enum class BackendErrorCode {
  ConnectionFailed,  // the service could not be reached
  TimedOut,          // no answer in time; the service may have applied the request
  NotLoggedIn,       // the request needs a login first
  InvalidRequest,    // the service refused the request's content
  ServerError,       // the service failed while handling it
};

// The one error answer of a request.
struct BackendError {
  BackendError() = default;
  BackendError(BackendErrorCode errorCode, std::string errorMessage, std::string serviceReason = {})
      : code(errorCode), message(std::move(errorMessage)), reason(std::move(serviceReason)) {}

  BackendErrorCode code = BackendErrorCode::ServerError;
  // The service's own explanation, for the log.
  std::string message;
  // The reason the service gave for refusing the request, as it gave it (printable); empty when none.
  std::string reason;
};

// Login with the device's identifier.
struct DeviceLoginRequest {
  // The device's identifier: a credential, never logged.
  std::string deviceId;
  // Create an account when none exists for this identifier.
  bool createAccount = true;
};

// Answer to a login.
struct LoginResult {
  // The service's identifier of the player's account.
  std::string playerId;
  // Whether this login created the account.
  bool newlyCreated = false;
};

// Update of the account's display name.
struct DisplayNameRequest {
  // The name to show on leaderboards.
  std::string displayName;
};

// Answer to a display-name update.
struct DisplayNameResult {
  // The name as the service keeps it.
  std::string displayName;
};

// Add or update of the account's contact e-mail address.
struct ContactEmailRequest {
  // The address; the game uses it to carry the avatar index.
  std::string emailAddress;
};

// Answer to a contact-address update (it carries nothing).
struct ContactEmailResult {};

// One named value of a server function's parameter object.
struct FunctionParameter {
  // The member's name.
  std::string name;
  // A text or a 32-bit integer.
  std::variant<std::string, std::int32_t> value;
};

// Execution of a named server-side function.
struct FunctionRequest {
  // The function's name on the service.
  std::string functionName;
  // The parameter object's members, in order.
  std::vector<FunctionParameter> parameters;
  // Record an entry in the service's event stream.
  bool generatePlayStreamEvent = false;
};

// Answer to a server function that ran without error (a function that failed
// on the service answers with an error instead).
struct FunctionResult {
  // The function that ran.
  std::string functionName;
};

// Read of a leaderboard from a position on.
struct LeaderboardRequest {
  // The statistic (a league's internal name).
  std::string statisticName;
  // The first position to list, 0 for the top.
  int startPosition = 0;
  // At most this many entries.
  int maxResultsCount = 30;
  // Include each player's display name.
  bool showDisplayName = true;
  // Include each player's contact addresses.
  bool showContactEmailAddresses = true;
};

// Read of the leaderboard around the player.
struct LeaderboardAroundPlayerRequest {
  // The statistic (a league's internal name).
  std::string statisticName;
  // At most this many entries, the player's own among them.
  int maxResultsCount = 1;
  // Include each player's contact addresses.
  bool showContactEmailAddresses = true;
};

// One place of a leaderboard.
struct LeaderboardEntry {
  // Absent when the account has none or it was not asked for.
  std::optional<std::string> displayName;
  // 0 for the first place.
  int position = 0;
  // The statistic's value, the coins won this month.
  int statValue = 0;
  // The profile's contact addresses; an element is absent when the service
  // lists an address record without an address. Empty when there are none.
  std::vector<std::optional<std::string>> contactEmailAddresses;
};

// Answer to a leaderboard read.
struct LeaderboardResult {
  // In position order.
  std::vector<LeaderboardEntry> entries;
  // When the statistic is next reset, in milliseconds since the Unix epoch (UTC);
  // absent when the statistic has no reset.
  std::optional<std::int64_t> nextResetUtcMilliseconds;
};

// Answer to a server-time request.
struct ServerTimeResult {
  // The service's current time, in milliseconds since the Unix epoch (UTC).
  std::int64_t utcMilliseconds = 0;
};

// One analytics event, as the device queued it.
struct AnalyticsEvent {
  // Unique across devices and runs, so the service keeps a repeated event once.
  std::string id;
  // An analytics event name.
  std::string name;
  // When it was logged, in milliseconds since the Unix epoch (UTC).
  std::int64_t utcMilliseconds = 0;
};

// Delivery of queued analytics events.
struct AnalyticsBatchRequest {
  // Oldest first.
  std::vector<AnalyticsEvent> events;
};

// An event of a batch that the service refused, and why.
struct RefusedAnalyticsEvent {
  // Its place in the batch.
  int index = 0;
  std::string reason;
};

// Answer to an analytics delivery.
struct AnalyticsBatchResult {
  // Events of the batch the service now holds (new or delivered before).
  int accepted = 0;
  // Whether the service said event by event what it took (stored, refused);
  // an older service only counts, and holds the whole batch when it answers.
  bool itemized = false;
  // The ids of the events it holds.
  std::vector<std::string> stored;
  // The events it refused for good: it will never take them.
  std::vector<RefusedAnalyticsEvent> refused;
};

}  // namespace Common
