#pragma once
// Readers of the backend's JSON answers: each turns an answered body into the
// result the game uses, or refuses it (nullopt, with why) when it does not
// have the shape of the wire format. Nothing read from outside gets past them
// unchecked: numbers are whole and in range, times are ISO 8601 UTC, texts
// are texts.

#include <optional>
#include <string>

#include "common/BackendMessages.h"

namespace Common {

// What a login's answer holds: the result for the game and the session's token.
struct LoginAnswer {
  // What the game is told.
  LoginResult result;
  // Printable ASCII without spaces, at most 512 characters; never logged.
  std::string token;
};

// The answer to POST /v1/login/device: a usable token, a player id, whether it was created.
std::optional<LoginAnswer> ReadLoginAnswer(const std::string& body, std::string& why);
// The answer to a display-name update (any JSON object): the name as sent.
std::optional<DisplayNameResult> ReadDisplayNameAnswer(const std::string& body, const std::string& displayName,
                                                       std::string& why);
// The answer to a contact-address update (any JSON object).
std::optional<ContactEmailResult> ReadContactEmailAnswer(const std::string& body, std::string& why);
// The answer to a server function: {"applied": true or false}; the result names the function.
std::optional<FunctionResult> ReadFunctionAnswer(const std::string& body, const std::string& functionName,
                                                 std::string& why);
// The answer to a leaderboard read; names and addresses are kept only when asked for.
std::optional<LeaderboardResult> ReadLeaderboardAnswer(const std::string& body, bool withNames, bool withAddresses,
                                                       std::string& why);
// The answer to GET /v1/time.
std::optional<ServerTimeResult> ReadServerTimeAnswer(const std::string& body, std::string& why);
// The answer to an analytics delivery: {"accepted": n}, n from 0 to INT_MAX.
std::optional<AnalyticsBatchResult> ReadAnalyticsAnswer(const std::string& body, std::string& why);
// The service's reason in an error answer {"error": "…"}, fit for the log; empty when there is none.
std::string ReadErrorReason(const std::string& body);
// A text from outside fit for the log: printable ASCII only (others become '?'), and short.
std::string Printable(const std::string& text);

}  // namespace Common
