// The scripted backend that other tests stand on: answers come later, once,
// on the main thread, as scripted; the service keeps accounts, applies each
// report once and serves leaderboards in position order.

#include "common/ScriptedBackendClient.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "common/WinningReportFunction.h"
#include "engine/testing/EngineTest.h"

namespace Common {
namespace {

using Answer = ScriptedBackendClient::Answer;

// The id is what marks a repeat: two requests built with the same id are one report to the server,
// which adds its amount once.
FunctionRequest Winnings(const std::string& statistic, int amount, const std::string& id) {
  return FunctionRequest{WinningReportFunction::Name,
                         {{WinningReportFunction::StatisticParameter, statistic},
                          {WinningReportFunction::AmountParameter, std::int32_t{amount}},
                          {WinningReportFunction::ReportIdParameter, id}},
                         false};
}

// Collects answers in the order they arrive, so a test can compare the whole list and catch an
// extra, missing or misplaced one.
class ScriptedBackendClientTest : public engine::testing::EngineTest {
 protected:
  // The client member is already built when this body runs, so the device id is set after the
  // client exists; the login test passes the id in its request.
  ScriptedBackendClientTest() { engine.SetDeviceId("00112233445566778899aabbccddeeff"); }
  // Sends one winnings report and notes how it was answered.
  void Report(int amount, const std::string& id) {
    // Each answer adds one text. Only TimedOut becomes "timeout"; every other code reads "error",
    // so a test that needs the exact reason has to look at the message itself.
    client->ExecuteFunction(
        Winnings("BronzeOne", amount, id), [this](const FunctionResult&) { outcomes.push_back("ok"); },
        [this](const BackendError& e) { outcomes.push_back(e.code == BackendErrorCode::TimedOut ? "timeout" : "error"); });
  }
  // Reads the server's books directly rather than by a request, so the total needs no scripted
  // answer and no time to pass.
  int Total() { return static_cast<int>(client->Server().StatisticTotal("BronzeOne")); }

