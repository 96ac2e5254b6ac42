// The HTTP front over real loopback sockets, driven by httplib's client.

#include <gtest/gtest.h>

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/Api.h"
#include "server/HttpServer.h"
#include "server/tests/MemoryStore.h"

namespace server::testing {
namespace {

using nlohmann::json;

// Runs the HTTP front in a thread of its own and talks to it through a real client, to check what
// the direct API tests cannot: body limits, headers, CORS and the request log. SetUp binds first,
// then starts Run, then points the client at the chosen port; TearDown undoes this and waits for
// the thread. A request goes from the client through http_ to api_ and store_. Log lines arrive
// from the server's threads, so they are guarded by mutex_ and read through LogLines or
// LogLinesOnce.
const std::string kDevice = "device-0123456789abcdef";

class HttpServerTest : public ::testing::Test {
 protected:
  // The default argument keeps the fixture constructible without arguments, as TEST_F needs, while
  // a derived fixture can pass its own origins.
  explicit HttpServerTest(std::vector<std::string> corsOrigins = {})
      : api_(store_, MakeApiConfig()), http_(api_, MakeHttpConfig(std::move(corsOrigins))) {}

  void SetUp() override {
    std::string error;
    // Binding happens before the thread starts, so the port is known and a failure ends the set-up
    // with no thread to clean up.
    ASSERT_TRUE(http_.Bind(error)) << error;
    ASSERT_GT(http_.Port(), 0);
    serving_ = std::thread([this] {
      http_.Run();
      // Set once Run has returned; TearDown polls it to learn that the server has really stopped.
      runReturned_ = true;
    });
    client_ = std::make_unique<httplib::Client>("127.0.0.1", http_.Port());
  }

