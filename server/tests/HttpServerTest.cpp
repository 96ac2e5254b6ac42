// The API over the HTTP front on real loopback sockets: answers, the log,
// CORS, metrics and the drain. The front's framing and limits are tried on
// the real process (tests/backend/HttpFrontTest.cpp).

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/Api.h"
#include "server/HttpServer.h"
#include "server/ServerMetrics.h"
#include "server/tests/HttpTestClient.h"
#include "server/tests/MemoryStore.h"

namespace server::testing {
namespace {

using nlohmann::json;

// One device for the whole file, so the log checks can search for the very text that was sent.
const std::string kDevice = "device-0123456789abcdef";

// Runs an HttpServer over a real Api and a MemoryStore on a thread of its own, while the test
// thread plays the client. The order of the members matters: http_ comes after the api, the
// metrics, the mutex and the log lines it uses, so it is built after them and destroyed before
// them.
class HttpServerTest : public ::testing::Test {
 protected:
  explicit HttpServerTest(std::vector<std::string> corsOrigins = {})
      : api_(store_, MakeApiConfig()),
        metrics_(api_.RouteNames()),
        http_(api_, MakeHttpConfig(std::move(corsOrigins)), &metrics_) {
    // The server takes the metrics and the metrics ask the server for its figures. This half of
    // the circle is closed in the body because http_ does not exist yet when metrics_ is built.
    metrics_.front = [this] { return http_.Figures(); };
  }

  void SetUp() override {
    std::string error;
    // Binding on the test thread makes the port known before anything is sent. If it fails, the
    // ASSERT leaves serving_ unstarted, which TearDown allows for.
    ASSERT_TRUE(http_.Bind(error)) << error;
    ASSERT_GT(http_.Port(), 0);
    serving_ = std::thread([this] { http_.Run(); });
  }

  void TearDown() override {
    // Stop makes Run return, and the join waits for that. A std::thread destroyed while still
    // joinable would end the whole test process. The joinable check covers a failed SetUp and the
    // drain test, which joins by itself.
    http_.Stop();
    if (serving_.joinable()) serving_.join();
  }

  ApiConfig MakeApiConfig() {
    ApiConfig config;
    // One statistic update per 120 seconds, so the second in a row is already refused and the test
    // need not send a burst. The other kinds of request keep their default limits.
    config.limits[static_cast<std::size_t>(RequestKind::StatisticUpdate)] = RateLimit{1, 120};
    return config;
  }

  HttpServerConfig MakeHttpConfig(std::vector<std::string> corsOrigins) {
    HttpServerConfig config;
    config.corsOrigins = std::move(corsOrigins);
    // Port 0 lets the system choose a free port, so test processes running side by side do not
    // clash. Port() and MetricsPort() tell which ones were chosen.
    config.port = 0;
    config.metricsPort = 0;
    config.threads = 4;
    config.ioThreads = 2;
    // The server can call this while the test thread is reading the lines, hence the lock. It only
    // touches members declared before http_.
    config.requestLog = [this](const RequestLogRecord& record) {
      std::lock_guard lock(mutex_);
      logLines_.push_back(RequestLogText(record));
    };
    return config;
  }

  // One request on a connection of its own; a failed test when nothing came back.
  HttpReply Send(const std::string& method, const std::string& target,
                 const std::vector<std::pair<std::string, std::string>>& fields = {}, const std::string& body = {}) {
    // A function that returns a value cannot use ASSERT, so a missing answer is recorded with
    // EXPECT and stands in as an empty reply. Its status of 0 matches no expected status.
    const std::optional<HttpReply> reply = Exchange(http_.Port(), method, target, fields, body);
    EXPECT_TRUE(reply) << method << " " << target << ": no answer";
    return reply.value_or(HttpReply{});
  }

  std::string Login() {
    const HttpReply reply = Send("POST", "/v1/login/device", {}, json{{"device_id", kDevice}}.dump());
    EXPECT_EQ(reply.status, 200);
    // After a failed login the token is empty, so the test goes on to report failures instead of
    // ending in an exception from the parse.
    return reply.status == 200 ? json::parse(reply.body).at("token").get<std::string>() : "";
  }

