#pragma once
// The game's client of its hosted backend. Requests start on the main thread
// and answer later with exactly one success or one error callback, always run
// on the main thread (an implementation working on another thread hands its
// answers to engine.mainThread). No callback runs after the client is destroyed.

#include <functional>

#include "common/BackendMessages.h"

namespace Common {

// Receives the answer of a request that succeeded.
template <class Result>
using BackendSuccess = std::function<void(const Result&)>;
// Receives the answer of a request that failed.
using BackendFailure = std::function<void(const BackendError&)>;

class BackendClient {
 public:
  virtual ~BackendClient() = default;

  // Whether a login has succeeded and its session holds; answered at once.
  virtual bool IsClientLoggedIn() const = 0;
  // Logs in with the device's identifier, creating the account if asked.
  virtual void LoginWithDeviceId(const DeviceLoginRequest& request, BackendSuccess<LoginResult> onSuccess,
                                 BackendFailure onError) = 0;
  // Sets the account's display name.
  virtual void UpdateDisplayName(const DisplayNameRequest& request, BackendSuccess<DisplayNameResult> onSuccess,
                                 BackendFailure onError) = 0;
  // Adds or replaces the account's contact e-mail address.
  virtual void AddOrUpdateContactEmail(const ContactEmailRequest& request,
                                       BackendSuccess<ContactEmailResult> onSuccess, BackendFailure onError) = 0;
  // Runs a named server-side function with a parameter object.
  virtual void ExecuteFunction(const FunctionRequest& request, BackendSuccess<FunctionResult> onSuccess,
                               BackendFailure onError) = 0;
  // Reads a leaderboard from a position on, with the reset time of its statistic.
  virtual void GetLeaderboard(const LeaderboardRequest& request, BackendSuccess<LeaderboardResult> onSuccess,
                              BackendFailure onError) = 0;
  // Reads the leaderboard around the player; the first entry is the player's own.
  virtual void GetLeaderboardAroundPlayer(const LeaderboardAroundPlayerRequest& request,
                                          BackendSuccess<LeaderboardResult> onSuccess, BackendFailure onError) = 0;
  // Asks for the service's current time.
  virtual void GetServerTime(BackendSuccess<ServerTimeResult> onSuccess, BackendFailure onError) = 0;
  // Delivers queued analytics events; the service keeps each event once by its id.
  virtual void SendAnalyticsEvents(const AnalyticsBatchRequest& request,
                                   BackendSuccess<AnalyticsBatchResult> onSuccess, BackendFailure onError) = 0;
};

}  // namespace Common