  void TearDown() override {
    // The client goes first, so none of its connections is open while the server stops.
    client_.reset();
    if (serving_.joinable()) {
      // Stop until the accept loop has seen it (it may not have begun yet).
      while (!runReturned_) {
        // A Stop that comes before the accept loop has begun may have no effect, so it is repeated
        // until Run returns.
        http_.Stop();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      // A std::thread that is still joinable when destroyed ends the program, so the join cannot
      // be left out.
      serving_.join();
    }
  }

  ApiConfig MakeApiConfig() {
    ApiConfig config;
    // One update per 120 seconds, so the second one in a test is already over the limit.
    config.limits[static_cast<std::size_t>(RequestKind::StatisticUpdate)] = RateLimit{1, 120};
    return config;
  }

  HttpServerConfig MakeHttpConfig(std::vector<std::string> corsOrigins) {
    HttpServerConfig config;
    config.corsOrigins = std::move(corsOrigins);
    // Port 0 lets the system pick a free one, so test runs do not collide; Port() gives the number
    // after Bind.
    config.port = 0;
    config.threads = 4;
    config.log = [this](const std::string& line) {
      // The line may come from a server thread while the test reads the list.
      std::lock_guard lock(mutex_);
      logLines_.push_back(line);
    };
    return config;
  }

  std::string Login() {
    const auto result = client_->Post("/v1/login/device", json{{"device_id", kDevice}}.dump(), "application/json");
    EXPECT_TRUE(result);
    // ASSERT macros work only in functions returning void, so a failed connection is handled by
    // returning an empty token.
    if (!result) return "";
    EXPECT_EQ(result->status, 200);
    return json::parse(result->body).at("token").get<std::string>();
  }

  std::vector<std::string> LogLines() {
    // Returns a copy made under the lock, which the caller can walk while the server goes on
    // logging.
    std::lock_guard lock(mutex_);
    return logLines_;
  }
  // The lines once at least count are written: the front logs a request just
  // after its answer has gone, so a client can be quicker than the line.
  std::vector<std::string> LogLinesOnce(std::size_t count) {
    // After five seconds it gives back whatever has arrived, so a missing line fails the caller's
    // check instead of hanging the test.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (LogLines().size() < count && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return LogLines();
  }

  MemoryStore store_;
  Api api_;
  std::mutex mutex_;
  std::vector<std::string> logLines_;
  // Comes after mutex_ and logLines_, which its log callback uses, so they are still there while
  // it is destroyed.
  HttpServer http_;
  std::thread serving_;
  std::atomic<bool> runReturned_ = false;
  std::unique_ptr<httplib::Client> client_;
};

TEST_F(HttpServerTest, LoginAndAnAuthenticatedReadRoundTripOverTcp) {
  const std::string token = Login();
  ASSERT_EQ(token.size(), 64u);
  // The query is part of the request here but not of the log: the expected line below has the
  // status right after the path.
  const auto read = client_->Get("/v1/leaderboards/BronzeOne/around-me?max=1",
                                 httplib::Headers{{"Authorization", "Bearer " + token}});
  ASSERT_TRUE(read);
  EXPECT_EQ(read->status, 200);
  EXPECT_EQ(read->get_header_value("Content-Type"), "application/json");
  const json board = json::parse(read->body);
  ASSERT_EQ(board.at("entries").size(), 1u);
  EXPECT_EQ(board["entries"][0].at("player_id"), "1");

  // One line per request, with no secret in it.
  const std::vector<std::string> lines = LogLinesOnce(2);
  ASSERT_EQ(lines.size(), 2u);
  // rfind with position 0 tests for a prefix; what follows the status varies from run to run.
  EXPECT_EQ(lines[0].rfind("POST /v1/login/device 200 ", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1].rfind("GET /v1/leaderboards/BronzeOne/around-me 200 ", 0), 0u) << lines[1];
  for (const std::string& line : lines) {
    EXPECT_EQ(line.find(token), std::string::npos);
    EXPECT_EQ(line.find(kDevice), std::string::npos);
    EXPECT_EQ(line.back(), 's');
  }
}

TEST_F(HttpServerTest, ABodyOver64KiBIsRefused) {
  // The padding alone is over 64 KiB. The API ignores the extra member, as the 60 KiB request
  // below shows, so size is the one reason for the refusal.
  const std::string body = json{{"device_id", kDevice}, {"padding", std::string(65 * 1024, 'x')}}.dump();
  const auto result = client_->Post("/v1/login/device", body, "application/json");
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 413);
  EXPECT_EQ(json::parse(result->body), json({{"error", "request body too large"}}));
  // The device is unknown to the store, so the login did not take effect.
  EXPECT_TRUE(store_.devices.empty());
  // The connection stays in step: a body just under the limit is read next.
  const std::string fits = json{{"device_id", kDevice}, {"padding", std::string(60 * 1024, 'x')}}.dump();
  const auto accepted = client_->Post("/v1/login/device", fits, "application/json");
  ASSERT_TRUE(accepted);
  EXPECT_EQ(accepted->status, 200);
}

TEST_F(HttpServerTest, AChunkedBodyIsHeldToTheSameLimit) {
  // Sends the body in 1 KiB chunks with no stated length.
  const auto postChunked = [&](const std::string& body) {
    return client_->Post(
        "/v1/login/device",
        [body](std::size_t offset, httplib::DataSink& sink) {
          if (offset < body.size()) {
            sink.write(body.data() + offset, std::min<std::size_t>(1024, body.size() - offset));
          } else {
            sink.done();
          }
          return true;
        },
        "application/json");
  };
  // With no length in the header the server learns the size only by reading, so the limit has to
  // be applied to the bytes as they come in.
  const auto tooLarge = postChunked(json{{"device_id", kDevice}, {"padding", std::string(70 * 1024, 'x')}}.dump());
  ASSERT_TRUE(tooLarge);
  EXPECT_EQ(tooLarge->status, 413);
  EXPECT_EQ(json::parse(tooLarge->body), json({{"error", "request body too large"}}));
  EXPECT_TRUE(store_.devices.empty());
  const auto small = postChunked(json{{"device_id", kDevice}}.dump());
  ASSERT_TRUE(small);
  EXPECT_EQ(small->status, 200);
  EXPECT_EQ(store_.devices.size(), 1u);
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
  // A new report id, so the 429 comes from the limit and not from a repeat.
  const auto second = add("r2");
  ASSERT_TRUE(second);
  EXPECT_EQ(second->status, 429);
  EXPECT_EQ(json::parse(second->body), json({{"error", "too many requests"}}));
  const int retryAfter = std::stoi(second->get_header_value("Retry-After"));
  // This fixture sets no clock of its own, so a moment passes between the two requests; 119 leaves
  // room for that.
  EXPECT_GE(retryAfter, 119);
  EXPECT_LE(retryAfter, 120);
}

TEST_F(HttpServerTest, UnknownPathsAndWrongMethodsAnswerJson) {
  const auto unknown = client_->Get("/v2/anything");
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->status, 404);
  // The 404 and 405 of the HTTP front have the same JSON shape as the API's errors.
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

// Whether the answer carries any CORS header.
bool HasCorsHeaders(const httplib::Response& response) {
  // Matches by prefix, so it covers any header of the family. Vary is not among them and is
  // checked separately.
  for (const auto& [name, value] : response.headers)
    if (name.rfind("Access-Control-", 0) == 0) return true;
  return false;
}

TEST_F(HttpServerTest, WithoutCorsOriginsNoAnswerCarriesCorsHeaders) {
  const httplib::Headers fromPage{{"Origin", "http://127.0.0.1:8080"}};
  const auto health = client_->Get("/healthz", fromPage);
  ASSERT_TRUE(health);
  EXPECT_EQ(health->status, 200);
  EXPECT_FALSE(HasCorsHeaders(*health));
  // Without configured origins the answer does not depend on Origin, so caches need no hint about
  // it.
  EXPECT_FALSE(health->has_header("Vary"));
  const auto preflight = client_->Options(
      "/v1/time", httplib::Headers{{"Origin", "http://127.0.0.1:8080"}, {"Access-Control-Request-Method", "GET"}});
  ASSERT_TRUE(preflight);
  EXPECT_NE(preflight->status, 204) << "no preflight is granted";
  EXPECT_FALSE(HasCorsHeaders(*preflight));
}

// The same server with two origins allowed. The port 8080 belongs to the page that sends the
// request, not to this server, whose port is picked at run time.
class HttpServerCorsTest : public HttpServerTest {
 protected:
  HttpServerCorsTest() : HttpServerTest({"http://127.0.0.1:8080", "https://play.example"}) {}
};

TEST_F(HttpServerCorsTest, AListedOriginIsAllowedOnEveryAnswer) {
  const std::string token = Login();
  struct Case {
    const char* name;
    std::function<httplib::Result(const httplib::Headers&)> send;
    int status;
  };
  // One case for each way an answer can come about: without a login, with a session, refused by
  // the API, an unknown path, and a body cut off for its size. The CORS headers must be on errors
  // too, or a page's script could not read the status.
  const Case cases[] = {
      {"health", [&](const auto& headers) { return client_->Get("/healthz", headers); }, 200},
      {"a read with the token",
       [&](const auto& headers) {
         httplib::Headers withToken = headers;
         withToken.emplace("Authorization", "Bearer " + token);
         return client_->Get("/v1/time", withToken);
       },
       200},
      {"a refusal", [&](const auto& headers) { return client_->Get("/v1/time", headers); }, 401},
      {"the HTTP layer's own error", [&](const auto& headers) { return client_->Get("/v2/anything", headers); }, 404},
      {"a body too large",
       [&](const auto& headers) {
         // This text is not JSON either, but the size is judged first: 413, not 400.
         return client_->Post("/v1/login/device", headers, std::string(65 * 1024, 'x'), "application/json");
       },
       413},
  };
  for (const char* origin : {"http://127.0.0.1:8080", "https://play.example"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(origin) + ", " + c.name);
      const auto result = c.send(httplib::Headers{{"Origin", origin}});
      ASSERT_TRUE(result);
      EXPECT_EQ(result->status, c.status);
      // The answer names the one origin that asked, not the whole list, so it differs by request;
      // Vary tells caches to keep such answers apart.
      EXPECT_EQ(result->get_header_value("Access-Control-Allow-Origin"), origin);
      EXPECT_EQ(result->get_header_value("Vary"), "Origin");
      // Browsers hide Retry-After from a page's script unless it is exposed like this.
      EXPECT_EQ(result->get_header_value("Access-Control-Expose-Headers"), "Retry-After");
    }
  }
  // The log line is the same as without CORS, the token nowhere in it.
  for (const std::string& line : LogLinesOnce(11)) EXPECT_EQ(line.find(token), std::string::npos) << line;
  // Eleven lines: one login, then two origins with five cases each. Index 2 follows the login and
  // the first health check, so it is the read with the token.
  EXPECT_EQ(LogLinesOnce(11).at(2).rfind("GET /v1/time 200 ", 0), 0u);
}

TEST_F(HttpServerCorsTest, AnUnlistedOriginGetsNoCorsHeaders) {
  // Near misses of a listed origin: another port, scheme, host, a path or another case.
  for (const char* origin : {"http://127.0.0.1:8081", "https://127.0.0.1:8080", "http://localhost:8080",
                             "http://127.0.0.1:8080/", "HTTPS://PLAY.EXAMPLE", "null", "*"}) {
    SCOPED_TRACE(origin);
    const auto health = client_->Get("/healthz", httplib::Headers{{"Origin", origin}});
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200) << "answered: the browser, not the server, keeps it from the page";
    EXPECT_FALSE(HasCorsHeaders(*health));
    const auto preflight =
        client_->Options("/v1/time", httplib::Headers{{"Origin", origin}, {"Access-Control-Request-Method", "GET"}});
    ASSERT_TRUE(preflight);
    // The preflight is not granted, so a browser would not go on to send the real request.
    EXPECT_NE(preflight->status, 204);
    EXPECT_FALSE(HasCorsHeaders(*preflight));
  }
  // A client that is not a browser page sends no Origin and gets a plain answer, even with origins
  // configured.
  const auto withoutOrigin = client_->Get("/healthz");
  ASSERT_TRUE(withoutOrigin);
  EXPECT_FALSE(HasCorsHeaders(*withoutOrigin));
}

