// The HTTP backend client over a scripted transport: each operation's request
// on the wire and the reading of its answer, the session and its end on a
// 401, answers that do not fit the wire format, reachability from what the
// client sees (with the health probe), the offline setting, answers in order
// on the main thread and none after the client is gone. Each runs twice: the
// transport on a worker thread, and from the main thread's queue (no threads).

#include "common/HttpBackendClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/QueuedTransport.h"
#include "common/WorkerThreadTransport.h"
#include "common/tests/FakeTransport.h"
#include "engine/testing/EngineTest.h"

namespace Common::testing {
namespace {

using Outcome = HttpAnswer::Outcome;
// LogIn scripts this token, the request tests expect it back as the bearer token, and
// LogMentionsASecret searches the log for it and for the device id.
constexpr const char* kToken = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
constexpr const char* kDevice = "fedcba9876543210fedcba9876543210";

HttpAnswer Answered(int status, std::string body) { return FakeTransportState::Answered(status, std::move(body)); }

// What one request answered.
template <class Result>
struct Answer {
  // Both stay empty until a callback runs, so Done tells an answer that has come, good or bad,
  // from one still awaited.
  std::optional<Result> result;
  std::optional<BackendError> error;
  bool Done() const { return result || error; }
};

// How the client's blocking transport is run.
enum class Runner { WorkerThread, MainThreadQueue };

// Puts the runner's name into the test's name in place of an index. gtest wants these names unique
// and made of letters, digits and underscores.
std::string RunnerName(const ::testing::TestParamInfo<Runner>& info) {
  return info.param == Runner::WorkerThread ? "WorkerThread" : "MainThreadQueue";
}

// Joins a real client to a scripted wire. A test queues answers on wire, issues a request on
// client, and the runner passes it to a FakeTransport, which records the call and takes the next
// scripted answer. The answer is posted to engine.mainThread, and no callback runs until the test
// runs that queue, through Pump, Settle, WaitForCalls (queue runner only) or RunPosted. Script the
// answer before issuing the request, otherwise the call may already have taken the default 200
// with "{}".
class HttpBackendClientFixture : public engine::testing::EngineTest {
 protected:
  // Make runs in the body, after the member initialisers, because it needs both wire and runner_
  // to be set.
  explicit HttpBackendClientFixture(Runner runner) : runner_(runner) { Make(); }

