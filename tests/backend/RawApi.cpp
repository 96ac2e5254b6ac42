/*
 * Builds the headers and JSON bodies of a test's requests and passes them all through Send. The
 * calls that change something hand the bare status back for the test to judge, while Login and
 * Board record a failure themselves on a status other than 200. Board feeds Values and Values
 * feeds Total, so an answer without an entries array ends as a recorded failure, an empty map and
 * a sum of 0. The object keeps nothing but the port; the token travels in the RawAccount that
 * Login returned.
 */
#include "tests/backend/RawApi.h"

#include <gtest/gtest.h>

#include "server/tests/HttpTestClient.h"

namespace e2e {

nlohmann::json RawAnswer::Json() const {
  // A body that does not parse gives a discarded value instead of an exception. Its is_object() is
  // false, which Login and Board check before they read a field.
  return nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
}

RawAnswer RawApi::Send(const std::string& method, const std::string& path, const std::string& token,
                       const std::string& body) const {
  if (method != "GET" && method != "POST" && method != "PUT" && method != "DELETE") {
    ADD_FAILURE() << "no method " << method;
    return {};
  }
  std::vector<std::pair<std::string, std::string>> fields;
  if (!token.empty()) fields.emplace_back("Authorization", "Bearer " + token);
  if (method != "GET") fields.emplace_back("Content-Type", "application/json");
  std::string sent = body;
  // A PUT or DELETE states its length too, an empty one as well.
  if (method != "GET" && method != "POST" && body.empty()) fields.emplace_back("Content-Length", "0");
  const std::optional<server::testing::HttpReply> reply = server::testing::Exchange(port_, method, path, fields, sent);
  // No reply becomes status 0 with an empty body, so a caller comparing with 200 sees it as one
  // more refusal.
  if (!reply) return {};
  return {reply->status, reply->body};
}

RawAccount RawApi::Login(const std::string& deviceId) const {
  const RawAnswer answer =
      Send("POST", "/v1/login/device", {}, nlohmann::json{{"device_id", deviceId}, {"create", true}}.dump());
  const nlohmann::json json = answer.Json();
  EXPECT_EQ(answer.status, 200) << answer.body;
  RawAccount account;
  // The EXPECT above does not end the function. The account returned here has an empty token, and
  // Send leaves out the Authorization header for it.
  if (answer.status != 200 || !json.is_object()) return account;
  account.token = json.value("token", "");
  account.playerId = json.value("player_id", "");
  account.created = json.value("created", false);
  return account;
}

int RawApi::SetName(const RawAccount& account, const std::string& name) const {
  return Send("POST", "/v1/profile/display-name", account.token, nlohmann::json{{"display_name", name}}.dump()).status;
}

int RawApi::SetEmail(const RawAccount& account, const std::string& email) const {
  return Send("POST", "/v1/profile/contact-email", account.token, nlohmann::json{{"email", email}}.dump()).status;
}

int RawApi::Report(const RawAccount& account, const std::string& statistic, std::int64_t amount,
                   const std::string& reportId) const {
  const nlohmann::json body{
      {"CurrentStatisticName", statistic}, {"WinningCoinAmount", amount}, {"ReportId", reportId}};
  return Send("POST", "/v1/functions/SetPlayerWinningCoinAmountInLeaderboard", account.token, body.dump()).status;
}

nlohmann::json RawApi::Board(const RawAccount& reader, const std::string& statistic) const {
  const RawAnswer answer = Send("GET", "/v1/leaderboards/" + statistic + "?start=0&max=100", reader.token);
  EXPECT_EQ(answer.status, 200) << answer.body;
  nlohmann::json json = answer.Json();
  if (!json.is_object() || !json.contains("entries") || !json["entries"].is_array()) {
    ADD_FAILURE() << "not a board: " << answer.body;
    // Values indexes "entries" on a const object, which needs the key to exist, so the fallback
    // carries an empty array.
    return nlohmann::json{{"entries", nlohmann::json::array()}};
  }
  return json;
}

std::map<std::string, std::int64_t> RawApi::Values(const RawAccount& reader, const std::string& statistic) const {
  std::map<std::string, std::int64_t> values;
  const nlohmann::json board = Board(reader, statistic);
  // A player listed twice would keep the later value.
  for (const auto& entry : board["entries"])
    values[entry.value("player_id", "")] = entry.value("value", std::int64_t{0});
  return values;
}

// Sums at most the 100 places Board asks for.
std::int64_t RawApi::Total(const RawAccount& reader, const std::string& statistic) const {
  std::int64_t total = 0;
  for (const auto& [player, value] : Values(reader, statistic)) total += value;
  return total;
}

}  // namespace e2e