TEST_F(HttpServerCorsTest, APreflightFromAListedOriginIsGrantedWithoutReachingTheApi) {
  // No token is sent, as browsers leave credentials out of a preflight. It therefore has to be
  // answered before the session check, or the real request would never follow.
  const auto preflight = client_->Options(
      "/v1/functions/SetPlayerWinningCoinAmountInLeaderboard",
      httplib::Headers{{"Origin", "https://play.example"},
                       {"Access-Control-Request-Method", "POST"},
                       {"Access-Control-Request-Headers", "authorization, content-type"}});
  ASSERT_TRUE(preflight);
  EXPECT_EQ(preflight->status, 204);
  EXPECT_TRUE(preflight->body.empty());
  EXPECT_EQ(preflight->get_header_value("Access-Control-Allow-Origin"), "https://play.example");
  EXPECT_EQ(preflight->get_header_value("Access-Control-Allow-Methods"), "GET, POST");
  // The fixed list the server allows, in its own spelling, not an echo of the headers asked for.
  EXPECT_EQ(preflight->get_header_value("Access-Control-Allow-Headers"), "Authorization, Content-Type");
  EXPECT_EQ(preflight->get_header_value("Access-Control-Max-Age"), "600");
  EXPECT_EQ(preflight->get_header_value("Vary"), "Origin");
  // A granted preflight is logged like any other request.
  EXPECT_EQ(LogLinesOnce(1).at(0).rfind("OPTIONS /v1/functions/SetPlayerWinningCoinAmountInLeaderboard 204 ", 0), 0u);
  // An OPTIONS that is no preflight is the API's to answer, as before.
  const auto plain = client_->Options("/v1/time", httplib::Headers{{"Origin", "https://play.example"}});
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->status, 405);
  EXPECT_EQ(plain->get_header_value("Access-Control-Allow-Origin"), "https://play.example");
}

}  // namespace
}  // namespace server::testing
