// Requests the game never sends, through the real process: without a token or
// with a made-up one, one account aiming at another's data, a body over
// 64 KiB, malformed JSON. Each is refused with its status and changes nothing
// on the board (read after every one).

#include <gtest/gtest.h>

#include <string>

#include "tests/backend/BackendFixture.h"

namespace e2e {
namespace {

// The path RawApi::Report uses, needed here because these tests send bodies and tokens that Report
// cannot produce.
constexpr const char* kReport = "/v1/functions/SetPlayerWinningCoinAmountInLeaderboard";

class SecurityTest : public BackendTest {};

// Gives one account a name, an address and 1000 coins, keeps a copy of the board, then sends each
// bad request and compares the board with that copy. The set-up uses ASSERT, since without an
// entry on the board an unchanged board would prove little.
TEST_P(SecurityTest, RefusedRequestsChangeNothing) {
  const RawApi api = Api(A());
  const RawAccount victim = api.Login(DeviceId("victim"));
  ASSERT_EQ(api.SetName(victim, "Victim"), 200);
  ASSERT_EQ(api.SetEmail(victim, "5|@avatar.callbreak.invalid"), 200);
  ASSERT_EQ(api.Report(victim, "BronzeOne", 1000, "victim-report-1"), 200);
  const RawAccount attacker = api.Login(DeviceId("attacker"));
  const RawAccount reader = Reader(A());
  // Taken after the whole set-up, because the comparison below is on the full JSON: a later login
  // or report that altered the board would look like a failure.
  const nlohmann::json boardBefore = api.Board(reader);

  const std::string madeUp(64, 'a');
  // Valid in itself, so that in the cases using it only the token or the header can be the reason
  // for a refusal.
  const std::string report = R"({"CurrentStatisticName": "BronzeOne", "WinningCoinAmount": 5000, "ReportId": "x1"})";
  // 65 * 1024 is 66,560 letters, and the JSON around them adds 20 bytes: 66,580 against a limit of
  // 65,536.
  const std::string bigName = R"({"display_name": ")" + std::string(65 * 1024, 'a') + R"("})";
  struct Case {
    const char* what;
    const char* method;
    std::string path;
    std::string token;
    std::string body;
    int status;
  };
  // The 401 cases have a missing or wrong token; the others carry a valid one, so their status
  // comes from the body alone. Send puts "Bearer " before each token, so the malformed header goes
  // out as "Bearer Bearer " and the token.
  const Case cases[] = {
      {"a report without a token", "POST", kReport, "", report, 401},
      {"a report with a made-up token", "POST", kReport, madeUp, report, 401},
      {"a name without a token", "POST", "/v1/profile/display-name", "", R"({"display_name": "Hacked"})", 401},
      {"a name with a made-up token", "POST", "/v1/profile/display-name", madeUp, R"({"display_name": "Hacked"})",
       401},
      {"an address with a made-up token", "POST", "/v1/profile/contact-email", madeUp, R"({"email": "1|@x"})", 401},
      {"a board read without a token", "GET", "/v1/leaderboards/BronzeOne", "", "", 401},
      {"events without a token", "POST", "/v1/analytics/events", "",
       R"({"events": [{"id": "e1", "name": "CallBreakWin", "time": "2026-12-25T03:58:00Z"}]})", 401},
      {"a malformed Authorization header", "POST", kReport, "Bearer " + victim.token, report, 401},
      {"a body over 64 KiB", "POST", "/v1/profile/display-name", victim.token, bigName, 413},
      {"malformed JSON", "POST", kReport, victim.token, R"({"CurrentStatisticName": "BronzeOne", )", 400},
      {"not an object", "POST", "/v1/profile/display-name", victim.token, R"(["Hacked"])", 400},
      {"an amount of the wrong type", "POST", kReport, victim.token,
       R"({"CurrentStatisticName": "BronzeOne", "WinningCoinAmount": "5000", "ReportId": "x2"})", 400},
      {"a negative amount", "POST", kReport, victim.token,
       R"({"CurrentStatisticName": "BronzeOne", "WinningCoinAmount": -5000, "ReportId": "x3"})", 400},
      {"an unknown statistic", "POST", kReport, victim.token,
       R"({"CurrentStatisticName": "Diamond", "WinningCoinAmount": 5000, "ReportId": "x4"})", 404},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RawAnswer answer = api.Send(c.method, c.path, c.token, c.body);
    EXPECT_EQ(answer.status, c.status) << answer.body.substr(0, 300);
    const nlohmann::json error = answer.Json();
    // The order matters: error is const, so error["error"] may be read only once contains() has
    // found it.
    EXPECT_TRUE(error.is_object() && error.contains("error") && error["error"].is_string()) << answer.body.substr(0, 300);
    EXPECT_EQ(answer.body.find(victim.token), std::string::npos) << "no secret in an answer";
    // Read after each request, so the trace names the first one that changed the board. The copy
    // is not renewed: after a change the later cases fail here too.
    EXPECT_EQ(api.Board(reader), boardBefore) << "the board changed";
  }
}

// Two accounts act on the same statistic with the amounts 1000, 50 and 70, so the final values
// show whose report was counted where. If the 50 reached the named player, that entry would read
// 1050 instead of 1000.
TEST_P(SecurityTest, AnAccountChangesOnlyItsOwnData) {
  const RawApi api = Api(A());
  const RawAccount victim = api.Login(DeviceId("victim"));
  ASSERT_EQ(api.SetName(victim, "Victim"), 200);
  ASSERT_EQ(api.Report(victim, "BronzeOne", 1000, "shared-report-id"), 200);
  const RawAccount attacker = api.Login(DeviceId("attacker"));
  const RawAccount reader = Reader(A());

  // Naming another player in the body does not reach that player.
  api.Send("POST", "/v1/profile/display-name", attacker.token,
           nlohmann::json{{"display_name", "Hacked"}, {"player_id", victim.playerId}}.dump());
  // The answer is not looked at, as the server may ignore the extra member or refuse the request;
  // the board read at the end decides.
  api.Send("POST", kReport, attacker.token,
           nlohmann::json{{"CurrentStatisticName", "BronzeOne"},
                          {"WinningCoinAmount", 50},
                          {"ReportId", "attack-1"},
                          {"player_id", victim.playerId}}
               .dump());
  // The victim's report id is the victim's: the attacker's report under it counts for the attacker alone.
  EXPECT_EQ(api.Report(attacker, "BronzeOne", 70, "shared-report-id"), 200);
  // And the victim's own repeat of it is still refused as a repeat.
  const RawAnswer repeat = api.Send(
      "POST", kReport, victim.token,
      nlohmann::json{{"CurrentStatisticName", "BronzeOne"}, {"WinningCoinAmount", 1000}, {"ReportId", "shared-report-id"}}
          .dump());
  EXPECT_EQ(repeat.status, 200);
  // A repeat is answered with 200 like a first report, and only "applied" tells them apart. The
  // default of true makes an answer without that member fail.
  EXPECT_EQ(repeat.Json().value("applied", true), false) << repeat.body;

  const nlohmann::json board = api.Board(reader);
  std::string victimName;
  // -1 stands for a player not found on the board, which a 0 would not tell from an entry without
  // coins.
  std::int64_t victimValue = -1, attackerValue = -1;
  for (const auto& entry : board["entries"]) {
    if (entry.value("player_id", "") == victim.playerId) {
      victimName = entry.value("display_name", "");
      victimValue = entry.value("value", std::int64_t{-1});
    }
    if (entry.value("player_id", "") == attacker.playerId) attackerValue = entry.value("value", std::int64_t{-1});
  }
  EXPECT_EQ(victimName, "Victim");
  EXPECT_EQ(victimValue, 1000);
  // 70, plus 50 when the server ignores the extra member (it may refuse the request instead).
  EXPECT_TRUE(attackerValue == 70 || attackerValue == 120) << attackerValue;
}

// Runs each test above once per store kind, with StoreKindName supplying the suffix of the test's
// name.
INSTANTIATE_TEST_SUITE_P(Backend, SecurityTest, ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres), StoreKindName);

}  // namespace
}  // namespace e2e
