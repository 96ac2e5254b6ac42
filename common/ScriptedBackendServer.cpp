/*
 * Plays the backend service from memory: it checks a request, then answers with a result or a
 * BackendError, and a refused request changes no account. Accounts sit in one vector that is
 * searched from the front, and a player's requests find theirs by the id that Login or AddPlayer
 * handed out. Rankings are not stored but sorted afresh from the accounts' statistics for each
 * leaderboard request. Winnings reports and analytics events sent again are answered as successes
 * and only counted, so a client that lost a reply may repeat them.
 */
#include "common/ScriptedBackendServer.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "common/WinningReportFunction.h"

namespace Common {
namespace {

BackendError Refused(BackendErrorCode code, std::string message) { return BackendError{code, std::move(message)}; }

// The named member of a parameter object, if it has the given type.
template <class T>
const T* Parameter(const FunctionRequest& request, const char* name) {
  // Only the first parameter of that name is looked at. A value of another type gives nullptr,
  // just as a missing one does. The pointer leads into the request and must not outlive it.
  for (const auto& parameter : request.parameters)
    if (parameter.name == name) return std::get_if<T>(&parameter.value);
  return nullptr;
}

}  // namespace

ServerOutcome<LoginResult> ScriptedBackendServer::Login(const DeviceLoginRequest& request) {
  // Checked before the search, because players made by AddPlayer have an empty deviceId and would
  // match an empty one here.
  if (request.deviceId.empty()) return Refused(BackendErrorCode::InvalidRequest, "A device identifier is required");
  for (const auto& account : accounts_)
    if (account.deviceId == request.deviceId) return LoginResult{account.playerId, false};
  // createAccount matters only for an unknown device; a known one has already been logged in
  // above.
  if (!request.createAccount) return Refused(BackendErrorCode::InvalidRequest, "No account for this device");
  return LoginResult{NewAccount(request.deviceId).playerId, true};
}

ServerOutcome<DisplayNameResult> ScriptedBackendServer::UpdateDisplayName(const std::string& playerId,
                                                                         const DisplayNameRequest& request) {
  Account* account = MutablePlayer(playerId);
  if (!account) return Refused(BackendErrorCode::NotLoggedIn, "Unknown player");
  if (request.displayName.empty()) return Refused(BackendErrorCode::InvalidRequest, "The display name is empty");
  account->displayName = request.displayName;
  return DisplayNameResult{request.displayName};
}

ServerOutcome<ContactEmailResult> ScriptedBackendServer::UpdateContactEmail(const std::string& playerId,
                                                                           const ContactEmailRequest& request) {
  Account* account = MutablePlayer(playerId);
  if (!account) return Refused(BackendErrorCode::NotLoggedIn, "Unknown player");
  if (request.emailAddress.find('@') == std::string::npos)
    return Refused(BackendErrorCode::InvalidRequest, "Not an e-mail address");
  // Replaces the whole list, so a player added with several addresses has just this one
  // afterwards.
  account->contactEmailAddresses = {request.emailAddress};
  return ContactEmailResult{};
}

ServerOutcome<FunctionResult> ScriptedBackendServer::ExecuteFunction(const std::string& playerId,
                                                                     const FunctionRequest& request) {
  Account* account = MutablePlayer(playerId);
  if (!account) return Refused(BackendErrorCode::NotLoggedIn, "Unknown player");
  // The player is looked up first, so an unknown player gets NotLoggedIn whatever function was
  // named.
  if (request.functionName != WinningReportFunction::Name)
    return Refused(BackendErrorCode::InvalidRequest, "No server function named " + request.functionName);
  return AddWinnings(*account, request);
}

ServerOutcome<FunctionResult> ScriptedBackendServer::AddWinnings(Account& account, const FunctionRequest& request) {
  const auto* statistic = Parameter<std::string>(request, WinningReportFunction::StatisticParameter);
  const auto* amount = Parameter<std::int32_t>(request, WinningReportFunction::AmountParameter);
  const auto* reportId = Parameter<std::string>(request, WinningReportFunction::ReportIdParameter);
  // These checks come before the report id is recorded. A refused report thus leaves no trace, and
  // its id can still be applied later with proper parameters.
  if (!statistic || statistic->empty() || !amount || *amount <= 0)
    return Refused(BackendErrorCode::InvalidRequest, "The statistic name and a positive amount are required");
  // The insert both tests and records the id. Ids are kept per account, so two players may use the
  // same one. A report without an id skips this step and is added each time it arrives.
  if (reportId && !account.appliedReportIds.insert(*reportId).second) {
    ++repeatedReports_;
    return FunctionResult{request.functionName};
  }
  // A first win creates the statistic at 0, and that entry is what makes the player appear in
  // Ranked.
  int& value = account.statistics[*statistic];
  // Summed in 64 bits and capped, as an int sum could overflow: 2147483000 + 1000 is stored as
  // 2147483647. The amount is positive, so no lower cap is needed.
  value = static_cast<int>(std::min<std::int64_t>(std::int64_t{value} + *amount, std::numeric_limits<int>::max()));
  return FunctionResult{request.functionName};
}

std::vector<const ScriptedBackendServer::Account*> ScriptedBackendServer::Ranked(
    const std::string& statisticName) const {
  // These pointers lead into accounts_ and hold only until an account is added, so a ranking is
  // built for one request and not kept.
  std::vector<const Account*> ranked;
  for (const auto& account : accounts_)
    if (account.statistics.contains(statisticName)) ranked.push_back(&account);
  std::stable_sort(ranked.begin(), ranked.end(), [&](const Account* l, const Account* r) {
    // Dereferenced without an end check because only accounts holding the statistic were collected
    // above.
    return l->statistics.find(statisticName)->second > r->statistics.find(statisticName)->second;
  });
  return ranked;
}

LeaderboardEntry ScriptedBackendServer::EntryOf(const Account& account, const std::string& statisticName,
                                                int position, bool withName, bool withAddresses) {
  LeaderboardEntry entry;
  if (withName) entry.displayName = account.displayName;
  entry.position = position;
  const auto value = account.statistics.find(statisticName);
  // The 0 serves AroundPlayer, which may pass a player who has no value.
  entry.statValue = value == account.statistics.end() ? 0 : value->second;
  if (withAddresses) entry.contactEmailAddresses = account.contactEmailAddresses;
  return entry;
}

ServerOutcome<LeaderboardResult> ScriptedBackendServer::Leaderboard(const LeaderboardRequest& request) const {
  // The signs are checked before the casts to std::size_t below, where a negative number would
  // turn into a huge one.
  if (request.statisticName.empty() || request.startPosition < 0 || request.maxResultsCount <= 0)
    return Refused(BackendErrorCode::InvalidRequest, "A statistic, a start position and a count are required");
  const auto ranked = Ranked(request.statisticName);
  LeaderboardResult result;
  result.nextResetUtcMilliseconds = nextResetUtcMilliseconds_;
  const auto start = static_cast<std::size_t>(request.startPosition);
  // A start past the last player gives an empty list, not an error. With 5 players, start 3 and
  // count 10, the entries are positions 3 and 4.
  for (std::size_t i = start; i < ranked.size() && i - start < static_cast<std::size_t>(request.maxResultsCount); ++i)
    result.entries.push_back(EntryOf(*ranked[i], request.statisticName, static_cast<int>(i), request.showDisplayName,
                                     request.showContactEmailAddresses));
  return result;
}

ServerOutcome<LeaderboardResult> ScriptedBackendServer::AroundPlayer(
    const std::string& playerId, const LeaderboardAroundPlayerRequest& request) const {
  const Account* player = FindPlayer(playerId);
  if (!player) return Refused(BackendErrorCode::NotLoggedIn, "Unknown player");
  if (request.statisticName.empty() || request.maxResultsCount <= 0)
    return Refused(BackendErrorCode::InvalidRequest, "A statistic and a count are required");
  auto ranked = Ranked(request.statisticName);
  auto at = std::find(ranked.begin(), ranked.end(), player);
  // The iterator is taken anew from insert, since growing the vector can invalidate the old one.
  if (at == ranked.end()) at = ranked.insert(ranked.end(), player);  // a player without a value comes last, with 0
  const auto position = static_cast<std::size_t>(at - ranked.begin());
  const auto count = static_cast<std::size_t>(request.maxResultsCount);
  // Centres the window on the player: position 7 with count 5 starts at 5 and ends at 9. Near the
  // top it starts at 0, as the unsigned subtraction would wrap. Near the end it is not moved up,
  // so position 9 of 10 players gives only 7, 8 and 9.
  const std::size_t first = position > (count - 1) / 2 ? position - (count - 1) / 2 : 0;
  LeaderboardResult result;
  result.nextResetUtcMilliseconds = nextResetUtcMilliseconds_;
  for (std::size_t i = first; i < ranked.size() && i - first < count; ++i)
    result.entries.push_back(EntryOf(*ranked[i], request.statisticName, static_cast<int>(i), true,
                                     request.showContactEmailAddresses));
  return result;
}

// The clock stands still between calls of SetTimeUtcMilliseconds and reads 0 before the first.
ServerOutcome<ServerTimeResult> ScriptedBackendServer::Time() const { return ServerTimeResult{nowUtcMilliseconds_}; }

ServerOutcome<AnalyticsBatchResult> ScriptedBackendServer::StoreAnalyticsEvents(const std::string& playerId,
                                                                               const AnalyticsBatchRequest& request) {
  Account* account = MutablePlayer(playerId);
  if (!account) return Refused(BackendErrorCode::NotLoggedIn, "Unknown player");
  if (request.events.empty()) return Refused(BackendErrorCode::InvalidRequest, "A batch needs at least one event");
  // Each event on its own, as the real service takes them.
  AnalyticsBatchResult result;
  result.itemized = true;
  for (std::size_t i = 0; i < request.events.size(); ++i) {
    const auto& event = request.events[i];
    if (event.id.empty() || event.name.empty()) {
      // Reported by its index in the batch, since the id may be the missing part; the other events
      // are still taken.
      result.refused.push_back({static_cast<int>(i), "Every event needs an id and a name"});
      continue;
    }
    // For a repeated id the first copy stays and the new content is dropped.
    if (!account->analyticsEventIds.insert(event.id).second) ++repeatedEvents_;
    else account->analyticsEvents.push_back(event);
    // Repeats are listed as stored too. A batch with ids a, b, a on a new account answers three
    // stored ids, keeps two events and counts one repeat.
    result.stored.push_back(event.id);
  }
  result.accepted = static_cast<int>(result.stored.size());
  return result;
}

std::string ScriptedBackendServer::AddPlayer(std::optional<std::string> displayName,
                                             std::vector<std::optional<std::string>> contactEmailAddresses) {
  // The empty device id keeps this player out of reach of Login and FindDevice.
  Account& account = NewAccount({});
  account.displayName = std::move(displayName);
  account.contactEmailAddresses = std::move(contactEmailAddresses);
  return account.playerId;
}

void ScriptedBackendServer::SetStatistic(const std::string& playerId, const std::string& statisticName, int value) {
  // Overwrites without AddWinnings' checks, so the value may fall or be negative. Even 0 puts the
  // player on the leaderboard. An unknown player is ignored.
  if (Account* account = MutablePlayer(playerId)) account->statistics[statisticName] = value;
}

int ScriptedBackendServer::StatisticValue(const std::string& playerId, const std::string& statisticName) const {
  const Account* account = FindPlayer(playerId);
  if (!account) return 0;
  const auto value = account->statistics.find(statisticName);
  return value == account->statistics.end() ? 0 : value->second;
}

std::int64_t ScriptedBackendServer::StatisticTotal(const std::string& statisticName) const {
  // 64 bits wide, because the values of several players together can exceed an int.
  std::int64_t total = 0;
  for (const auto& account : accounts_) {
    const auto value = account.statistics.find(statisticName);
    if (value != account.statistics.end()) total += value->second;
  }
  return total;
}

const ScriptedBackendServer::Account* ScriptedBackendServer::FindPlayer(const std::string& playerId) const {
  for (const auto& account : accounts_)
    if (account.playerId == playerId) return &account;
  return nullptr;
}

const ScriptedBackendServer::Account* ScriptedBackendServer::FindDevice(const std::string& deviceId) const {
  // Without this, an empty id would find the first player made by AddPlayer.
  if (deviceId.empty()) return nullptr;
  for (const auto& account : accounts_)
    if (account.deviceId == deviceId) return &account;
  return nullptr;
}

ScriptedBackendServer::Account* ScriptedBackendServer::MutablePlayer(const std::string& playerId) {
  // The pointer returned is good only until accounts_ grows.
  for (auto& account : accounts_)
    if (account.playerId == playerId) return &account;
  return nullptr;
}

ScriptedBackendServer::Account& ScriptedBackendServer::NewAccount(std::string deviceId) {
  Account account;
  // Numbered from 1 by the count of accounts. The ids stay unique because accounts are never
  // removed; removing one would let a number be given out twice.
  account.playerId = "player-" + std::to_string(accounts_.size() + 1);
  account.deviceId = std::move(deviceId);
  accounts_.push_back(std::move(account));
  // The reference holds until the next account is added, so callers finish with it at once.
  return accounts_.back();
}

}  // namespace Common
