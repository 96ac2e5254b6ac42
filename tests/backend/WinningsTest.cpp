// Won coins reach the server's board exactly once whatever happens on the
// way: the server down while coins are won, the server or the game restarted
// between a report and its confirmation, a server killed with SIGKILL while
// reports are on their way, calls that fail before sending, time out after
// sending or come back as server errors, and a device store that cannot be
// written. And they are never stuck: more than one report may carry goes as
// several, and a report the server refuses for good is set aside.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "common/WinningLedger.h"
#include "common/WinningReportFunction.h"
#include "engine/SqliteStore.h"
#include "tests/backend/BackendFixture.h"

namespace e2e {
namespace {

constexpr const char* kFunctions = "/v1/functions/";

class WinningsTest : public BackendTest {
 protected:
  // The coins the server holds for the device's account on the board.
  std::int64_t ServerValue(ServerProcess& server, const std::string& device) {
    const RawAccount account = Api(server).Login(DeviceId(device));
    const auto values = Api(server).Values(Reader(server));
    const auto it = values.find(account.playerId);
    return it == values.end() ? 0 : it->second;
  }
  // Waits until the game has given up on the report on its way (its failure was logged).
  static bool ReportFailed(GameOnDevice& game, std::size_t failuresBefore) {
    return game.RunUntil([&] { return Failures(game) > failuresBefore; });
  }
  // Reports the game has given up on so far.
  static std::size_t Failures(GameOnDevice& game) {
    return game.LogLinesWith("was not confirmed");
  }
  // Reconnects and waits until nothing waits on the device.
  static bool Deliver(GameOnDevice& game) {
    return game.Reconnect() && game.RunUntil([&] { return game.Settled(); });
  }
};

TEST_P(WinningsTest, CoinsWonWhileTheServerIsDownAreReportedOnceItIsBack) {
  auto game = Launch("offline", A());
  ASSERT_EQ(A().Stop(), 0);
  const std::size_t failures = Failures(*game);
  game->Win(300);
  ASSERT_TRUE(ReportFailed(*game, failures));
  EXPECT_FALSE(game->engine.network.IsReachable()) << "no connection: no network";
  game->Win(200);  // not even tried
  game->Settle(0.1);
  EXPECT_EQ(Failures(*game), failures + 1);
  EXPECT_EQ(game->Waiting(), 500) << "the coins wait on the device";

  ASSERT_TRUE(A().Start()) << A().Problem();
  ASSERT_TRUE(Deliver(*game)) << "waiting: " << game->Waiting();
  EXPECT_EQ(ServerValue(A(), "offline"), 500);
  EXPECT_EQ(Api(B()).Total(Reader(B())), 500);
}

TEST_P(WinningsTest, AConfirmedWinIsOnTheBoardOfEveryServerAtOnce) {
  auto game = Launch("everywhere", A());
  const RawAccount me = Api(B()).Login(DeviceId("everywhere"));
  const RawAccount reader = Reader(B());
  int won = 0;
  for (int coins : {150, 450, 900, 1350, 2700}) {
    game->Win(coins);
    won += coins;
    ASSERT_TRUE(game->RunUntil([&] { return game->Settled(); }));
    // Read through the other process the moment the game has its confirmation.
    EXPECT_EQ(Api(B()).Values(reader)[me.playerId], won);
    const nlohmann::json own = Api(B()).Send("GET", "/v1/leaderboards/BronzeOne/around-me?max=1", me.token).Json();
    EXPECT_EQ(own["entries"][0].value("value", std::int64_t{-1}), won) << own.dump();
  }
}

TEST_P(WinningsTest, ARestartBetweenReportAndConfirmationCountsTheCoinsOnce) {
  FaultyTransport* faults = nullptr;
  auto game = Launch("restarts", A(), &faults);

  // The server applies the report and dies before its answer gets back; it is started again.
  faults->FaultNext(kFunctions, Fault::TimeOutAfterSending, [this](const Common::HttpCall&) { A().Kill(); });
  std::size_t failures = Failures(*game);
  game->Win(700);
  ASSERT_TRUE(ReportFailed(*game, failures));
  EXPECT_EQ(game->Waiting(), 700) << "unconfirmed coins keep waiting";
  ASSERT_TRUE(A().Start()) << A().Problem();
  EXPECT_EQ(ServerValue(A(), "restarts"), 700) << "the server took them before it died";
  ASSERT_TRUE(Deliver(*game));
  EXPECT_EQ(ServerValue(A(), "restarts"), 700) << "the repeated report is not counted again";

  // The game ends before the answer of its next report arrives; its next start repeats it.
  faults->FaultNext(kFunctions, Fault::TimeOutAfterSending);
  failures = Failures(*game);
  game->Win(250);
  ASSERT_TRUE(ReportFailed(*game, failures));
  game.reset();
  auto restarted = Launch("restarts", B());
  ASSERT_TRUE(restarted->RunUntil([&] { return restarted->Settled(); })) << "waiting: " << restarted->Waiting();
  EXPECT_EQ(ServerValue(B(), "restarts"), 950);
}

TEST_P(WinningsTest, SpoiledCallsNeitherLoseNorRepeatCoins) {
  FaultyTransport* faults = nullptr;
  auto game = Launch("spoiled", A(), &faults);
  struct Case {
    Fault fault;
    int coins;
  };
  const Case cases[] = {{Fault::FailBeforeSending, 120},
                        {Fault::TimeOutAfterSending, 340},
                        {Fault::ServerErrorAfterSending, 560},
                        {Fault::TimeOutAfterSending, 780}};
  int won = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(ToString(c.fault));
    faults->FaultNext(kFunctions, c.fault);
    const std::size_t failures = Failures(*game);
    game->Win(c.coins);
    won += c.coins;
    ASSERT_TRUE(ReportFailed(*game, failures));
    EXPECT_EQ(game->Waiting(), c.coins);
    ASSERT_TRUE(Deliver(*game)) << "waiting: " << game->Waiting();
    EXPECT_EQ(ServerValue(A(), "spoiled"), won);
  }