  // Gives a copy made under the lock, so a caller can walk through it while further requests are
  // being logged.
  std::vector<std::string> LogLines() {
    std::lock_guard lock(mutex_);
    return logLines_;
  }
  // The lines once at least count are written: the front logs a request just
  // after its answer has gone, so a client can be quicker than the line.
  std::vector<std::string> LogLinesOnce(std::size_t count) {
    // After five seconds the lines written so far are returned, so a line that never comes shows
    // up as a failed check and not as a hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (LogLines().size() < count && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return LogLines();
  }

  MemoryStore store_;
  Api api_;
  ServerMetrics metrics_;
  std::mutex mutex_;
  std::vector<std::string> logLines_;
  HttpServer http_;
  std::thread serving_;
};

TEST_F(HttpServerTest, LoginAndAnAuthenticatedReadRoundTripOverTcp) {
  const std::string token = Login();
  ASSERT_EQ(token.size(), 64u);
  // With max=1 there is room for the player's own entry alone. The new player has no amount yet,
  // but MemoryStore still answers with an entry of value 0 for a player who is not on the board.
  const HttpReply read = Send("GET", "/v1/leaderboards/BronzeOne/around-me?max=1", {{"Authorization", "Bearer " + token}});
  EXPECT_EQ(read.status, 200);
  EXPECT_EQ(read.Header("Content-Type"), "application/json");
  EXPECT_FALSE(read.Header("Date").empty());
  const json board = json::parse(read.body);
  ASSERT_EQ(board.at("entries").size(), 1u);
  // MemoryStore numbers its players from 1, and the API gives the id as a string.
  EXPECT_EQ(board["entries"][0].at("player_id"), "1");

  // One line per request, with no secret in it.
  const std::vector<std::string> lines = LogLinesOnce(2);
  // The lines are indexed next, so a wrong count must stop the test here.
  ASSERT_EQ(lines.size(), 2u);
  // Searching backwards from position 0 can match only at the start, so this is a test for a
  // prefix.
  EXPECT_EQ(lines[0].rfind("POST /v1/login/device 200 ", 0), 0u) << lines[0];
  // The request had ?max=1, but the space straight after the path shows that the query is left out
  // of the log.
  EXPECT_EQ(lines[1].rfind("GET /v1/leaderboards/BronzeOne/around-me 200 ", 0), 0u) << lines[1];
  for (const std::string& line : lines) {
    EXPECT_EQ(line.find(token), std::string::npos);
    EXPECT_EQ(line.find(kDevice), std::string::npos);
    EXPECT_EQ(line.back(), 's');
  }
}

TEST_F(HttpServerTest, ABodyOver64KiBIsRefusedUnreadAndTheConnectionCloses) {
  // The padding alone is 65 * 1024 = 66560 bytes, already over the 65536 allowed.
  const std::string body = json{{"device_id", kDevice}, {"padding", std::string(65 * 1024, 'x')}}.dump();
  HttpConnection connection(http_.Port());
  // Only the headers: the 413 comes from the stated length, before any of the body.
  ASSERT_TRUE(connection.Send("POST /v1/login/device HTTP/1.1\r\nHost: x\r\nContent-Length: " +
                              std::to_string(body.size()) + "\r\n\r\n"));
  const std::optional<HttpReply> refused = connection.Read();
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 413);
  EXPECT_EQ(json::parse(refused->body), json({{"error", "request body too large"}}));
  EXPECT_EQ(refused->Header("Connection"), "close");
  // The announced body was never read, so the connection cannot be used again: any bytes of it
  // still to come would be taken for the next request.
  EXPECT_TRUE(connection.ClosedByServer());
  // No account was made, so the refusal came before the login reached the store.
  EXPECT_TRUE(store_.devices.empty());
  // A body just under the limit is read.
  const std::string fits = json{{"device_id", kDevice}, {"padding", std::string(60 * 1024, 'x')}}.dump();
  EXPECT_EQ(Send("POST", "/v1/login/device", {}, fits).status, 200);
}

TEST_F(HttpServerTest, AChunkedBodyIsHeldToTheSameLimit) {
  // The body in 1 KiB chunks with no stated length.
  const auto chunked = [](const std::string& body) {
    std::string text = "POST /v1/login/device HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n";
    // Each piece is preceded by its size in hexadecimal. A body of 2500 bytes goes out as pieces
    // of 1024, 1024 and 452 bytes with the sizes 400, 400 and 1c4, and the chunk of size 0 then
    // ends it.
    for (std::size_t at = 0; at < body.size(); at += 1024) {
      const std::string piece = body.substr(at, 1024);
      char size[16];
      std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
      text += size + piece + "\r\n";
    }
    return text + "0\r\n\r\n";
  };
  HttpConnection large(http_.Port());
  // With no Content-Length to judge by, the server can find the body too large only by counting
  // what arrives.
  ASSERT_TRUE(large.Send(chunked(json{{"device_id", kDevice}, {"padding", std::string(70 * 1024, 'x')}}.dump())));
  const std::optional<HttpReply> tooLarge = large.Read();
  ASSERT_TRUE(tooLarge);
  EXPECT_EQ(tooLarge->status, 413);
  EXPECT_EQ(json::parse(tooLarge->body), json({{"error", "request body too large"}}));
  EXPECT_TRUE(large.ClosedByServer());
  EXPECT_TRUE(store_.devices.empty());
  // A new connection, because the server closed the first one along with its refusal.
  HttpConnection small(http_.Port());
  ASSERT_TRUE(small.Send(chunked(json{{"device_id", kDevice}}.dump())));
  const std::optional<HttpReply> accepted = small.Read();
  ASSERT_TRUE(accepted);
  EXPECT_EQ(accepted->status, 200);
  EXPECT_EQ(store_.devices.size(), 1u);
}

TEST_F(HttpServerTest, ABodyAnnouncedWithExpectContinueIsAskedFor) {
  HttpConnection connection(http_.Port());
  const std::string body = json{{"device_id", kDevice}}.dump();
  ASSERT_TRUE(connection.Send("POST /v1/login/device HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\nContent-Length: " +
                              std::to_string(body.size()) + "\r\n\r\n"));
  // Only the headers have gone out so far. The client's Read takes the interim 100 as an answer
  // without a body, so the final answer is left for the second Read on the same connection.
  const std::optional<HttpReply> goOn = connection.Read();
  ASSERT_TRUE(goOn);
  EXPECT_EQ(goOn->status, 100);
  ASSERT_TRUE(connection.Send(body));
  const std::optional<HttpReply> answer = connection.Read();
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 200);
}

