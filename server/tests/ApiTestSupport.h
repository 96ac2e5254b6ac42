/*
 * Builds each request in memory and hands it straight to Api::Handle, so a test needs no socket.
 * Post and Get both go through Send, and Login and AddAmount go through Post, so a change to how a
 * request is formed reaches all of them. The clock and log callbacks in the config point back into
 * the fixture, so a test can move time with SetNow and look at logLines_ and store_ between
 * requests.
 */
#pragma once
// A fixture that drives Api::Handle over a MemoryStore with a clock the test sets.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "server/Api.h"
#include "server/UtcTime.h"
#include "server/tests/MemoryStore.h"

namespace server::testing {

class ApiTest : public ::testing::Test {
 protected:
  ApiTest() : api_(store_, MakeConfig()) {}

  // Called while api_ is being constructed. The members the lambdas use are declared before api_,
  // so they are ready even if a callback runs that early. The clock lambda reads now_ at each
  // call, so a later SetNow takes effect without a new Api.
  ApiConfig MakeConfig() {
    ApiConfig config;
    config.nowUtcMilliseconds = [this] { return now_; };
    config.log = [this](const std::string& line) { logLines_.push_back(line); };
    return config;
  }

  void SetNow(const char* iso8601) { now_ = ParseIso8601(iso8601).value(); }

  ApiResponse Send(const std::string& method, const std::string& path, const std::string& body,
                   const std::string& token, std::map<std::string, std::string> query = {}) {
    ApiRequest request;
    request.method = method;
    request.path = path;
    request.body = body;
    request.query = std::move(query);
    request.clientAddress = clientAddress_;
    // An empty token leaves the field unset, which is how a test sends a request without
    // authorization.
    if (!token.empty()) request.authorization = "Bearer " + token;
    return api_.Handle(request);
  }
  ApiResponse Post(const std::string& path, const nlohmann::json& body, const std::string& token) {
    return Send("POST", path, body.dump(), token);
  }
  ApiResponse Get(const std::string& path, const std::string& token, std::map<std::string, std::string> query = {}) {
    return Send("GET", path, "", token, std::move(query));
  }
  // Logs the device in (making its account) and returns the session token.
  std::string Login(const std::string& deviceId) {
    const ApiResponse response = Post("/v1/login/device", {{"device_id", deviceId}}, "");
    EXPECT_EQ(response.status, 200) << response.body;
    return nlohmann::json::parse(response.body).at("token").get<std::string>();
  }
  ApiResponse AddAmount(const std::string& token, const nlohmann::json& amount, const std::string& reportId,
                        const std::string& statistic = "BronzeOne") {
    return Post("/v1/functions/SetPlayerWinningCoinAmountInLeaderboard",
                {{"CurrentStatisticName", statistic}, {"WinningCoinAmount", amount}, {"ReportId", reportId}}, token);
  }
  static nlohmann::json Body(const ApiResponse& response) { return nlohmann::json::parse(response.body); }
  // A body with no error member gives a marker text, so a comparison fails readably instead of
  // throwing.
  static std::string ErrorOf(const ApiResponse& response) {
    return Body(response).value("error", std::string("(no error member)"));
  }

  std::int64_t now_ = ParseIso8601("2026-12-25T03:58:00Z").value();
  // Where the requests come from.
  std::string clientAddress_ = "203.0.113.7";
  std::vector<std::string> logLines_;
  MemoryStore store_;
  Api api_;
};

}  // namespace server::testing