  // A login answered with a server error is tried again 2 s later by itself.
  faults->FaultNext("/v1/login", Fault::ServerErrorAfterSending);
  const int used = faults->FaultsUsed();
  ASSERT_TRUE(game->Reconnect());
  EXPECT_EQ(faults->FaultsUsed(), used + 1);
  // One that cannot connect waits for the next reconnect.
  faults->FaultNext("/v1/login", Fault::FailBeforeSending);
  EXPECT_FALSE(game->Reconnect(0.5));
  EXPECT_FALSE(game->engine.network.IsReachable()) << "a failed connection means no network";
  ASSERT_TRUE(game->Reconnect());
  game->Win(10);
  ASSERT_TRUE(game->RunUntil([&] { return game->Settled(); }));
  EXPECT_EQ(ServerValue(A(), "spoiled"), won + 10);
}

TEST_P(WinningsTest, AnEndedSessionKeepsTheCoinsUntilTheNextLogin) {
  FaultyTransport* faults = nullptr;
  auto game = Launch("session", A(), &faults);
  faults->FaultNext(kFunctions, Fault::SentWithAnUnknownToken);
  const std::size_t failures = Failures(*game);
  game->Win(400);
  ASSERT_TRUE(ReportFailed(*game, failures));
  EXPECT_FALSE(game->LoggedIn()) << "a 401 ends the session";
  game->Win(100);  // not logged in: waits on the device
  game->Settle(0.1);
  EXPECT_EQ(game->Waiting(), 500);
  EXPECT_EQ(ServerValue(A(), "session"), 0);
  ASSERT_TRUE(Deliver(*game));
  EXPECT_EQ(ServerValue(A(), "session"), 500);
}

TEST_P(WinningsTest, AServerKilledWhileReportsAreOnTheirWayEndsWithEveryCoinCountedOnce) {
  auto game = Launch("killed", A());
  std::mt19937 random(20261225);
  int won = 0;
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    const int coins = 100 + 7 * round;
    game->Win(coins);
    won += coins;
    // Killed before, while or after the server handles the report.
    game->Settle(static_cast<double>(random() % 20) / 1000);
    A().Kill();
    game->Settle(0.02);
    ASSERT_TRUE(A().Start()) << A().Problem();
    ASSERT_TRUE(game->Reconnect()) << "no login after restart";
  }
  // A report whose failure came after the last login is sent at the next one.
  for (int attempt = 0; attempt < 5 && !game->RunUntil([&] { return game->Settled(); }, 2); ++attempt)
    ASSERT_TRUE(game->Reconnect());
  EXPECT_TRUE(game->Settled()) << "waiting: " << game->Waiting();
  EXPECT_EQ(game->Waiting(), 0);
  EXPECT_EQ(ServerValue(A(), "killed"), won);
  EXPECT_EQ(Api(B()).Total(Reader(B())), won) << "nothing else reached the board";
}