TEST_F(HttpServerTest, TooManyRequestsCarryRetryAfter) {
  const std::string token = Login();
  // Each call names its own report id, so the second is refused for coming too soon and not taken
  // for a repeat of the first.
  const auto add = [&](const char* reportId) {
    return Send("POST", "/v1/functions/SetPlayerWinningCoinAmountInLeaderboard", {{"Authorization", "Bearer " + token}},
                json{{"CurrentStatisticName", "GoldOne"}, {"WinningCoinAmount", 10}, {"ReportId", reportId}}.dump());
  };
  EXPECT_EQ(add("r1").status, 200);
  const HttpReply second = add("r2");
  EXPECT_EQ(second.status, 429);
  EXPECT_EQ(json::parse(second.body), json({{"error", "too many requests"}}));
  // The second update follows the first almost at once, so nearly the whole 120 seconds remain.
  // The lower bound of 119 leaves room for a second passing in between.
  const int retryAfter = std::stoi(second.Header("Retry-After"));
  EXPECT_GE(retryAfter, 119);
  EXPECT_LE(retryAfter, 120);
}

TEST_F(HttpServerTest, UnknownPathsAndWrongMethodsAnswerJson) {
  const HttpReply unknown = Send("GET", "/v2/anything");
  EXPECT_EQ(unknown.status, 404);
  EXPECT_EQ(json::parse(unknown.body), json({{"error", "not found"}}));
  const HttpReply wrong = Send("GET", "/v1/login/device");
  EXPECT_EQ(wrong.status, 405);
  EXPECT_EQ(json::parse(wrong.body), json({{"error", "method not allowed"}}));
  // No token is sent, yet the answer is 405 and not 401: the method is checked before the
  // authorization.
  EXPECT_EQ(Send("PUT", "/v1/profile/display-name", {}, "{}").status, 405);
  // A POST without any body is answered at once.
  EXPECT_EQ(Send("POST", "/v1/login/device").status, 400);
  const HttpReply health = Send("GET", "/healthz");
  EXPECT_EQ(health.status, 200);
  EXPECT_EQ(health.body, "{}");
  // HEAD tells the length of a body it leaves out.
  HttpConnection head(http_.Port());
  // Both requests go out in one write. If the server sent a body after the HEAD's answer, those
  // bytes would stand before the next status line and the second Read would find no valid answer.
  ASSERT_TRUE(head.Send("HEAD /healthz HTTP/1.1\r\nHost: x\r\n\r\nGET /healthz HTTP/1.1\r\nHost: x\r\n\r\n"));
  const std::optional<HttpReply> headAnswer = head.Read(true);
  ASSERT_TRUE(headAnswer);
  EXPECT_EQ(headAnswer->status, 405);
  EXPECT_TRUE(headAnswer->body.empty());
  // The header still states the length of the 405's JSON body, which Read(true) knows not to wait
  // for.
  EXPECT_NE(headAnswer->Header("Content-Length"), "0");
  const std::optional<HttpReply> after = head.Read();
  ASSERT_TRUE(after);
  EXPECT_EQ(after->body, "{}");
}