  // Replaces the client, so a session started earlier is gone. The wire stays: recorded calls and
  // unused answers carry over to the new client, and call counts go on from where they were.
  HttpBackendClient& Make(HttpBackendSettings settings = {}) {
    // The old client goes first, so that two clients never share the wire and the main thread's
    // queue.
    client.reset();
    auto transport = std::make_unique<FakeTransport>(wire);
    std::unique_ptr<AsyncBackendTransport> runner;
    // Ownership runs from the client to the runner to the transport. The test keeps only its share
    // of the wire's state, which is why it can still read the calls after the client is destroyed.
    if (runner_ == Runner::WorkerThread)
      runner = std::make_unique<WorkerThreadTransport>(std::move(transport), engine.mainThread);
    else
      runner = std::make_unique<QueuedTransport>(std::move(transport), engine.mainThread);
    client = std::make_unique<HttpBackendClient>(engine, std::move(runner), settings);
    return *client;
  }
  // Waits until count calls have reached the transport: in real time for the
  // worker, turn by turn of the main thread's queue without it (which may hand
  // over answers of earlier calls, as the main loop would).
  bool WaitForCalls(std::size_t count) {
    // The count is the total since the fixture began, login included, not the number of new calls.
    // Tests therefore take the size before a request and wait for that size plus one.
    if (runner_ == Runner::WorkerThread) return wire->WaitForCalls(count);
    // Limited by turns, not by time: without a worker nothing can arrive while this thread waits,
    // so a hundred turns without the call mean it is not coming.
    for (int turn = 0; turn < 100 && wire->Calls().size() < count; ++turn) engine.mainThread.RunPosted();
    return wire->Calls().size() >= count;
  }
  // Runs the main thread's posted work until done holds (at most 5 s of real time).
  bool Pump(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < until) {
      // Posted work runs before the check, so at least one turn is made even when done already
      // holds. The short sleep below gives the worker time to post its answer.
      engine.mainThread.RunPosted();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  // Starts a request through start(onSuccess, onError) and waits for its answer.
  template <class Result, class Start>
  Answer<Result> Ask(Start start) {
    // The callbacks share ownership of the answer. If Pump gives up and Ask returns, a late
    // callback still writes into live memory and not into a finished stack frame.
    auto answer = std::make_shared<Answer<Result>>();
    start([answer](const Result& result) { answer->result = result; },
          [answer](const BackendError& error) { answer->error = error; });
    // Only an expectation, so on a time-out an empty Answer is returned. Callers assert result or
    // error before they dereference it.
    EXPECT_TRUE(Pump([&] { return answer->Done(); })) << "no answer";
    return *answer;
  }
  // A request without parameters, for tests that care about the session, the errors or
  // reachability more than about the content.
  Answer<ServerTimeResult> AskTime() {
    return Ask<ServerTimeResult>([&](auto ok, auto fail) { client->GetServerTime(ok, fail); });
  }
  // Asks for 30 entries from position 0 with both flags on, so the names and addresses of a
  // scripted entry come through to the result.
  Answer<LeaderboardResult> AskBoard() {
    return Ask<LeaderboardResult>(
        [&](auto ok, auto fail) { client->GetLeaderboard(LeaderboardRequest{"BronzeOne", 0, 30, true, true}, ok, fail); });
  }
  // Logs in; the session's token is kToken.
  void LogIn() {
    // The answer goes to the back of the script, so call this when no earlier answer is left over;
    // the login would take that one instead. It also adds one call to the wire's count.
    wire->Then(Answered(200, std::string(R"({"token": ")") + kToken +
                                 R"(", "player_id": "17", "created": false, "expires_in": 2592000})"));
    const auto login = Ask<LoginResult>(
        [&](auto ok, auto fail) { client->LoginWithDeviceId(DeviceLoginRequest{kDevice, true}, ok, fail); });
    // An assertion in a helper returns from the helper only. The calling test goes on, and its own
    // checks then fail for want of a session.
    ASSERT_TRUE(login.result);
    ASSERT_TRUE(client->IsClientLoggedIn());
  }
  // An empty HttpCall stands for no call at all, so a comparison fails instead of reading past the
  // end of an empty list.
  HttpCall LastCall() {
    const auto calls = wire->Calls();
    return calls.empty() ? HttpCall{} : calls.back();
  }
  // Lets the worker post the answer of the exchange it just made, and runs it.
  void Settle() {
    // A call is recorded on entry to Send, before its answer is posted, so WaitForCalls alone does
    // not show that the answer has been handled. Where a test expects no visible change there is
    // nothing to wait for, hence a fixed pause.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    engine.mainThread.RunPosted();
  }
  bool LogMentionsASecret() const {
    // Looks for the full token or device id in each line, whatever its level. A shortened form
    // would not be found.
    for (const auto& line : engine.log.Lines())
      if (line.text.find(kToken) != std::string::npos || line.text.find(kDevice) != std::string::npos) return true;
    return false;
  }

  // Declared before client, so it is made first and destroyed last. The engine sits in the base
  // class and outlives both, which the runner needs because it was given engine.mainThread.
  std::shared_ptr<FakeTransportState> wire = std::make_shared<FakeTransportState>();
  std::unique_ptr<HttpBackendClient> client;

 private:
  Runner runner_;
};

// The behaviour every runner shares.
class HttpBackendClientTest : public HttpBackendClientFixture, public ::testing::WithParamInterface<Runner> {
 protected:
  // gtest sets the parameter before it constructs the fixture, so GetParam can already be used
  // here.
  HttpBackendClientTest() : HttpBackendClientFixture(GetParam()) {}
};

// A build without threads (the browser's) has only the main thread's queue.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
const Runner kRunners[] = {Runner::MainThreadQueue};
#else
// Where threads exist both runners are tested, so a behaviour that depends on one of them shows up
// as a failure under that runner's name alone.
const Runner kRunners[] = {Runner::WorkerThread, Runner::MainThreadQueue};
#endif

// Each TEST_P below becomes one test per entry of kRunners.
INSTANTIATE_TEST_SUITE_P(Runners, HttpBackendClientTest, ::testing::ValuesIn(kRunners), RunnerName);

#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
// A worker thread's exchanges, which a test can hold inside the transport.
class WorkerThreadClientTest : public HttpBackendClientFixture {
 protected:
  // Fixed to the worker because these tests use Hold, which blocks inside Send. On the main
  // thread's queue that would block the test itself, with nobody left to release it.
  WorkerThreadClientTest() : HttpBackendClientFixture(Runner::WorkerThread) {}
};
#endif

// The main thread's queue making the exchanges, turn by turn.
class QueuedClientTest : public HttpBackendClientFixture {
 protected:
  // Fixed to the queue because these tests count single turns of RunPosted, and a worker's timing
  // would make such counts vary.
  QueuedClientTest() : HttpBackendClientFixture(Runner::MainThreadQueue) {}
};

// Runs through a table of operations, each issued on one logged-in client and compared with the
// call that reached the wire. No answers are scripted after the login, so each gets the default
// 200 with "{}". Some operations cannot read that, but with null callbacks nobody hears of it and
// the session lasts through the whole table.
TEST_P(HttpBackendClientTest, EachOperationSendsItsWireRequest) {
  struct Case {
    const char* name;
    std::function<void(HttpBackendClient&)> issue;
    const char* method;
    const char* path;
    const char* body;
  };
  // Mixes text and a 32-bit integer, so the expected body shows that the amount goes out as the
  // JSON number 1500, not as text, and that members keep the order given here.
  FunctionRequest report{"SetPlayerWinningCoinAmountInLeaderboard",
                         {{"CurrentStatisticName", std::string("BronzeOne")},
                          {"WinningCoinAmount", std::int32_t{1500}},
                          {"ReportId", std::string("r-7")}},
                         false};
  // The bytes E2 99 A0 are a spade sign in UTF-8 and must appear in the body as they are, not as
  // an escape. In a path it is the other way round: the slash and question mark of "a/b?c" are
  // percent-encoded, or they would start a new segment and a query.
  const Case cases[] = {
      {"display name", [](auto& c) { c.UpdateDisplayName({"Lucky \xE2\x99\xA0"}, nullptr, nullptr); }, "POST",
       "/v1/profile/display-name", "{\"display_name\":\"Lucky \xE2\x99\xA0\"}"},
      {"contact", [](auto& c) { c.AddOrUpdateContactEmail({"12|@players.callbreak.invalid"}, nullptr, nullptr); },
       "POST", "/v1/profile/contact-email", R"({"email":"12|@players.callbreak.invalid"})"},
      {"function, members in order", [&](auto& c) { c.ExecuteFunction(report, nullptr, nullptr); }, "POST",
       "/v1/functions/SetPlayerWinningCoinAmountInLeaderboard",
       R"({"CurrentStatisticName":"BronzeOne","WinningCoinAmount":1500,"ReportId":"r-7"})"},
      {"leaderboard", [](auto& c) { c.GetLeaderboard({"GoldTwo", 30, 100, true, true}, nullptr, nullptr); }, "GET",
       "/v1/leaderboards/GoldTwo?start=30&max=100", ""},
      {"around me", [](auto& c) { c.GetLeaderboardAroundPlayer({"Legendary", 1, true}, nullptr, nullptr); }, "GET",
       "/v1/leaderboards/Legendary/around-me?max=1", ""},
      {"a statistic is one path segment",
       [](auto& c) { c.GetLeaderboard({"a/b?c", 0, 30, true, true}, nullptr, nullptr); }, "GET",
       "/v1/leaderboards/a%2Fb%3Fc?start=0&max=30", ""},
      {"time", [](auto& c) { c.GetServerTime(nullptr, nullptr); }, "GET", "/v1/time", ""},
      {"analytics",
       [](auto& c) {
         // The times are milliseconds since 1970 in UTC. 1798171080000 is a whole second and is
         // written without a fraction; 1798171080123 gets ".123".
         c.SendAnalyticsEvents({{{"e1", "CallBreakWin", 1798171080000}, {"e2", "CallBreakGameEnd", 1798171080123}}},
                               nullptr, nullptr);
       },
       "POST", "/v1/analytics/events",
       R"({"events":[{"id":"e1","name":"CallBreakWin","time":"2026-12-25T03:58:00Z"},)"
       R"({"id":"e2","name":"CallBreakGameEnd","time":"2026-12-25T03:58:00.123Z"}]})"},
  };
  LogIn();
  // LogIn made the first call, so it is checked here before the table adds more.
  const auto login = wire->Calls().at(0);
  EXPECT_EQ(login.method, "POST");
  EXPECT_EQ(login.pathAndQuery, "/v1/login/device");
  EXPECT_EQ(login.body, std::string(R"({"device_id":")") + kDevice + R"(","create":true})");
  EXPECT_EQ(login.bearerToken, "") << "a login carries no token";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case waits for its own call before the next is issued, so LastCall is the call of this
    // case.
    const std::size_t before = wire->Calls().size();
    c.issue(*client);
    ASSERT_TRUE(WaitForCalls(before + 1));
    const HttpCall call = LastCall();
    EXPECT_EQ(call.method, c.method);
    EXPECT_EQ(call.pathAndQuery, c.path);
    EXPECT_EQ(call.body, c.body);
    EXPECT_EQ(call.bearerToken, kToken);
    // The request time-out of default settings. The health probe has its own, shorter one.
    EXPECT_EQ(call.timeoutSeconds, 10);
  }
}

TEST_P(HttpBackendClientTest, AnswersBecomeTheGamesResults) {
  LogIn();
  wire->Then(Answered(200, "{}"));
  const auto name =
      Ask<DisplayNameResult>([&](auto ok, auto fail) { client->UpdateDisplayName({"Lucky"}, ok, fail); });
  ASSERT_TRUE(name.result);
  // The answer was an empty object, so the name in the result comes from the request.
  EXPECT_EQ(name.result->displayName, "Lucky");

  wire->Then(Answered(200, R"({"applied": false})"));
  const auto report = Ask<FunctionResult>([&](auto ok, auto fail) {
    client->ExecuteFunction({"SetPlayerWinningCoinAmountInLeaderboard", {}, false}, ok, fail);
  });
  ASSERT_TRUE(report.result) << "a repeated report is a success too";
  // The wire's answer holds only "applied"; the function's name is carried over from the request.
  EXPECT_EQ(report.result->functionName, "SetPlayerWinningCoinAmountInLeaderboard");

  // The three entries differ in what they leave out: the first is complete, the second has a null
  // name, a null address and the largest 32-bit value, the third has neither name nor addresses.
  wire->Then(Answered(200, R"({"entries": [
      {"position": 0, "player_id": "17", "display_name": "Lucky", "value": 4500,
       "contact_emails": ["12|@players.callbreak.invalid"]},
      {"position": 1, "player_id": "18", "display_name": null, "value": 2147483647, "contact_emails": [null, "x"]},
      {"position": 2, "player_id": "19", "value": 0}],
    "next_reset": "2027-01-01T00:00:00Z"})"));
  const auto board = AskBoard();
  ASSERT_TRUE(board.result) << (board.error ? board.error->message : "");
  ASSERT_EQ(board.result->entries.size(), 3u);
  const auto& top = board.result->entries[0];
  EXPECT_EQ(top.displayName, "Lucky");
  EXPECT_EQ(top.position, 0);
  EXPECT_EQ(top.statValue, 4500);
  EXPECT_EQ(top.contactEmailAddresses, (std::vector<std::optional<std::string>>{"12|@players.callbreak.invalid"}));
  EXPECT_EQ(board.result->entries[1].displayName, std::nullopt);
  EXPECT_EQ(board.result->entries[1].statValue, 2147483647);
  // A null address keeps its place in the list, so the two entries stay two. A missing list, as in
  // the third entry, becomes an empty one.
  EXPECT_EQ(board.result->entries[1].contactEmailAddresses,
            (std::vector<std::optional<std::string>>{std::nullopt, "x"}));
  EXPECT_TRUE(board.result->entries[2].contactEmailAddresses.empty());
  // Midnight UTC on the first day of 2027 is 1798761600 seconds after 1970, given here in
  // milliseconds.
  EXPECT_EQ(board.result->nextResetUtcMilliseconds, 1798761600000);

