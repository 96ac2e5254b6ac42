// Coins and the report of first prizes: the balance, and the waiting winnings
// that must reach the league's statistic exactly once whatever happens between
// the win and the service's confirmation.

#include "common/CoinSystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/WinningReportFunction.h"
#include "common/tests/GameRun.h"
#include "engine/MemoryStore.h"

namespace Common::testing {
namespace {

using Answer = ScriptedBackendClient::Answer;
constexpr const char* kDevice = "0123456789abcdef0123456789abcdef";
// A short alias for the key of the stored report record, which exists only while a report has not
// been fully settled.
constexpr const char* kReportKey = WinningLedger::ReportKey;

// The fields of one winnings report as sent.
struct SentReport {
  std::string statistic;
  int amount = 0;
  std::string reportId;
};

// Picks the fields by parameter name, so the order does not matter here. A missing parameter
// leaves the default, 0 or empty, and a value of the wrong type makes std::get throw.
SentReport Read(const FunctionRequest& request) {
  SentReport report;
  for (const auto& p : request.parameters) {
    if (p.name == WinningReportFunction::StatisticParameter) report.statistic = std::get<std::string>(p.value);
    if (p.name == WinningReportFunction::AmountParameter) report.amount = std::get<std::int32_t>(p.value);
    if (p.name == WinningReportFunction::ReportIdParameter) report.reportId = std::get<std::string>(p.value);
  }
  return report;
}

// The fixture keeps the device's store and the server apart from the game run. A test wins coins,
// steers the answers to reports, restarts at awkward moments and finally compares the server's
// total with the coins won.
class CoinSystemTest : public ::testing::Test {
 protected:
  // Starts (or restarts) the game on the same store and service; online runs log in.
  GameRun& Boot(bool online = true) {
    // The previous run must be gone before another one opens the same store, as with a game that
    // was killed and started again.
    run_.reset();
    run_ = std::make_unique<GameRun>(*store_, server_, kDevice);
    run_->SetOnline(online);
    run_->Start();
    // One second lets an online run finish its login before the test goes on.
    run_->Advance(1);
    return *run_;
  }
  GameRun& Run() { return *run_; }
  CoinSystem& Coins() { return *run_->coins; }
  // Reports sent in the current run.
  std::vector<SentReport> Reports() const {
    std::vector<SentReport> reports;
    // The list begins empty after each Boot() because the client is new, while the server's totals
    // continue.
    for (const auto& request : run_->client->Sent<FunctionRequest>()) reports.push_back(Read(request));
    return reports;
  }
  // Forgets the device and the service: a new player.
  void Fresh() {
    // The run holds a reference to the store, so it has to go before the store is replaced.
    run_.reset();
    server_ = std::make_shared<ScriptedBackendServer>();
    store_ = std::make_unique<engine::MemoryStore>(storeLog_);
  }
  engine::KeyValueStore& Store() { return *store_; }
  std::int64_t Total(const std::string& statistic) const { return server_->StatisticTotal(statistic); }
  // Empty when the key is absent, which is how "nothing waits" is stored; a stored 0 would count
  // as waiting.
  std::optional<int> Waiting() const { return store_->GetInt(CoinSystem::WinningAmountKey); }
  // The flag `true` marks a first prize, which raises the balance, the current winnings and the
  // waiting amount together.
  void Win(int amount) { Coins().AddCoin(amount, true); }
  // Answers the oldest held report.
  void Reply(ScriptedBackendClient::Answer how) {
    // A failed assertion leaves only this helper, not the calling test.
    ASSERT_TRUE(run_->client->Release(BackendOperation::ExecuteFunction, how));
    run_->Advance(1);
  }
  // Has to be called after Boot(), since the script belongs to the current run's client and is
  // lost with it.
  void HoldReports() { run_->client->SetScript(BackendOperation::ExecuteFunction, {Answer::Hold}); }

