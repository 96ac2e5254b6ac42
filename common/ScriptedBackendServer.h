#pragma once
// The service side of the scripted backend used in tests: accounts by device
// identifier, display names, contact addresses, statistics with leaderboards,
// the winnings server function (applied at most once per report id) and a
// settable clock. It outlives the clients that talk to it, so a test can
// restart the game against the same service.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <variant>
#include <vector>

#include "common/BackendMessages.h"

namespace Common {

// What the service answers: a result, or an error.
template <class Result>
using ServerOutcome = std::variant<Result, BackendError>;

class ScriptedBackendServer {
 public:
  // One player's account.
  struct Account {
    // The service's identifier of the player.
    std::string playerId;
    // Empty for players a test put on the leaderboard.
    std::string deviceId;
    // Absent until a name is set.
    std::optional<std::string> displayName;
    // Listed with leaderboard entries when asked for.
    std::vector<std::optional<std::string>> contactEmailAddresses;
    // Statistic values by name.
    std::map<std::string, int, std::less<>> statistics;
    // Winnings reports already applied, by identifier.
    std::set<std::string, std::less<>> appliedReportIds;
    // Analytics events received, each once, in order of arrival.
    std::vector<AnalyticsEvent> analyticsEvents;
    // The ids of analyticsEvents, so a repeat is found without a walk of them all.
    std::unordered_set<std::string> analyticsEventIds;
  };

  // Finds or (when asked) creates the device's account.
  ServerOutcome<LoginResult> Login(const DeviceLoginRequest& request);
  // Sets a player's display name; an empty name is refused.
  ServerOutcome<DisplayNameResult> UpdateDisplayName(const std::string& playerId, const DisplayNameRequest& request);
  // Sets a player's one contact address.
  ServerOutcome<ContactEmailResult> UpdateContactEmail(const std::string& playerId,
                                                       const ContactEmailRequest& request);
  // Runs a server function for a player; only the winnings function exists.
  ServerOutcome<FunctionResult> ExecuteFunction(const std::string& playerId, const FunctionRequest& request);
  // The players of a statistic, highest value first, from a position on.
  ServerOutcome<LeaderboardResult> Leaderboard(const LeaderboardRequest& request) const;
  // The places around a player (0 when the player has no value yet).
  ServerOutcome<LeaderboardResult> AroundPlayer(const std::string& playerId,
                                                const LeaderboardAroundPlayerRequest& request) const;
  // The service's clock.
  ServerOutcome<ServerTimeResult> Time() const;
  // Keeps a player's analytics events, each id once; answers how many of the
  // batch it now holds.
  ServerOutcome<AnalyticsBatchResult> StoreAnalyticsEvents(const std::string& playerId,
                                                           const AnalyticsBatchRequest& request);

  // Adds a player who is not this device (for leaderboards); returns the player id.
  std::string AddPlayer(std::optional<std::string> displayName,
                        std::vector<std::optional<std::string>> contactEmailAddresses);
  // Sets a player's statistic.
  void SetStatistic(const std::string& playerId, const std::string& statisticName, int value);
  // A player's statistic; 0 when absent.
  int StatisticValue(const std::string& playerId, const std::string& statisticName) const;
  // The statistic summed over all players.
  std::int64_t StatisticTotal(const std::string& statisticName) const;
  // Reports that arrived again after being applied, and were not counted again.
  int RepeatedReportCount() const { return repeatedReports_; }
  // Analytics events that arrived again after being kept, and were not kept twice.
  int RepeatedEventCount() const { return repeatedEvents_; }
  // The account of a player; nullptr when there is none.
  const Account* FindPlayer(const std::string& playerId) const;
  // The account of a device; nullptr when there is none.
  const Account* FindDevice(const std::string& deviceId) const;
  // Sets the service's clock.
  void SetTimeUtcMilliseconds(std::int64_t now) { nowUtcMilliseconds_ = now; }
  // Sets the statistics' next reset (absent: no reset).
  void SetNextResetUtcMilliseconds(std::optional<std::int64_t> next) { nextResetUtcMilliseconds_ = next; }

 private:
  // The account of a player, to change; nullptr when there is none.
  Account* MutablePlayer(const std::string& playerId);
  // Creates an account with a fresh player id.
  Account& NewAccount(std::string deviceId);
  // Players holding the statistic, highest value first (earlier accounts first on ties).
  std::vector<const Account*> Ranked(const std::string& statisticName) const;
  // One leaderboard place of an account.
  static LeaderboardEntry EntryOf(const Account& account, const std::string& statisticName, int position,
                                  bool withName, bool withAddresses);
  // The winnings function: checks the parameters, then applies the report once.
  ServerOutcome<FunctionResult> AddWinnings(Account& account, const FunctionRequest& request);

  // In order of creation.
  std::vector<Account> accounts_;
  // Reports received again after being applied.
  int repeatedReports_ = 0;
  // Analytics events received again after being kept.
  int repeatedEvents_ = 0;
  // The service's clock.
  std::int64_t nowUtcMilliseconds_ = 0;
  // The statistics' next reset; absent when there is none.
  std::optional<std::int64_t> nextResetUtcMilliseconds_;
};

}  // namespace Common