  // What the request did not ask for is left out; a board without a reset has none.
  wire->Then(Answered(200, R"({"entries": [{"position": 4, "display_name": "Lucky", "value": 9,
                                            "contact_emails": ["3|@x"]}]})"));
  const auto around = Ask<LeaderboardResult>([&](auto ok, auto fail) {
    client->GetLeaderboardAroundPlayer({"BronzeOne", 1, false}, ok, fail);
  });
  ASSERT_TRUE(around.result);
  EXPECT_EQ(around.result->entries.at(0).position, 4);
  EXPECT_EQ(around.result->entries.at(0).displayName, "Lucky");
  EXPECT_TRUE(around.result->entries.at(0).contactEmailAddresses.empty());
  EXPECT_EQ(around.result->nextResetUtcMilliseconds, std::nullopt);

  wire->Then(Answered(200, R"({"now": "2026-12-25T03:58:00.123Z"})"));
  const auto time = AskTime();
  ASSERT_TRUE(time.result);
  // The fraction of the second survives the reading: ".123" becomes the last three digits.
  EXPECT_EQ(time.result->utcMilliseconds, 1798171080123);

  wire->Then(Answered(200, R"({"accepted": 2})"));
  const auto batch = Ask<AnalyticsBatchResult>([&](auto ok, auto fail) {
    client->SendAnalyticsEvents({{{"e1", "CallBreakWin", 0}, {"e2", "CallBreakLose", 0}}}, ok, fail);
  });
  ASSERT_TRUE(batch.result);
  EXPECT_EQ(batch.result->accepted, 2);
  // Checked at the end so that it covers the login and all the exchanges above.
  EXPECT_FALSE(LogMentionsASecret());
}