TEST_F(HttpServerTest, MetricsCountAnswersByRouteAndStatusOnTheirOwnAddress) {
  Login();
  // Sent without a token, so both count under status 401 below.
  Send("GET", "/v1/time");
  Send("GET", "/v1/time");
  Send("GET", "/v2/anything");
  ASSERT_GT(http_.MetricsPort(), 0);
  ASSERT_NE(http_.MetricsPort(), http_.Port());
  // Counted once an answer is written, just after the client has it.
  std::string text;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // The unknown path was requested last, so its row is the one waited for. A failed scrape ends
  // the test through the ASSERTs instead of being retried until the deadline.
  do {
    const std::optional<HttpReply> scrape = Exchange(http_.MetricsPort(), "GET", "/metrics");
    ASSERT_TRUE(scrape);
    ASSERT_EQ(scrape->status, 200);
    EXPECT_EQ(scrape->Header("Content-Type").rfind("text/plain; version=0.0.4", 0), 0u);
    text = scrape->body;
  } while (text.find("route=\"other\",status=\"404\"} 1") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline);
  EXPECT_NE(text.find("callbreak_http_requests_total{method=\"POST\",route=\"/v1/login/device\",status=\"200\"} 1"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("callbreak_http_requests_total{method=\"GET\",route=\"/v1/time\",status=\"401\"} 2"),
            std::string::npos)
      << text;
  // A path without a route is counted as "other" with an empty method, so text chosen by a client
  // does not become a label and unknown paths share one row.
  EXPECT_NE(text.find("callbreak_http_requests_total{method=\"\",route=\"other\",status=\"404\"} 1"), std::string::npos)
      << text;
  // Durations are kept by method and route without the status, so the two refused reads share this
  // count.
  EXPECT_NE(text.find("callbreak_http_request_duration_seconds_count{method=\"GET\",route=\"/v1/time\"} 2"),
            std::string::npos)
      << text;
  // This figure comes from the server itself, by way of the front callback set in the fixture's
  // constructor.
  EXPECT_NE(text.find("callbreak_http_open_connections "), std::string::npos) << "the test gave no front";
  // The API's address does not serve the metrics.
  EXPECT_EQ(Send("GET", "/metrics").status, 404);
}

TEST_F(HttpServerTest, ADrainFinishesTheRequestInFlightAndClosesTheIdle) {
  // A store call that waits until the test lets it go.
  std::mutex gate;
  // Locked before any request is sent, so the login is sure to stop in the hook below. The hook
  // sets entered before it waits, which tells the test that the request has reached the store.
  std::unique_lock held(gate);
  std::atomic<bool> entered = false;
  store_.beforeEachCall = [&] {
    entered = true;
    std::lock_guard pass(gate);
  };
  HttpConnection idle(http_.Port());
  // This exchange has to finish while the gate is shut, so it uses a path that does not wait for
  // the store. Once answered, the connection stays open with nothing to do, which makes it the
  // idle one.
  ASSERT_TRUE(idle.Send(RequestText("GET", "/healthz")));
  ASSERT_TRUE(idle.Read());
  HttpConnection busy(http_.Port());
  ASSERT_TRUE(busy.Send(RequestText("POST", "/v1/login/device", {}, json{{"device_id", kDevice}}.dump())));
  while (!entered) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // The gate is still shut, so Drain has to return while the login is unfinished. Opening it only
  // after the checks on the idle and the new connection shows that the request in flight outlives
  // both.
  http_.Drain(std::chrono::seconds(10));
  EXPECT_TRUE(idle.ClosedByServer());
  // Exchange gives nullopt both when the connection is refused and when it closes without an
  // answer, so either way of turning a client away passes.
  EXPECT_FALSE(Exchange(http_.Port(), "GET", "/healthz")) << "no new connection is served";
  held.unlock();
  const std::optional<HttpReply> answer = busy.Read();
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 200);
  // Tells the client not to send another request on this connection, although its own request did
  // not ask for a close.
  EXPECT_EQ(answer->Header("Connection"), "close");
  // Run has to return after the drain without a call to Stop. Joining here also means the server
  // has finished before the devices are counted, and TearDown then finds nothing left to join.
  serving_.join();
  EXPECT_EQ(store_.devices.size(), 1u);
}