  // Held by pointer so that a test can swap in a fresh client or destroy it while requests are
  // still pending.
  std::unique_ptr<ScriptedBackendClient> client = std::make_unique<ScriptedBackendClient>(engine);
  std::vector<std::string> outcomes;
};

TEST_F(ScriptedBackendClientTest, AnswersComeOnceAfterTheDelayNeverDuringTheRequest) {
  client->SetScript(BackendOperation::Login, {Answer::Succeed, 1.0});
  int answers = 0;
  // Both callbacks raise the same counter, so a count of 1 means that exactly one of them ran.
  client->LoginWithDeviceId({engine.DeviceId(), true}, [&](const LoginResult& r) {
    ++answers;
    EXPECT_TRUE(r.newlyCreated);
  }, [&](const BackendError&) { ++answers; });
  // No time has passed yet, so an answer given inside the request call itself would show here.
  EXPECT_EQ(answers, 0);
  EXPECT_FALSE(client->IsClientLoggedIn());
  // The delay is 1.0: at 0.9 nothing may have arrived, and at 1.1 the answer must be in. Staying
  // off the exact moment keeps rounding out of the result.
  Advance(0.9);
  EXPECT_EQ(answers, 0);
  Advance(0.2);
  EXPECT_EQ(answers, 1);
  EXPECT_TRUE(client->IsClientLoggedIn());
  Advance(5);
  EXPECT_EQ(answers, 1);
}

TEST_F(ScriptedBackendClientTest, EachAnswerKindAppliesOrNotAsAServiceWould) {
  struct Case {
    Answer answer;
    const char* outcome;
    int applied;
  };
  // A timeout still applies the report: the caller hears "timeout" while the total is 100. Only
  // Fail leaves the total at 0.
  const Case cases[] = {{Answer::Succeed, "ok", 100}, {Answer::Fail, "error", 0}, {Answer::TimeOut, "timeout", 100}};
  for (const auto& c : cases) {
    // A new client brings an empty server. With a shared one the Fail row would still find the 100
    // of the Succeed row.
    client = std::make_unique<ScriptedBackendClient>(engine);
    client->SetLoggedIn(true);
    outcomes.clear();
    client->ScriptNext(BackendOperation::ExecuteFunction, {c.answer, 0.5});
    Report(100, "1-a");
    Advance(1);
    EXPECT_EQ(outcomes, std::vector<std::string>{c.outcome});
    EXPECT_EQ(Total(), c.applied);
  }
}

TEST_F(ScriptedBackendClientTest, HeldRequestsWaitForTheTestAndRepeatedReportsCountOnce) {
  client->SetLoggedIn(true);
  // Held requests get no answer from the clock, however far it advances; each waits for a Release.
  client->SetScript(BackendOperation::ExecuteFunction, {Answer::Hold});
  Report(100, "1-a");
  Report(100, "1-a");
  Report(50, "2-b");
  Advance(10);
  EXPECT_TRUE(outcomes.empty());
  EXPECT_EQ(client->HeldCount(BackendOperation::ExecuteFunction), 3u);
  // Release answers the oldest held request, before it returns. The timeout applies the first 100,
  // the second request repeats id 1-a and is answered ok without adding anything, and the third
  // adds 50, which makes 150.
  EXPECT_TRUE(client->Release(BackendOperation::ExecuteFunction, Answer::TimeOut));
  EXPECT_TRUE(client->Release(BackendOperation::ExecuteFunction, Answer::Succeed));
  EXPECT_TRUE(client->Release(BackendOperation::ExecuteFunction, Answer::Succeed));
  // With nothing left to answer, Release reports false.
  EXPECT_FALSE(client->Release(BackendOperation::ExecuteFunction, Answer::Succeed));
  EXPECT_EQ(outcomes, (std::vector<std::string>{"timeout", "ok", "ok"}));
  EXPECT_EQ(Total(), 150);
  EXPECT_EQ(client->Server().RepeatedReportCount(), 1);
}

TEST_F(ScriptedBackendClientTest, RequestsNeedALoginAndAKnownFunction) {
  // Sent before the login, so it is refused although the report itself is well formed.
  Report(100, "1-a");
  client->SetLoggedIn(true);
  FunctionRequest unknown{"Nothing", {}, false};
  client->ExecuteFunction(unknown, nullptr, [this](const BackendError& e) { outcomes.push_back(e.message); });
  // Logged in and with a known function, yet refused: an amount of 0 is no winnings report.
  Report(0, "2-b");
  Advance(1);
  // Stops the test here if an answer is missing, as the indexing below would run past the end.
  ASSERT_EQ(outcomes.size(), 3u);
  EXPECT_EQ(outcomes[0], "error");
  EXPECT_EQ(outcomes[1], "No server function named Nothing");
  EXPECT_EQ(outcomes[2], "error");
  EXPECT_EQ(Total(), 0);
  // Refused requests are counted as well as successful ones.
  EXPECT_EQ(client->Count(BackendOperation::ExecuteFunction), 3u);
}

TEST_F(ScriptedBackendClientTest, LeaderboardsListPlayersInPositionOrderWithTheirAddresses) {
  auto& server = client->Server();
  const auto ana = server.AddPlayer("ana", {std::string("5|@x")});
  const auto bo = server.AddPlayer(std::nullopt, {});
  // The player added first gets the lower value, so a list in order of adding would fail the
  // checks below.
  server.SetStatistic(ana, "GoldOne", 900);
  server.SetStatistic(bo, "GoldOne", 1200);
  server.SetNextResetUtcMilliseconds(5000);
  client->SetLoggedIn(true);
  // The results are copied out of the callbacks to be checked later; one still empty means its
  // request was not answered.
  std::optional<LeaderboardResult> top;
  std::optional<LeaderboardResult> mine;
  client->GetLeaderboard({"GoldOne", 0, 30, true, true}, [&](const LeaderboardResult& r) { top = r; }, nullptr);
  client->GetLeaderboardAroundPlayer({"GoldOne", 1, true}, [&](const LeaderboardResult& r) { mine = r; }, nullptr);
  Advance(1);
  ASSERT_TRUE(top && mine);
  ASSERT_EQ(top->entries.size(), 2u);
  EXPECT_EQ(top->entries[0].position, 0);
  EXPECT_EQ(top->entries[0].statValue, 1200);
  EXPECT_FALSE(top->entries[0].displayName);
  EXPECT_TRUE(top->entries[0].contactEmailAddresses.empty());
  EXPECT_EQ(top->entries[1].displayName, "ana");
  EXPECT_EQ(top->entries[1].contactEmailAddresses.at(0), "5|@x");
  EXPECT_EQ(top->nextResetUtcMilliseconds, 5000);
  ASSERT_EQ(mine->entries.size(), 1u);  // the player has no value yet: last, with 0
  // The two players with values hold positions 0 and 1, so the logged-in player comes next.
  EXPECT_EQ(mine->entries[0].position, 2);
  EXPECT_EQ(mine->entries[0].statValue, 0);
}

TEST_F(ScriptedBackendClientTest, NoAnswerArrivesAfterTheClientIsGone) {
  client->SetLoggedIn(true);
  Report(100, "1-a");
  client->ScriptNext(BackendOperation::GetServerTime, {Answer::Succeed, 0});
  client->GetServerTime([this](const ServerTimeResult&) { outcomes.push_back("time"); }, nullptr);
  engine.queue.RunUntil(0);  // the zero-delay answer is posted, not yet run
  client.reset();
  // Long enough for the pending answers to come due; their callbacks write to the fixture, which
  // outlives the client, so a late one would show in outcomes.
  Advance(2);
  EXPECT_TRUE(outcomes.empty());
}

}  // namespace
}  // namespace Common