// Issues the login directly instead of through Ask, which would pump to the end and hide the
// moment between sending and answering.
TEST_P(HttpBackendClientTest, TheLoginStartsTheSessionWhenItsAnswerArrives) {
  wire->Then(Answered(200, R"({"token": "t0k", "player_id": "17", "created": true, "expires_in": 60})"));
  Answer<LoginResult> login;
  client->LoginWithDeviceId({kDevice, true}, [&](const LoginResult& r) { login.result = r; }, nullptr);
  // Returns once the transport has been called. With the queue runner that takes one turn, and the
  // answer waits for the next, so the check below holds for both runners.
  ASSERT_TRUE(WaitForCalls(1));
  EXPECT_FALSE(client->IsClientLoggedIn()) << "not before the answer reaches the main thread";
  ASSERT_TRUE(Pump([&] { return login.Done(); }));
  EXPECT_TRUE(client->IsClientLoggedIn());
  EXPECT_EQ(login.result->playerId, "17");
  EXPECT_TRUE(login.result->newlyCreated);
  wire->Then(Answered(200, R"({"now": "2026-12-25T03:58:00Z"})"));
  AskTime();
  // A request made after the login carries the new token at once.
  EXPECT_EQ(LastCall().bearerToken, "t0k");

  // An unknown device without creation: refused, and the session stays as it was.
  wire->Then(Answered(404, R"({"error": "unknown device"})"));
  const auto refused =
      Ask<LoginResult>([&](auto ok, auto fail) { client->LoginWithDeviceId({kDevice, false}, ok, fail); });
  ASSERT_TRUE(refused.error);
  EXPECT_EQ(refused.error->code, BackendErrorCode::InvalidRequest);
  EXPECT_NE(refused.error->message.find("unknown device"), std::string::npos);
  // The second argument of the login request reaches the wire as "create", here false.
  EXPECT_EQ(LastCall().body, std::string(R"({"device_id":")") + kDevice + R"(","create":false})");
  EXPECT_TRUE(client->IsClientLoggedIn());
  // A failure is logged as the operation's name followed by the same message the caller gets, with
  // the status and the service's reason in it.
  EXPECT_TRUE(engine.log.Mentions("backend: Login failed: The service refused the request (status 404: unknown device)"));
}

// The refusals 400, 404 and 413 become InvalidRequest, and 400 and 404 pass on the service's text
// as a reason for the player. 429 and the 5xx statuses become ServerError with an empty reason,
// since the request itself was not at fault.
TEST_P(HttpBackendClientTest, StatusesMapToTheGamesErrors) {
  struct Case {
    int status;
    int retryAfter;
    const char* body;
    BackendErrorCode code;
    const char* message;
    // The service's reason of a refusal, for the player.
    const char* reason;
  };
  // The message column is a part of the full message. An HTML body, or an "error" that is not
  // text, yields no detail and leaves just the status; an empty body does the same.
  const Case cases[] = {
      {400, 0, R"({"error": "max must be 1 to 100"})", BackendErrorCode::InvalidRequest,
       "status 400: max must be 1 to 100", "max must be 1 to 100"},
      {404, 0, R"({"error": "unknown statistic"})", BackendErrorCode::InvalidRequest, "status 404: unknown statistic",
       "unknown statistic"},
      {413, 0, "", BackendErrorCode::InvalidRequest, "status 413", ""},
      {429, 30, R"({"error": "too many requests"})", BackendErrorCode::ServerError, "retry after 30 s", ""},
      {500, 0, "<html>oops</html>", BackendErrorCode::ServerError, "The service failed (status 500)", ""},
      {503, 0, R"({"error": 5})", BackendErrorCode::ServerError, "status 503", ""},
  };
  LogIn();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    HttpAnswer answer = Answered(c.status, c.body);
    // The wait comes from a header, not from the body, so it is set on the answer by hand. For 30
    // the message must say "retry after 30 s".
    answer.retryAfterSeconds = c.retryAfter;
    wire->Then(answer);
    const std::size_t before = wire->Calls().size();
    const auto board = AskBoard();
    ASSERT_TRUE(board.error);
    EXPECT_EQ(board.error->code, c.code);
    EXPECT_NE(board.error->message.find(c.message), std::string::npos) << board.error->message;
    EXPECT_EQ(board.error->reason, c.reason);
    // AskBoard has already pumped until the error came, so a second call sent before the error was
    // reported would be counted here.
    EXPECT_EQ(wire->Calls().size(), before + 1) << "no automatic retry";
    EXPECT_TRUE(client->IsClientLoggedIn());
  }
  EXPECT_TRUE(engine.log.Mentions("backend: GetLeaderboard failed: The service is busy (status 429: too many requests"));
}