// Whether the answer carries any CORS header.
bool HasCorsHeaders(const HttpReply& reply) {
  // The client stores header names in lower case, so one spelling of the prefix is enough. Vary
  // does not count here, so tests that care about it check it separately.
  for (const auto& [name, value] : reply.headers)
    if (name.rfind("access-control-", 0) == 0) return true;
  return false;
}

TEST_F(HttpServerTest, WithoutCorsOriginsNoAnswerCarriesCorsHeaders) {
  const HttpReply health = Send("GET", "/healthz", {{"Origin", "http://127.0.0.1:8080"}});
  EXPECT_EQ(health.status, 200);
  EXPECT_FALSE(HasCorsHeaders(health));
  // Without listed origins the answer does not depend on Origin, so caches need no hint about it.
  EXPECT_TRUE(health.Header("Vary").empty());
  const HttpReply preflight =
      Send("OPTIONS", "/v1/time", {{"Origin", "http://127.0.0.1:8080"}, {"Access-Control-Request-Method", "GET"}});
  EXPECT_NE(preflight.status, 204) << "no preflight is granted";
  EXPECT_FALSE(HasCorsHeaders(preflight));
}

// The same server with two origins listed. They are fixed when the server is built, so these tests
// need a fixture of their own.
class HttpServerCorsTest : public HttpServerTest {
 protected:
  HttpServerCorsTest() : HttpServerTest({"http://127.0.0.1:8080", "https://play.example"}) {}
};

TEST_F(HttpServerCorsTest, AListedOriginIsAllowedOnEveryAnswer) {
  const std::string token = Login();
  using Fields = std::vector<std::pair<std::string, std::string>>;
  struct Case {
    const char* name;
    // Takes the Origin field from the loop and adds whatever else the case needs. The case with
    // the token takes the fields by value, as it appends to them.
    std::function<HttpReply(const Fields&)> send;
    int status;
  };
  const Case cases[] = {
      {"health", [&](const Fields& fields) { return Send("GET", "/healthz", fields); }, 200},
      {"a read with the token",
       [&](Fields fields) {
         fields.emplace_back("Authorization", "Bearer " + token);
         return Send("GET", "/v1/time", fields);
       },
       200},
      {"a refusal", [&](const Fields& fields) { return Send("GET", "/v1/time", fields); }, 401},
      {"an unknown path", [&](const Fields& fields) { return Send("GET", "/v2/anything", fields); }, 404},
      {"the front's own refusal: a body too large",
       [&](const Fields& fields) { return Send("POST", "/v1/login/device", fields, std::string(65 * 1024, 'x')); }, 413},
  };
  for (const char* origin : {"http://127.0.0.1:8080", "https://play.example"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(origin) + ", " + c.name);
      const HttpReply reply = c.send(Fields{{"Origin", origin}});
      EXPECT_EQ(reply.status, c.status);
      EXPECT_EQ(reply.Header("Access-Control-Allow-Origin"), origin);
      // Tells caches that the answer depends on the origin; otherwise an answer stored for one
      // site could be served to the other with the wrong allowed origin.
      EXPECT_EQ(reply.Header("Vary"), "Origin");
      // A browser hides this header from a page's script unless it is named here, and the page
      // needs it to know when to try again after a 429.
      EXPECT_EQ(reply.Header("Access-Control-Expose-Headers"), "Retry-After");
    }
  }
  // The log line is the same as without CORS, the token nowhere in it.
  for (const std::string& line : LogLinesOnce(11)) EXPECT_EQ(line.find(token), std::string::npos) << line;
  // Eleven lines are one login and five cases for each of two origins. Index 2 follows the login
  // and the first health check, so it is the first read with the token.
  EXPECT_EQ(LogLinesOnce(11).at(2).rfind("GET /v1/time 200 ", 0), 0u);
}

