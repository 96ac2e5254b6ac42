// Limits and sessions through the real processes, on SQLite and on two
// processes sharing one PostgreSQL database: a per-account limit holds
// however the requests are spread over the processes, and a session ended
// by a logout on one process, by the operator's command or by a deletion in
// the store stops working on every process within seconds.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "tests/backend/BackendFixture.h"

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kReport = "/v1/functions/SetPlayerWinningCoinAmountInLeaderboard";
// What "within a few seconds" means here: sessions are read again every 3 s.
constexpr auto kRevocationWait = std::chrono::seconds(10);

class LimitsAndSessionsTest : public BackendTest {
 protected:
  std::vector<std::string> ServerArguments() const override {
    return {"--threads", "8", "--limit-statistic-updates", "30/120"};
  }

  // Whether the token is refused (401) by the server within the wait; the seconds it took in took.
  bool RefusedWithin(ServerProcess& server, const std::string& token, double& took) {
    const auto start = Clock::now();
    while (Clock::now() - start < kRevocationWait) {
      if (Api(server).Send("GET", "/v1/time", token).status == 401) {
        took = std::chrono::duration<double>(Clock::now() - start).count();
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  // callbreak-server revoke-sessions on the test's store; its standard output.
  std::string RevokeSessions(const std::string& playerId) {
    const std::string command = std::string("'") + CALLBREAK_SERVER_BINARY + "' revoke-sessions --store '" + StoreSpec() +
                                "' --player " + playerId + " 2>&1";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return "(could not start it)";
    std::string out;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    const int status = ::pclose(pipe);
    EXPECT_EQ(status, 0) << out;
    return out;
  }
};

TEST_P(LimitsAndSessionsTest, APerAccountLimitHoldsOverEveryProcess) {
  const RawAccount player = Api(A()).Login(DeviceId("busy"));
  int applied = 0;
  int refused = 0;
  // 62 reports of one account, every other one to the other process.
  for (int i = 0; i < 62; ++i) {
    ServerProcess& server = i % 2 == 0 ? A() : B();
    const int status = Api(server).Report(player, "BronzeOne", 1, "limit-" + std::to_string(i));
    if (status == 200) ++applied;
    else if (status == 429) ++refused;
    else ADD_FAILURE() << "report " << i << " answered " << status;
  }
  EXPECT_EQ(applied, 30);
  EXPECT_EQ(refused, 32);
  EXPECT_EQ(Api(B()).Total(Reader(B())), 30) << "the board holds exactly the admitted reports";
}

TEST_P(LimitsAndSessionsTest, ALogoutEndsTheSessionOnEveryProcess) {
  const RawAccount player = Api(A()).Login(DeviceId("leaving"));
  ASSERT_EQ(Api(B()).Send("GET", "/v1/time", player.token).status, 200) << "known to the other process";
  ASSERT_EQ(Api(A()).Send("POST", "/v1/logout", player.token, "{}").status, 200);
  EXPECT_EQ(Api(A()).Send("GET", "/v1/time", player.token).status, 401) << "at once where it was ended";
  double took = 0;
  EXPECT_TRUE(RefusedWithin(B(), player.token, took));
  std::cout << "refused by the other process " << took << " s after the logout\n";
}

TEST_P(LimitsAndSessionsTest, TheOperatorsRevocationEndsEverySessionOfThePlayer) {
  const RawAccount phone = Api(A()).Login(DeviceId("revoked"));
  const RawAccount again = Api(B()).Login(DeviceId("revoked"));
  const RawAccount bystander = Api(A()).Login(DeviceId("bystander"));
  for (const RawAccount* account : {&phone, &again, &bystander})
    for (ServerProcess* server : {&A(), &B()}) ASSERT_EQ(Api(*server).Send("GET", "/v1/time", account->token).status, 200);
  EXPECT_EQ(RevokeSessions(phone.playerId), "revoked 2 sessions of player " + phone.playerId + "\n");
  double took = 0;
  for (const RawAccount* account : {&phone, &again})
    for (ServerProcess* server : {&A(), &B()}) EXPECT_TRUE(RefusedWithin(*server, account->token, took));
  for (ServerProcess* server : {&A(), &B()})
    EXPECT_EQ(Api(*server).Send("GET", "/v1/time", bystander.token).status, 200) << "another player's session stays";
  // The player logs in again as ever.
  EXPECT_EQ(Api(A()).Send("GET", "/v1/time", Api(A()).Login(DeviceId("revoked")).token).status, 200);
}

TEST_P(LimitsAndSessionsTest, ASessionDeletedInTheStoreStopsWorkingEverywhere) {
  const RawAccount player = Api(A()).Login(DeviceId("deleted"));
  for (ServerProcess* server : {&A(), &B()}) ASSERT_EQ(Api(*server).Send("GET", "/v1/time", player.token).status, 200);
  ASSERT_EQ(ExecuteOnStore("DELETE FROM sessions WHERE player = " + player.playerId), "");
  double took = 0;
  for (ServerProcess* server : {&A(), &B()}) {
    EXPECT_TRUE(RefusedWithin(*server, player.token, took));
    std::cout << "refused " << took << " s after the deletion\n";
  }
}

INSTANTIATE_TEST_SUITE_P(Backend, LimitsAndSessionsTest, ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres),
                         StoreKindName);

}  // namespace
}  // namespace e2e