// Two steps: the service refuses the token, which ends the session, and then a request without a
// session fails inside the client. The caller gets the same NotLoggedIn code in both, so one
// handler can cover them.
TEST_P(HttpBackendClientTest, A401EndsTheSessionAndLaterRequestsAnswerNotLoggedInWithoutSending) {
  LogIn();
  wire->Then(Answered(401, R"({"error": "expired token"})"));
  const auto expired = AskTime();
  ASSERT_TRUE(expired.error);
  EXPECT_EQ(expired.error->code, BackendErrorCode::NotLoggedIn);
  EXPECT_FALSE(client->IsClientLoggedIn());
  EXPECT_TRUE(engine.log.Mentions("logged out"));

  const std::size_t sent = wire->Calls().size();
  Answer<LeaderboardResult> later;
  // Called directly, because Ask would pump before the test could see that the callback had not
  // run yet.
  client->GetLeaderboard({"BronzeOne", 0, 30, true, true}, nullptr,
                         [&](const BackendError& error) { later.error = error; });
  EXPECT_FALSE(later.Done()) << "answered later, on the main thread, never from inside the call";
  ASSERT_TRUE(Pump([&] { return later.Done(); }));
  EXPECT_EQ(later.error->code, BackendErrorCode::NotLoggedIn);
  EXPECT_EQ(wire->Calls().size(), sent) << "nothing goes out without a session";

  // A login needs no session, so it still goes out when other requests are refused.
  LogIn();  // a new login starts a new session
  EXPECT_FALSE(LogMentionsASecret());
}

// Feeds answers with status 200 whose content is wrong in one way each. All must end in the error
// callback with ServerError, and the client must stay usable.
TEST_P(HttpBackendClientTest, AnAnswerThatDoesNotFitIsAServerErrorNotACrash) {
  struct Case {
    const char* name;
    const char* body;
  };
  // The numeric cases sit just outside a 32-bit int: 2147483648 is one above the largest and
  // -2147483649 one below the smallest. 18446744073709551615 is the largest unsigned 64-bit
  // number, which must not wrap to a small one. Times must be text ending in Z; an offset such as
  // +01:00 is refused even though it names a definite instant.
  const Case boards[] = {
      {"not JSON", "entries: none"},
      {"truncated", R"({"entries": [)"},
      {"an array", R"([{"position": 0, "value": 1}])"},
      {"a text", R"("entries")"},
      {"no entries", "{}"},
      {"entries not a list", R"({"entries": {"position": 0}})"},
      {"an entry not an object", R"({"entries": [7]})"},
      {"an entry without value", R"({"entries": [{"position": 0}]})"},
      {"an entry without position", R"({"entries": [{"value": 0}]})"},
      {"a value as text", R"({"entries": [{"position": 0, "value": "12"}]})"},
      {"a value beyond int", R"({"entries": [{"position": 0, "value": 2147483648}]})"},
      {"a value below int", R"({"entries": [{"position": 0, "value": -2147483649}]})"},
      {"a huge value", R"({"entries": [{"position": 0, "value": 18446744073709551615}]})"},
      {"a fraction", R"({"entries": [{"position": 0.5, "value": 1}]})"},
      {"a negative position", R"({"entries": [{"position": -1, "value": 1}]})"},
      {"a name as number", R"({"entries": [{"position": 0, "value": 1, "display_name": 5}]})"},
      {"addresses as text", R"({"entries": [{"position": 0, "value": 1, "contact_emails": "x"}]})"},
      {"an address as number", R"({"entries": [{"position": 0, "value": 1, "contact_emails": [1]}]})"},
      {"a reset that is no time", R"({"entries": [], "next_reset": "tomorrow"})"},
      {"a reset in another zone", R"({"entries": [], "next_reset": "2027-01-01T00:00:00+01:00"})"},
      {"a reset as number", R"({"entries": [], "next_reset": 1798761600})"},
      {"empty", ""},
  };
  // Without a session the requests would be answered NotLoggedIn and the scripted bodies never
  // read.
  LogIn();
  for (const auto& c : boards) {
    SCOPED_TRACE(c.name);
    wire->Then(Answered(200, c.body));
    const auto board = AskBoard();
    ASSERT_TRUE(board.error);
    EXPECT_EQ(board.error->code, BackendErrorCode::ServerError);
    EXPECT_NE(board.error->message.find("not understood"), std::string::npos) << board.error->message;
  }
  // The last body has the right shape, but February has no 30th day, so the date itself is checked
  // as well as its pattern.
  const Case times[] = {{"no now", "{}"}, {"now as number", R"({"now": 1})"}, {"a day that is not", R"({"now": "2026-02-30T00:00:00Z"})"}};
  for (const auto& c : times) {
    SCOPED_TRACE(c.name);
    wire->Then(Answered(200, c.body));
    const auto time = AskTime();
    ASSERT_TRUE(time.error);
    EXPECT_EQ(time.error->code, BackendErrorCode::ServerError);
  }
  const Case others[] = {{"applied missing", "{}"}, {"accepted negative", R"({"accepted": -1})"}};
  // A report answered with "applied": false is a success, while one without the member is an
  // error: the value may be either, but it must be there.
  wire->Then(Answered(200, others[0].body));
  EXPECT_TRUE((Ask<FunctionResult>([&](auto ok, auto fail) { client->ExecuteFunction({"F", {}, false}, ok, fail); }).error));
  wire->Then(Answered(200, others[1].body));
  EXPECT_TRUE((Ask<AnalyticsBatchResult>([&](auto ok, auto fail) {
                 client->SendAnalyticsEvents({{{"e", "CallBreakWin", 0}}}, ok, fail);
               }).error));
  // The log names the place inside the answer, here the value of the first entry, which makes a
  // bad answer traceable.
  EXPECT_TRUE(engine.log.Mentions("backend: GetLeaderboard failed: The service's answer was not understood: "
                                  "entries[0].value is out of range"));
  EXPECT_TRUE(client->IsClientLoggedIn()) << "a garbled answer does not end the session";
}