TEST_P(WinningsTest, AStoreThatCannotBeWrittenSendsNothingAndTheNextRunSendsTheWaitingCoinsOnce) {
  auto game = Launch("read-only", A());
  game->Win(1200);
  ASSERT_TRUE(game->RunUntil([&] { return game->Settled(); }));
  game->engine.network.SetReachability(engine::NetworkReachability::NotReachable);
  game->Win(3900);
  game->Settle(0.1);
  ASSERT_EQ(game->Waiting(), 3900);
  game.reset();

  // A run on the same store, which now refuses every write: its report cannot be
  // kept, so it is not sent (the next run would send the same coins under a new id).
  auto readOnly = Launch("read-only", A(), nullptr, false);
  auto& store = dynamic_cast<engine::SqliteStore&>(readOnly->Store());
  ASSERT_TRUE(store.Database().Exec("PRAGMA query_only = ON"));
  readOnly->Start();
  ASSERT_TRUE(readOnly->RunUntil([&] { return !readOnly->Logins().empty(); }));
  readOnly->Settle(0.5);
  EXPECT_EQ(readOnly->LogLinesWith("it is not sent, and the coins keep waiting"), 1u);
  EXPECT_EQ(ServerValue(A(), "read-only"), 1200);
  readOnly.reset();

  auto next = Launch("read-only", A());
  ASSERT_TRUE(next->RunUntil([&] { return next->Settled(); })) << "waiting: " << next->Waiting();
  EXPECT_EQ(ServerValue(A(), "read-only"), 5100);
  EXPECT_EQ(Api(B()).Total(Reader(B())), 5100);
}

TEST_P(WinningsTest, WinningsAboveTheLimitOfAReportGoAsSeveralAndTheNextWinFollows) {
  constexpr int kLimit = Common::WinningReportFunction::MaxAmount;
  auto game = Launch("large", A(), nullptr, false);
  game->Store().SetInt(Common::WinningLedger::WaitingKey, 2 * kLimit + 12345);
  game->Start();
  ASSERT_TRUE(game->RunUntil([&] { return game->Settled(); })) << "waiting: " << game->Waiting();
  EXPECT_EQ(ServerValue(A(), "large"), 2 * std::int64_t{kLimit} + 12345);
  EXPECT_EQ(game->LogLinesWith("Winnings report"), 3u) << "three reports, each confirmed";
  game->Win(300);
  ASSERT_TRUE(game->RunUntil([&] { return game->Settled(); }));
  EXPECT_EQ(ServerValue(A(), "large"), 2 * std::int64_t{kLimit} + 12645);
}

TEST_P(WinningsTest, AReportTheServerRefusesIsSetAsideAndTheNextWinFollows) {
  auto game = Launch("refused", A(), nullptr, false);
  // Left by a run that named a league the server does not know: it would be refused (404) every time.
  game->Store().SetInt(Common::WinningLedger::WaitingKey, 500);
  game->Store().SetString(Common::WinningLedger::ReportKey, "sent|7-old-report|500|NoSuchLeague");
  game->Start();
  ASSERT_TRUE(game->RunUntil([&] { return game->Settled(); })) << "waiting: " << game->Waiting();
  const std::string aside = game->Store().GetString(Common::WinningLedger::SetAsideKey, "");
  EXPECT_EQ(aside.rfind("sent|7-old-report|500|NoSuchLeague|", 0), 0u) << aside;
  EXPECT_NE(aside.find("unknown statistic"), std::string::npos) << aside;
  EXPECT_EQ(ServerValue(A(), "refused"), 0);
  game->Win(300);
  ASSERT_TRUE(game->RunUntil([&] { return game->Settled(); }));
  EXPECT_EQ(ServerValue(A(), "refused"), 300);
  EXPECT_EQ(Api(B()).Total(Reader(B())), 300);
}

INSTANTIATE_TEST_SUITE_P(Backend, WinningsTest, ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres), StoreKindName);

}  // namespace
}  // namespace e2e
