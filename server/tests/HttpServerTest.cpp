// The HTTP front over real loopback sockets, driven by httplib's client.

#include <gtest/gtest.h>

#include <httplib.h>

#include <atomic>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

#include "server/Api.h"
#include "server/HttpServer.h"
#include "server/tests/MemoryStore.h"

namespace server::testing {
namespace {

using nlohmann::json;

const std::string kDevice = "device-0123456789abcdef";

class HttpServerTest : public ::testing::Test {
 protected:
  HttpServerTest() : api_(store_, MakeApiConfig()), http_(api_, MakeHttpConfig()) {}

  void SetUp() override {
    std::string error;
    ASSERT_TRUE(http_.Bind(error)) << error;
    ASSERT_GT(http_.Port(), 0);
    serving_ = std::thread([this] {
      http_.Run();
      runReturned_ = true;
    });
    client_ = std::make_unique<httplib::Client>("127.0.0.1", http_.Port());
  }

  void TearDown() override {
    client_.reset();
    if (serving_.joinable()) {
      // Stop until the accept loop has seen it (it may not have begun yet).
      while (!runReturned_) {
        http_.Stop();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      serving_.join();
    }
  }

  ApiConfig MakeApiConfig() {
    ApiConfig config;
    config.limits[static_cast<std::size_t>(RequestKind::StatisticUpdate)] = RateLimit{1, 120};
    return config;
  }

  HttpServerConfig MakeHttpConfig() {
    HttpServerConfig config;
    config.port = 0;
    config.threads = 4;
    config.log = [this](const std::string& line) {
      std::lock_guard lock(mutex_);
      logLines_.push_back(line);
    };
    return config;
  }

  std::string Login() {
    const auto result = client_->Post("/v1/login/device", json{{"device_id", kDevice}}.dump(), "application/json");
    EXPECT_TRUE(result);
    if (!result) return "";
    EXPECT_EQ(result->status, 200);
    return json::parse(result->body).at("token").get<std::string>();
  }

  std::vector<std::string> LogLines() {
    std::lock_guard lock(mutex_);
    return logLines_;
  }

  MemoryStore store_;
  Api api_;
  std::mutex mutex_;
  std::vector<std::string> logLines_;
  HttpServer http_;
  std::thread serving_;
  std::atomic<bool> runReturned_ = false;
  std::unique_ptr<httplib::Client> client_;
};

TEST_F(HttpServerTest, LoginAndAnAuthenticatedReadRoundTripOverTcp) {
  const std::string token = Login();
  ASSERT_EQ(token.size(), 64u);
  const auto read = client_->Get("/v1/leaderboards/BronzeOne/around-me?max=1",
                                 httplib::Headers{{"Authorization", "Bearer " + token}});
  ASSERT_TRUE(read);
  EXPECT_EQ(read->status, 200);
  EXPECT_EQ(read->get_header_value("Content-Type"), "application/json");
  const json board = json::parse(read->body);
  ASSERT_EQ(board.at("entries").size(), 1u);
  EXPECT_EQ(board["entries"][0].at("player_id"), "1");

  // One line per request, with no secret in it.
  const std::vector<std::string> lines = LogLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].rfind("POST /v1/login/device 200 ", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1].rfind("GET /v1/leaderboards/BronzeOne/around-me 200 ", 0), 0u) << lines[1];
  for (const std::string& line : lines) {
    EXPECT_EQ(line.find(token), std::string::npos);
    EXPECT_EQ(line.find(kDevice), std::string::npos);
    EXPECT_EQ(line.back(), 's');
  }
}

TEST_F(HttpServerTest, ABodyOver64KiBIsRefusedUnread) {
  const std::string body = json{{"device_id", kDevice}, {"padding", std::string(65 * 1024, 'x')}}.dump();
  const auto result = client_->Post("/v1/login/device", body, "application/json");
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 413);
  EXPECT_EQ(json::parse(result->body), json({{"error", "request body too large"}}));
  EXPECT_TRUE(store_.devices.empty());
  // A body just under the limit is read.
  const std::string fits = json{{"device_id", kDevice}, {"padding", std::string(60 * 1024, 'x')}}.dump();
  const auto accepted = client_->Post("/v1/login/device", fits, "application/json");
  ASSERT_TRUE(accepted);
  EXPECT_EQ(accepted->status, 200);
}

TEST_F(HttpServerTest, TooManyRequestsCarryRetryAfter) {
  const std::string token = Login();
  const httplib::Headers headers{{"Authorization", "Bearer " + token}};
  const auto add = [&](const char* reportId) {
    return client_->Post("/v1/functions/SetPlayerWinningCoinAmountInLeaderboard", headers,
                         json{{"CurrentStatisticName", "GoldOne"}, {"WinningCoinAmount", 10}, {"ReportId", reportId}}.dump(),
                         "application/json");
  };
  const auto first = add("r1");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->status, 200);
  const auto second = add("r2");
  ASSERT_TRUE(second);
  EXPECT_EQ(second->status, 429);
  EXPECT_EQ(json::parse(second->body), json({{"error", "too many requests"}}));
  const int retryAfter = std::stoi(second->get_header_value("Retry-After"));
  EXPECT_GE(retryAfter, 119);
  EXPECT_LE(retryAfter, 120);
}

TEST_F(HttpServerTest, UnknownPathsAndWrongMethodsAnswerJson) {
  const auto unknown = client_->Get("/v2/anything");
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->status, 404);
  EXPECT_EQ(json::parse(unknown->body), json({{"error", "not found"}}));
  const auto wrong = client_->Get("/v1/login/device");
  ASSERT_TRUE(wrong);
  EXPECT_EQ(wrong->status, 405);
  EXPECT_EQ(json::parse(wrong->body), json({{"error", "method not allowed"}}));
  const auto put = client_->Put("/v1/profile/display-name", "{}", "application/json");
  ASSERT_TRUE(put);
  EXPECT_EQ(put->status, 405);
  // A POST without any body is answered at once, not after a read timeout.
  const auto empty = client_->Post("/v1/login/device");
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->status, 400);
  const auto health = client_->Get("/healthz");
  ASSERT_TRUE(health);
  EXPECT_EQ(health->status, 200);
  EXPECT_EQ(health->body, "{}");
}

}  // namespace
}  // namespace server::testing