// Nothing of a login answer may take effect unless all of it can be read; a good token beside a
// bad player id must not start a session.
TEST_P(HttpBackendClientTest, AMalformedLoginAnswerStartsNoSession) {
  // The token is later sent as the bearer token of each request, so it must be a single non-empty
  // word. In the fourth body the backslash sequences are JSON escapes that the parser turns into a
  // real line break. The player id must be non-empty text and "created" a real boolean.
  const char* bodies[] = {
      R"({"player_id": "17", "created": true})",
      R"({"token": "", "player_id": "17", "created": true})",
      R"({"token": "two words", "player_id": "17", "created": true})",
      R"({"token": "line\r\nX-Evil: 1", "player_id": "17", "created": true})",
      R"({"token": 12345678, "player_id": "17", "created": true})",
      R"({"token": "t0k", "player_id": 17, "created": true})",
      R"({"token": "t0k", "player_id": "", "created": true})",
      R"({"token": "t0k", "player_id": "17", "created": "yes"})",
      R"([{"token": "t0k", "player_id": "17", "created": true}])",
  };
  for (const char* body : bodies) {
    SCOPED_TRACE(body);
    wire->Then(Answered(200, body));
    const auto login =
        Ask<LoginResult>([&](auto ok, auto fail) { client->LoginWithDeviceId({kDevice, true}, ok, fail); });
    ASSERT_TRUE(login.error);
    EXPECT_EQ(login.error->code, BackendErrorCode::ServerError);
    // Checked after each body, so that a session wrongly started by one is not blamed on another.
    EXPECT_FALSE(client->IsClientLoggedIn());
  }
  // A token from an answer that was refused must not reach the log either, for instance as part of
  // a quoted body.
  EXPECT_FALSE(engine.log.Mentions("t0k"));
}

TEST_P(HttpBackendClientTest, ReachabilityFollowsWhatTheClientSees) {
  LogIn();
  wire->Then(FakeTransportState::Failed(Outcome::ConnectionFailed, "Couldn't connect to server"));
  // Empty until the callback runs, so "not called" cannot be mistaken for "called while
  // unreachable".
  std::optional<bool> reachableInCallback;
  Answer<ServerTimeResult> failed;
  // Reads reachability inside the callback, since a caller may decide there whether to retry or
  // show an offline notice.
  client->GetServerTime(nullptr, [&](const BackendError& error) {
    reachableInCallback = engine.network.IsReachable();
    failed.error = error;
  });
  ASSERT_TRUE(Pump([&] { return failed.Done(); }));
  EXPECT_EQ(failed.error->code, BackendErrorCode::ConnectionFailed);
  EXPECT_EQ(reachableInCallback, false) << "marked before the error callback runs";
  EXPECT_TRUE(engine.log.Mentions("backend: GetServerTime failed: The service could not be reached"));
  EXPECT_TRUE(engine.log.Mentions("backend: the service cannot be reached"));

  // A time-out says nothing about reachability (the request may have arrived).
  engine.network.SetReachability(engine::NetworkReachability::ReachableViaCarrierDataNetwork);
  wire->Then(FakeTransportState::Failed(Outcome::TimedOut, "Operation timed out"));
  const auto late = AskTime();
  ASSERT_TRUE(late.error);
  // This code also shows that the request was sent: the failed connection before it did not end
  // the session, or the answer would be NotLoggedIn.
  EXPECT_EQ(late.error->code, BackendErrorCode::TimedOut);
  // Compares the exact kind of network set above, so marking it again as some other reachable kind
  // would fail too.
  EXPECT_EQ(engine.network.Reachability(), engine::NetworkReachability::ReachableViaCarrierDataNetwork);

  // Any answer, even a refusal, shows the service can be reached.
  engine.network.SetReachability(engine::NetworkReachability::NotReachable);
  // A 500 is an error for the caller, but it comes from the service itself, so the connection
  // works.
  wire->Then(Answered(500, "{}"));
  AskTime();
  EXPECT_TRUE(engine.network.IsReachable());
  EXPECT_TRUE(engine.log.Mentions("backend: the service can be reached again"));
}