  engine::Log storeLog_;
  // The log above must exist before the store that uses it, and the run is declared last so that
  // it is destroyed first.
  std::unique_ptr<engine::MemoryStore> store_ = std::make_unique<engine::MemoryStore>(storeLog_);
  std::shared_ptr<ScriptedBackendServer> server_ = std::make_shared<ScriptedBackendServer>();
  std::unique_ptr<GameRun> run_;
};

TEST_F(CoinSystemTest, FirstRunStoresTheStartingBalanceAndNothingWaits) {
  Boot(false);
  EXPECT_EQ(Coins().GetCurrentBalance(), 10000);
  EXPECT_EQ(Store().GetInt("CoinKey"), 10000);
  EXPECT_EQ(Coins().GetCurrentWinningAmount(), 0);
  // The keys are absent, not zero: nothing is written until there is a win.
  EXPECT_FALSE(Store().HasKey(CoinSystem::WinningAmountKey));
  EXPECT_FALSE(Store().HasKey(kReportKey));
}

TEST_F(CoinSystemTest, BalanceChangesAreStoredAtOnceAndMayGoNegative) {
  Boot(false);
  Coins().DeductCoin(25000);
  // 10000 - 25000 = -15000; the balance is not stopped at zero.
  EXPECT_EQ(Store().GetInt("CoinKey"), -15000);
  Coins().AddCoin(500, false);
  EXPECT_EQ(Coins().GetCurrentBalance(), -14500);
  // The restart reads the negative balance back as valid and does not replace it with the starting
  // 10000.
  Boot(false);
  EXPECT_EQ(Coins().GetCurrentBalance(), -14500);
  EXPECT_EQ(Coins().GetCurrentWinningAmount(), 0);  // held in memory only
}

TEST_F(CoinSystemTest, SecondPrizeAndDailyBonusAreNeitherCountedNorReported) {
  Boot();
  Coins().AddCoin(100, false);
  Coins().AddCoin(2000, false);
  Run().Advance(5);
  // 10000 + 100 + 2000: both payments reach the balance even though neither counts as winnings.
  EXPECT_EQ(Coins().GetCurrentBalance(), 12100);
  EXPECT_EQ(Coins().GetCurrentWinningAmount(), 0);
  EXPECT_FALSE(Waiting());
  EXPECT_TRUE(Reports().empty());
}

TEST_F(CoinSystemTest, ConnectedWinIsOnTheDeviceBeforeTheRequestAndReportedOnce) {
  Boot();
  HoldReports();
  Win(300);
  EXPECT_EQ(Coins().GetCurrentBalance(), 10300);
  // This figure is separate from the waiting amount: the confirmation clears what waits, but this
  // stays until it is reset at the end of the test.
  EXPECT_EQ(Coins().GetCurrentWinningAmount(), 300);
  EXPECT_EQ(Waiting(), 300);  // a crash now loses nothing
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_EQ(Reports()[0].statistic, "BronzeOne");
  EXPECT_EQ(Reports()[0].amount, 300);
  EXPECT_FALSE(Reports()[0].reportId.empty());
  Reply(Answer::Succeed);
  EXPECT_EQ(Total("BronzeOne"), 300);
  EXPECT_FALSE(Waiting());
  EXPECT_FALSE(Store().HasKey(kReportKey));
  EXPECT_EQ(Run().engine.log.Count("User statistics updated"), 1u);
  Coins().ResetCurrentWinningAmount();
  EXPECT_EQ(Coins().GetCurrentWinningAmount(), 0);
}

// A win inside a game's end: the request waits until the whole event is stored,
// and an event that does not reach the store sends nothing.
TEST_F(CoinSystemTest, AWinInsideABatchIsReportedOnlyOnceTheBatchIsStored) {
  Boot();
  HoldReports();
  {
    // While this transaction is open, the win's writes are not final, so a report sent now could
    // describe coins that are never stored.
    auto gameEnd = Run().engine.Store().BeginTransaction();
    Win(300);
    Run().engine.Store().SetInt("TrophyKey", 10);
    EXPECT_TRUE(Reports().empty());
    EXPECT_TRUE(gameEnd.Commit());
  }
  // No time passes between the commit and this check, so the commit itself sends the report.
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_EQ(Reports()[0].amount, 300);
  // The report's record was stored before it was sent.
  EXPECT_TRUE(Store().HasKey(kReportKey));
  EXPECT_EQ(Waiting(), 300);
  Reply(Answer::Succeed);
  EXPECT_EQ(Total("BronzeOne"), 300);

  {
    // This transaction leaves its block without a commit, which undoes the win.
    auto undone = Run().engine.Store().BeginTransaction();
    Win(200);
  }
  Run().Advance(1);
  // The count is still the one report from the first win; nothing was sent for the undone 200.
  EXPECT_EQ(Reports().size(), 1u);
  EXPECT_FALSE(Waiting());
  // 10000 + 300 remain, without the undone 200.
  EXPECT_EQ(Store().GetInt("CoinKey"), 10300);
}

TEST_F(CoinSystemTest, OfflineWinsWaitAndGoInOneReportAfterTheNextLogin) {
  Boot(false);
  const int wins[] = {100, 200, 300};
  // The running sums of the wins: 100, then 100 + 200, then 300 + 300.
  const int waiting[] = {100, 300, 600};
  for (int i = 0; i < 3; ++i) {
    Win(wins[i]);
    EXPECT_EQ(Waiting(), waiting[i]);
  }
  EXPECT_TRUE(Run().client->Requests().empty());
  Run().SetOnline(true);
  // Being back online is not what sends the coins; the test logs in for that.
  Run().backend->AnonymousLogin();
  Run().Advance(2);
  ASSERT_EQ(Reports().size(), 1u);
  // The three wins travel as one amount, not as three reports.
  EXPECT_EQ(Reports()[0].amount, 600);
  EXPECT_EQ(Total("BronzeOne"), 600);
  EXPECT_FALSE(Waiting());
}

TEST_F(CoinSystemTest, WinWithCoinsWaitingWhileConnectedReportsBothTogether) {
  Boot();
  Run().SetOnline(false);  // still logged in, the network is gone
  Win(600);
  Run().SetOnline(true);
  HoldReports();
  // This win finds 600 coins waiting and takes them along: 600 + 50 = 650.
  Win(50);
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_EQ(Reports()[0].amount, 650);
  EXPECT_EQ(Waiting(), 650);
  Reply(Answer::Succeed);
  EXPECT_FALSE(Waiting());
  EXPECT_EQ(Total("BronzeOne"), 650);
}

TEST_F(CoinSystemTest, WinDuringAReportWaitsForItsAnswerAndIsNotSentTwice) {
  Boot(false);
  Win(600);
  Run().SetOnline(true);
  HoldReports();
  Run().backend->AnonymousLogin();
  Run().Advance(1);
  ASSERT_EQ(Reports().size(), 1u);
  // A report of 600 is on its way, so these wins only raise the waiting amount: 600 + 50 + 25 =
  // 675.
  Win(50);
  Win(25);
  Run().backend->AnonymousLogin();  // another login meanwhile sends nothing either
  Run().Advance(1);
  EXPECT_EQ(Reports().size(), 1u);
  EXPECT_EQ(Waiting(), 675);
  Reply(Answer::Succeed);
  EXPECT_EQ(Waiting(), 75);  // exactly the confirmed coins came off
  // The confirmation sends the remaining 75 at once, without another win or login.
  ASSERT_EQ(Reports().size(), 2u);
  EXPECT_EQ(Reports()[1].amount, 75);
  // A new amount needs a new identifier, otherwise the server would take it for a repeat and not
  // add it.
  EXPECT_NE(Reports()[1].reportId, Reports()[0].reportId);
  Reply(Answer::Succeed);
  EXPECT_EQ(Total("BronzeOne"), 675);
  EXPECT_FALSE(Waiting());
}

TEST_F(CoinSystemTest, FailedOrTimedOutReportIsSentAgainUnchangedAtTheNextOpportunity) {
  struct Case {
    const char* name;
    // Fail means the server did not apply the report. TimeOut means it did, but the game never
    // heard so.
    ScriptedBackendClient::Answer first;
    bool nextIsLogin;  // otherwise the next win
  };
  const Case cases[] = {{"error, then login", Answer::Fail, true},
                        {"error, then win", Answer::Fail, false},
                        {"time-out, then login", Answer::TimeOut, true},
                        {"time-out, then win", Answer::TimeOut, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    Boot();
    HoldReports();
    Win(300);
    Reply(c.first);
    EXPECT_EQ(Waiting(), 300);
    // A minute passes without any event, so only the login or win below can cause the second
    // report.
    Run().Advance(60);
    EXPECT_EQ(Reports().size(), 1u) << "no automatic retry";
    if (c.nextIsLogin) Run().backend->AnonymousLogin();
    else Win(200);
    Run().Advance(1);
    ASSERT_EQ(Reports().size(), 2u);
    EXPECT_EQ(Reports()[1].reportId, Reports()[0].reportId);
    // Even after the extra win of 200 the resent report stays at 300. With the same identifier, a
    // changed amount could not be matched to what the server may already have added.
    EXPECT_EQ(Reports()[1].amount, 300);
    while (Run().client->HeldCount() > 0) Reply(Answer::Succeed);
    // In the win cases the 200 follow in a report of their own, so 300 + 200 = 500.
    EXPECT_EQ(Total("BronzeOne"), c.nextIsLogin ? 300 : 500);
    // After a time-out the server already has the first report, recognises the second by its
    // identifier and does not add it again.
    EXPECT_EQ(server_->RepeatedReportCount(), c.first == Answer::TimeOut ? 1 : 0);
    EXPECT_FALSE(Waiting());
  }
}

TEST_F(CoinSystemTest, RestartResumesTheReportOnItsWayWithItsIdentifier) {
  struct Case {
    const char* name;
    std::optional<ScriptedBackendClient::Answer> before;  // none: the run ends before any answer
  };
  const Case cases[] = {{"no answer", std::nullopt}, {"error", Answer::Fail}, {"time-out", Answer::TimeOut}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    Boot();
    HoldReports();
    Win(300);
    // Kept in a variable because the request list disappears with the run.
    const std::string id = Reports().at(0).reportId;
    if (c.before) Reply(*c.before);
    // The new client has no holding script, so reports sent from here on are answered normally.
    Boot(false);  // the game was killed; it starts offline
    EXPECT_EQ(Waiting(), 300);
    Win(100);
    Run().SetOnline(true);
    Run().backend->AnonymousLogin();
    Run().Advance(2);
    // The old report goes first and the new win second, so both indexes below must exist.
    ASSERT_GE(Reports().size(), 2u);
    EXPECT_EQ(Reports()[0].reportId, id);
    EXPECT_EQ(Reports()[0].amount, 300);
    EXPECT_EQ(Reports()[1].amount, 100);
    // 300 from the resumed report and 100 from the later win, each counted once.
    EXPECT_EQ(Total("BronzeOne"), 400);
    // An empty optional compares unequal to TimeOut, so the row without an answer expects no
    // repeat.
    EXPECT_EQ(server_->RepeatedReportCount(), c.before == Answer::TimeOut ? 1 : 0);
    EXPECT_FALSE(Waiting());
  }
}

TEST_F(CoinSystemTest, RestartsGiveEveryReportANewIdentifier) {
  Boot();
  Win(100);
  Run().Advance(1);
  Boot();  // same seed, same clock: only the stored count tells the runs apart
  Win(200);
  Run().Advance(1);
  EXPECT_EQ(Total("BronzeOne"), 300);
  // Had both runs used the same identifier, the server would have counted the second report as a
  // repeat and the total would have stayed at 100.
  EXPECT_EQ(server_->RepeatedReportCount(), 0);
}

TEST_F(CoinSystemTest, WaitingCoinsGoToTheLeagueOfTheMomentTheyAreFirstSent) {
  Boot();
  Run().trophies->AddTrophy(140, true);
  HoldReports();
  Win(300);
  // At 140 trophies the league is the third bronze one, and the report records it when first sent.
  EXPECT_EQ(Reports().at(0).statistic, "BronzeThree");
  Reply(Answer::Fail);
  Run().trophies->AddTrophy(20, true);  // 160: league 3
  EXPECT_EQ(Run().trophies->GetCurrentLeagueName(), "SilverOne");
  // This win resends the failed 300 first; the new 100 has to wait for that answer.
  Win(100);
  Reply(Answer::Succeed);  // the retry keeps the league it was first sent to
  Reply(Answer::Succeed);
  // The 300 stay with the league stored in the report, while the 100 are first sent after the
  // promotion and go to the new one.
  EXPECT_EQ(Total("BronzeThree"), 300);
  EXPECT_EQ(Total("SilverOne"), 100);
}

TEST_F(CoinSystemTest, OfflineWinningsGoToTheLeagueAtTheNextLogin) {
  Boot(false);
  Win(300);
  // The coins were won before this promotion, but no report had been sent, so no league was fixed
  // for them yet.
  Run().trophies->AddTrophy(60, true);
  Run().SetOnline(true);
  Run().backend->AnonymousLogin();
  Run().Advance(2);
  EXPECT_EQ(Total("BronzeTwo"), 300);
  EXPECT_EQ(Total("BronzeOne"), 0);
}

TEST_F(CoinSystemTest, BadStoredValuesFallBackWithALogLine) {
  struct Case {
    const char* name;
    void (*seed)(engine::KeyValueStore&);
    int balance;
    int waiting;
    const char* logged;
  };
  // Each row damages one stored value. Unusable amounts fall back to the defaults, while amounts
  // that can still be relied on are kept.
  const Case cases[] = {
      {"balance as text", [](engine::KeyValueStore& s) { s.SetString("CoinKey", "lots"); }, 10000, 0, "CoinKey"},
      {"negative waiting", [](engine::KeyValueStore& s) { s.SetInt("VelmarWinningAmountKey", -50); }, 10000, 0,
       "VelmarWinningAmountKey"},
      {"absurd waiting", [](engine::KeyValueStore& s) { s.SetInt("VelmarWinningAmountKey", 2000000000); }, 10000,
       0, "VelmarWinningAmountKey"},
      {"waiting as text", [](engine::KeyValueStore& s) { s.SetString("VelmarWinningAmountKey", "600"); }, 10000, 0,
       "VelmarWinningAmountKey"},
      {"malformed report",
       [](engine::KeyValueStore& s) {
         // The waiting amount is sound and only the report record is broken, so the record is
         // dropped and the 400 coins go out in a new report.
         s.SetInt("VelmarWinningAmountKey", 400);
         s.SetString(kReportKey, "sent|x|-3|BronzeOne");
       },
       10000, 400, "damaged"},
      {"report above the waiting coins",
       [](engine::KeyValueStore& s) {
         // The report claims 250 of only 100 waiting coins. The waiting amount is raised to 250,
         // so that confirming the report brings it to zero and not below.
         s.SetInt("VelmarWinningAmountKey", 100);
         s.SetString(kReportKey, "sent|7-abc|250|BronzeOne");
       },
       10000, 250, "raised to 250"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    // The values are seeded before Boot() because the game reads and repairs them as it starts.
    c.seed(Store());
    Boot(false);
    EXPECT_EQ(Coins().GetCurrentBalance(), c.balance);
    EXPECT_EQ(Store().GetInt("CoinKey"), c.balance);
    // An absent key counts as 0 here, which fits the rows whose waiting amount is discarded.
    EXPECT_EQ(Waiting().value_or(0), c.waiting);
    EXPECT_TRUE(Run().engine.log.Mentions(c.logged));
    // What survived is reported, once.
    Run().SetOnline(true);
    Run().backend->AnonymousLogin();
    Run().Advance(2);
    EXPECT_EQ(Total("BronzeOne"), c.waiting);
    EXPECT_FALSE(Waiting());
  }
}

TEST_F(CoinSystemTest, AConfirmationInterruptedByARestartIsCompletedNotRepeated) {
  // The state between the confirmation's two writes: the report marked confirmed
  // with 50 coins left, the waiting amount not yet lowered.
  Store().SetInt("VelmarWinningAmountKey", 350);
  // Of the 350 waiting coins, 300 are confirmed and 50 remain, the last field of the record. The
  // start must finish the subtraction and not send the 300 again.
  Store().SetString(kReportKey, "confirmed|1-abc|300|BronzeOne|50");
  Boot();
  Run().Advance(2);
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_EQ(Reports()[0].amount, 50);
  // This server has never seen the 300, so a total of 350 would reveal that they were sent a
  // second time.
  EXPECT_EQ(Total("BronzeOne"), 50);
  EXPECT_FALSE(Waiting());
  EXPECT_FALSE(Store().HasKey(kReportKey));
}

TEST_F(CoinSystemTest, EveryWonCoinIsReportedExactlyOnceThroughAnyMixOfEvents) {
  // A fixed seed gives the same sequence of events on every run, so a failure can be repeated.
  engine::Random dice(99);
  const ScriptedBackendClient::Answer answers[] = {Answer::Succeed, Answer::Fail, Answer::TimeOut};
  // Each run answers reports one way, with a delay that wins and restarts can fall into.
  const auto boot = [&] {
    // The upper bound of Range is exclusive, as indexing the three answers below requires, so
    // about two starts in three are online.
    Boot(dice.Range(0, 3) > 0);
    Run().client->SetScript(BackendOperation::ExecuteFunction, {answers[dice.Range(0, 3)], 0.5});
  };
  boot();
  // Counts the coins independently of the game, as the figure the server must reach in the end.
  std::int64_t won = 0;
  for (int step = 0; step < 400; ++step) {
    // Six equally likely values: two of them win coins, and the others change the network, log in,
    // restart or let time pass.
    switch (dice.Range(0, 6)) {
      case 0:
      case 1: {
        // Amounts run from 100 to 900.
        const int amount = 100 * dice.Range(1, 10);
        Win(amount);
        won += amount;
        break;
      }
      case 2:
        Run().SetOnline(dice.Range(0, 3) > 0);
        break;
      case 3:
        Run().backend->AnonymousLogin();
        break;
      case 4:
        // A restart may fall between a report and its answer, and it also draws a new kind of
        // answer for the next run.
        boot();
        break;
      default:
        // Steps of 0, 0.3 or 0.6 s lie on both sides of the 0.5 s answer delay, so events fall
        // before as well as after an answer.
        Run().Advance(dice.Range(0, 3) * 0.3);
        break;
    }
  }
  // The fixture's Boot(), not the local one: online and without a script, so reports now succeed.
  Boot();
  // Each login gives a pending report another chance. The limit of ten keeps the test from looping
  // for ever if coins never clear.
  for (int i = 0; i < 10 && Waiting(); ++i) {
    Run().backend->AnonymousLogin();
    Run().Advance(2);
  }
  EXPECT_FALSE(Waiting());
  // No trophies are added in this test, so the league never changes and every coin belongs to this
  // one statistic.
  EXPECT_EQ(Total("BronzeOne"), won);
  EXPECT_GT(server_->RepeatedReportCount(), 0) << "the mix should include reports repeated after a time-out";
}

}  // namespace
}  // namespace Common::testing