// An origin must equal a listed one character for character. "null" and "*" are in the list to
// show that neither works as a wildcard.
TEST_F(HttpServerCorsTest, AnUnlistedOriginGetsNoCorsHeaders) {
  // Near misses of a listed origin: another port, scheme, host, a path or another case.
  for (const char* origin : {"http://127.0.0.1:8081", "https://127.0.0.1:8080", "http://localhost:8080",
                             "http://127.0.0.1:8080/", "HTTPS://PLAY.EXAMPLE", "null", "*"}) {
    SCOPED_TRACE(origin);
    const HttpReply health = Send("GET", "/healthz", {{"Origin", origin}});
    EXPECT_EQ(health.status, 200) << "answered: the browser, not the server, keeps it from the page";
    EXPECT_FALSE(HasCorsHeaders(health));
    const HttpReply preflight = Send("OPTIONS", "/v1/time", {{"Origin", origin}, {"Access-Control-Request-Method", "GET"}});
    EXPECT_NE(preflight.status, 204);
    EXPECT_FALSE(HasCorsHeaders(preflight));
  }
  // A request that names no origin gets no CORS headers either, even though origins are listed.
  EXPECT_FALSE(HasCorsHeaders(Send("GET", "/healthz")));
}

TEST_F(HttpServerCorsTest, APreflightFromAListedOriginIsGrantedWithoutReachingTheApi) {
  // A browser sends a preflight without the token, so this request has none and must be granted
  // all the same.
  const HttpReply preflight = Send("OPTIONS", "/v1/functions/SetPlayerWinningCoinAmountInLeaderboard",
                                   {{"Origin", "https://play.example"},
                                    {"Access-Control-Request-Method", "POST"},
                                    {"Access-Control-Request-Headers", "authorization, content-type"}});
  EXPECT_EQ(preflight.status, 204);
  EXPECT_TRUE(preflight.body.empty());
  EXPECT_EQ(preflight.Header("Access-Control-Allow-Origin"), "https://play.example");
  EXPECT_EQ(preflight.Header("Access-Control-Allow-Methods"), "GET, POST");
  // The answer is a fixed list and not an echo: the names were asked for in lower case, and the
  // methods above include GET although only POST was requested.
  EXPECT_EQ(preflight.Header("Access-Control-Allow-Headers"), "Authorization, Content-Type");
  // In seconds, so a browser may reuse the grant for ten minutes before asking again.
  EXPECT_EQ(preflight.Header("Access-Control-Max-Age"), "600");
  EXPECT_EQ(preflight.Header("Vary"), "Origin");
  EXPECT_EQ(LogLinesOnce(1).at(0).rfind("OPTIONS /v1/functions/SetPlayerWinningCoinAmountInLeaderboard 204 ", 0), 0u);
  // An OPTIONS that is no preflight is the API's to answer, as before.
  const HttpReply plain = Send("OPTIONS", "/v1/time", {{"Origin", "https://play.example"}});
  EXPECT_EQ(plain.status, 405);
  EXPECT_EQ(plain.Header("Access-Control-Allow-Origin"), "https://play.example");
}

}  // namespace
}  // namespace server::testing