TEST_P(HttpBackendClientTest, TheHealthProbeBringsReachabilityBackWithoutAPlayerAction) {
  // In order: 10 s for a request, 15 s between probes, 5 s for a probe, and not offline.
  Make(HttpBackendSettings{10, 15, 5, false});
  wire->Then(FakeTransportState::Failed(Outcome::ConnectionFailed, "Couldn't connect to server"));
  const auto login =
      Ask<LoginResult>([&](auto ok, auto fail) { client->LoginWithDeviceId({kDevice, true}, ok, fail); });
  ASSERT_TRUE(login.error);
  ASSERT_FALSE(engine.network.IsReachable());

  // The first probe fails too: still not reachable, and no line per probe.
  wire->Then(FakeTransportState::Failed(Outcome::ConnectionFailed, "Couldn't connect to server"));
  Advance(14);
  EXPECT_EQ(wire->Calls().size(), 1u) << "no probe before its interval";
  Advance(1.5);
  ASSERT_TRUE(WaitForCalls(2));
  const HttpCall probe = wire->Calls()[1];
  EXPECT_EQ(probe.method, "GET");
  EXPECT_EQ(probe.pathAndQuery, "/healthz");
  EXPECT_EQ(probe.bearerToken, "");
  EXPECT_EQ(probe.timeoutSeconds, 5);
  // Lets the failed probe's answer be handled first; otherwise the check below would hold simply
  // because nothing had been processed yet.
  Settle();
  EXPECT_FALSE(engine.network.IsReachable());

  // The next one is answered.
  Advance(15);
  ASSERT_TRUE(WaitForCalls(3));
  ASSERT_TRUE(Pump([&] { return engine.network.IsReachable(); }));
  // Reachable again: the probes stop.
  Advance(60);
  // The 60 s just passed would hold four more probe intervals, yet the count stays at the login
  // and two probes.
  Settle();
  EXPECT_EQ(wire->Calls().size(), 3u);
  EXPECT_EQ(engine.log.Count(engine::LogLevel::Error, "backend: Login failed: The service could not be reached: "
                                                      "Couldn't connect to server"),
            1u);
}

// The last setting switches the network off. Requests must still be answered, with an error, so
// that callers do not wait forever.
TEST_P(HttpBackendClientTest, TheOfflineSettingSendsNothing) {
  Make(HttpBackendSettings{10, 15, 5, true});
  // Already true before any request: making the client is enough to mark the network unreachable.
  EXPECT_FALSE(engine.network.IsReachable());
  const auto login =
      Ask<LoginResult>([&](auto ok, auto fail) { client->LoginWithDeviceId({kDevice, true}, ok, fail); });
  ASSERT_TRUE(login.error);
  EXPECT_EQ(login.error->code, BackendErrorCode::ConnectionFailed);
  // Even when something claims the network is back, nothing goes out and it is set back.
  engine.network.SetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  const auto time = AskTime();
  ASSERT_TRUE(time.error);
  EXPECT_FALSE(engine.network.IsReachable());
  // Eight probe intervals, enough to show that the health probe is off as well.
  Advance(120);
  Settle();
  EXPECT_TRUE(wire->Calls().empty());
  EXPECT_FALSE(client->IsClientLoggedIn());
}

#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
// Successes, a refusal and a time-out are mixed on purpose: errors must take their turn in the
// same queue and not overtake earlier answers.
TEST_F(WorkerThreadClientTest, AnswersArriveInTheOrderOfTheRequests) {
  LogIn();
  std::vector<std::string> order;
  // Set after the login, which has to get through. From here the first request stops inside Send
  // and the others wait in the runner.
  wire->Hold(true);  // every request queues behind the first
  wire->Then(Answered(200, R"({"now": "2026-12-25T03:58:00Z"})"));
  wire->Then(Answered(500, "{}"));
  wire->Then(Answered(200, "{}"));
  wire->Then(FakeTransportState::Failed(Outcome::TimedOut, "Operation timed out"));
  wire->Then(Answered(200, R"({"accepted": 1})"));
  // Each request gives only the callback its scripted answer should run and null for the other.
  // Five entries in order therefore also prove five right outcomes.
  client->GetServerTime([&](const auto&) { order.push_back("time"); }, nullptr);
  client->GetLeaderboard({"BronzeOne", 0, 30, true, true}, nullptr, [&](const auto&) { order.push_back("board"); });
  client->UpdateDisplayName({"Lucky"}, [&](const auto&) { order.push_back("name"); }, nullptr);
  client->AddOrUpdateContactEmail({"3|@x"}, nullptr, [&](const auto&) { order.push_back("contact"); });
  client->SendAnalyticsEvents({{{"e", "CallBreakWin", 0}}}, [&](const auto&) { order.push_back("events"); }, nullptr);
  ASSERT_TRUE(WaitForCalls(2));  // the login and the first of them
  // A runner that sent requests side by side would have recorded more calls, since Send records a
  // call before it waits on the hold.
  EXPECT_EQ(wire->Calls().size(), 2u) << "one exchange at a time";
  wire->Hold(false);
  ASSERT_TRUE(Pump([&] { return order.size() == 5; }));
  EXPECT_EQ(order, (std::vector<std::string>{"time", "board", "name", "contact", "events"}));
}

// Destroys the client at two awkward moments, with an answer posted but not run, and with one
// exchange in flight and two behind it. In neither may a callback run.
TEST_F(WorkerThreadClientTest, NoAnswerRunsAfterTheClientIsGone) {
  LogIn();
  int callbacks = 0;
  // A generic lambda fits both the success and the error callback, so the count rises whichever
  // way an answer would be reported.
  const auto count = [&](const auto&) { ++callbacks; };

  // An answer already posted to the main thread, not yet run.
  client->GetServerTime(count, count);
  ASSERT_TRUE(WaitForCalls(2));
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // Watches the queue without running it. Pump would run the answer and spoil the case.
  while (!engine.mainThread.Pending() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // Makes sure that an answer really is waiting; without one the rest would pass without testing
  // anything.
  ASSERT_TRUE(engine.mainThread.Pending());
  client.reset();
  engine.mainThread.RunPosted();
  EXPECT_EQ(callbacks, 0);

  // An exchange in flight and more waiting behind it.
  Make();
  LogIn();
  wire->Hold(true);
  const std::size_t before = wire->Calls().size();
  client->GetServerTime(count, count);
  client->UpdateDisplayName({"Lucky"}, count, count);
  client->SendAnalyticsEvents({{{"e", "CallBreakWin", 0}}}, count, count);
  ASSERT_TRUE(WaitForCalls(before + 1));
  // client.reset() blocks this thread until the held exchange returns, so another thread has to
  // lift the hold, or the test would hang. The pause lets the reset begin first.
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    wire->Hold(false);
  });
  client.reset();  // waits for the exchange in flight, then drops the rest
  release.join();
  engine.mainThread.RunPosted();
  Advance(1);
  EXPECT_EQ(callbacks, 0);
  // The one extra call is the exchange that was held. The display name and the events were still
  // waiting and never reached the transport.
  EXPECT_EQ(wire->Calls().size(), before + 1) << "requests not yet sent are dropped";
}

#endif

// Counts turns. Turn one makes the four exchanges, turn two hands over their four answers, and the
// display name asked for during turn two is sent on turn three and answered on turn four.
TEST_F(QueuedClientTest, EachExchangeWaitsForALaterTurnAndItsAnswerForTheOneAfter) {
  LogIn();
  const std::size_t sent = wire->Calls().size();
  std::vector<std::string> order;
  // Scripted in the order the calls will be made. The last one is for the display name, which is
  // issued first in the text below but sent last.
  wire->Then(Answered(200, R"({"now": "2026-12-25T03:58:00Z"})"));
  wire->Then(Answered(500, "{}"));
  wire->Then(FakeTransportState::Failed(Outcome::TimedOut, "Operation timed out"));
  wire->Then(Answered(200, R"({"accepted": 1})"));
  wire->Then(Answered(200, "{}"));
  client->GetServerTime(
      [&](const auto&) {
        order.push_back("time");
        // Asked for from inside an answer: made on a later turn, answered after the rest.
        client->UpdateDisplayName({"Lucky"}, [&](const auto&) { order.push_back("name"); }, nullptr);
      },
      nullptr);
  client->GetLeaderboard({"BronzeOne", 0, 30, true, true}, nullptr, [&](const auto&) { order.push_back("board"); });
  client->AddOrUpdateContactEmail({"3|@x"}, nullptr, [&](const auto&) { order.push_back("contact"); });
  client->SendAnalyticsEvents({{{"e", "CallBreakWin", 0}}}, [&](const auto&) { order.push_back("events"); }, nullptr);
  EXPECT_EQ(wire->Calls().size(), sent) << "nothing is sent from inside the caller's turn";
  engine.mainThread.RunPosted();
  EXPECT_EQ(wire->Calls().size(), sent + 4);
  EXPECT_TRUE(order.empty()) << "the answers come on the turn after the exchanges";
  engine.mainThread.RunPosted();
  EXPECT_EQ(order, (std::vector<std::string>{"time", "board", "contact", "events"}));
  // Still four: the display name was asked for during this turn, and work posted during a turn
  // waits for the next.
  EXPECT_EQ(wire->Calls().size(), sent + 4);
  engine.mainThread.RunPosted();
  engine.mainThread.RunPosted();
  EXPECT_EQ(order, (std::vector<std::string>{"time", "board", "contact", "events", "name"}));
  EXPECT_EQ(LastCall().pathAndQuery, "/v1/profile/display-name");
}

// The same promise as for the worker, but with nothing to wait for: posted work that belongs to a
// destroyed client must do nothing when its turn comes.
TEST_F(QueuedClientTest, NoExchangeOrAnswerRunsAfterTheClientIsGone) {
  LogIn();
  int callbacks = 0;
  const auto count = [&](const auto&) { ++callbacks; };

  // Exchanges made, answers on their way.
  const std::size_t before = wire->Calls().size();
  client->GetServerTime(count, count);
  client->UpdateDisplayName({"Lucky"}, count, count);
  // One turn makes both exchanges and leaves their answers posted, which the two assertions below
  // confirm before the client is destroyed.
  engine.mainThread.RunPosted();
  ASSERT_EQ(wire->Calls().size(), before + 2);
  ASSERT_TRUE(engine.mainThread.Pending());
  client.reset();
  engine.mainThread.RunPosted();
  EXPECT_EQ(callbacks, 0);

  // Exchanges asked for, not yet made: never made.
  Make();
  LogIn();
  const std::size_t sent = wire->Calls().size();
  client->GetServerTime(count, count);
  client->SendAnalyticsEvents({{{"e", "CallBreakWin", 0}}}, count, count);
  client.reset();
  // Two turns, since one could make the exchanges and the second deliver their answers if the
  // posted work were still alive.
  engine.mainThread.RunPosted();
  engine.mainThread.RunPosted();
  Advance(1);
  EXPECT_EQ(callbacks, 0);
  EXPECT_EQ(wire->Calls().size(), sent);
}

}  // namespace
}  // namespace Common::testing
