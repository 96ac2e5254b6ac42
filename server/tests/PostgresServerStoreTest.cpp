// The PostgreSQL store as several server processes use it: two store objects
// on one database (as two processes would) racing on logins, adds and the
// schema, ranks kept current across them, lost connections, refused logins
// and values that must travel as parameters. Runs against the database named
// by CALLBREAK_TEST_POSTGRES and skips itself when that is not set.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <limits>
#include <random>
#include <thread>

#include "server/ApiConfig.h"
#include "server/PostgresSchema.h"
#include "server/PostgresServerStore.h"
#include "server/tests/NumberedText.h"
#include "server/tests/PostgresTestDatabase.h"
#include "server/tests/StoreContractTest.h"

namespace server::testing {
namespace {

// A store on a schema of its own, which goes with it.
class StoreOnOwnSchema final : public ServerStore {
 public:
  // Url() dereferences the database's optional address, so it may be called only after Available()
  // has said yes. Without a named test database the store stays null and construction still
  // succeeds.
  StoreOnOwnSchema() : database_(std::make_unique<PostgresTestDatabase>()) {
    if (database_->Available()) store_ = std::make_unique<PostgresServerStore>(database_->Url());
  }
  bool Available() const { return store_ != nullptr; }

  // This and the overrides below pass straight through to the real store and dereference it
  // unchecked, so a caller has to ask Available() before using any of them.
  std::optional<LoginOutcome> LoginDevice(std::string_view deviceHash, bool create) override {
    return store_->LoginDevice(deviceHash, create);
  }
  void SaveSession(std::string_view tokenHash, std::int64_t playerId, std::int64_t expires) override {
    store_->SaveSession(tokenHash, playerId, expires);
  }
  std::optional<std::int64_t> FindSession(std::string_view tokenHash, std::int64_t now) override {
    return store_->FindSession(tokenHash, now);
  }
  void DeleteSession(std::string_view tokenHash) override { store_->DeleteSession(tokenHash); }
  std::int64_t DeleteExpiredSessions(std::int64_t now) override { return store_->DeleteExpiredSessions(now); }
  std::unique_ptr<RequestLimiter> MakeSharedLimiter(const std::array<RateLimit, kRequestKindCount>& limits) override {
    return store_->MakeSharedLimiter(limits);
  }
  void SetDisplayName(std::int64_t playerId, std::string_view displayName) override {
    store_->SetDisplayName(playerId, displayName);
  }
  void SetContactEmail(std::int64_t playerId, std::string_view email) override {
    store_->SetContactEmail(playerId, email);
  }
  bool AddToStatistic(const StatisticAdd& add) override { return store_->AddToStatistic(add); }
  std::vector<BoardEntry> Top(std::string_view statistic, std::string_view month, std::int64_t start,
                              std::int64_t max) override {
    return store_->Top(statistic, month, start, max);
  }
  std::vector<BoardEntry> AroundPlayer(std::string_view statistic, std::string_view month, std::int64_t playerId,
                                       std::int64_t max) override {
    return store_->AroundPlayer(statistic, month, playerId, max);
  }
  std::int64_t AddEvents(std::int64_t playerId, const std::vector<AnalyticsEvent>& events) override {
    return store_->AddEvents(playerId, events);
  }

 private:
  // Made first and dropped last: the store's connections end before the schema goes.
  std::unique_ptr<PostgresTestDatabase> database_;
  std::unique_ptr<PostgresServerStore> store_;
};

// Each call builds a new database object and so a new schema name, which keeps rows of one
// contract test out of the next. Null tells the caller that there is no database to test on.
std::unique_ptr<ServerStore> MakeEmptyPostgresStore() {
  auto store = std::make_unique<StoreOnOwnSchema>();
  if (!store->Available()) return nullptr;
  return store;
}

class PostgresServerStoreTest : public ::testing::Test {
 protected:
  // A skip in SetUp keeps the test body from running. The bodies rely on that, because Url() and
  // Admin() dereference members that stay unset without a test database.
  void SetUp() override {
    if (!database.Available()) GTEST_SKIP() << "CALLBREAK_TEST_POSTGRES is not set";
  }
  // Stores made here all use the fixture's one schema, so two of them share nothing but the
  // tables, as two processes would.
  std::unique_ptr<PostgresServerStore> MakeStore(int readConnections = 4, int writeLanes = 1) {
    return std::make_unique<PostgresServerStore>(database.Url(), readConnections, writeLanes);
  }
  static StatisticAdd Add(std::int64_t player, std::int64_t amount, const std::string& reportId,
                          const std::string& month = kMonth) {
    // The qualifier is needed: inside this class a plain Add would find this member itself and not
    // the namespace's function, which takes the statistic as well.
    return testing::Add(player, amount, reportId, "GoldOne", month);
  }
  // Runs body(thread) on count threads at once.
  template <typename Body>
  static void OnThreads(int count, Body body) {
    std::vector<std::thread> threads;
    // The threads hold body by reference, which stays valid because all are joined before this
    // returns. An exception leaving body would end the whole process, so a body that expects one
    // has to catch it itself.
    for (int thread = 0; thread < count; ++thread) threads.emplace_back([&body, thread] { body(thread); });
    for (std::thread& thread : threads) thread.join();
  }
  // Ends every connection of this test's stores, as a database restart would.
  void CutConnections() {
    // The stores' connections carry the schema name as application name through Url(). The admin
    // connection is opened on the plain URL without it, so it doesn't end itself here.
    database.Admin().Execute(
        ("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE application_name = '" + database.Schema() + "'")
            .c_str());
  }

  // Each test gets a new fixture and thus a schema of its own. Stores are locals of the test body,
  // so they are gone before this member's destructor drops the schema.
  PostgresTestDatabase database;
};

TEST_F(PostgresServerStoreTest, TwoProcessesStartingAtOnceBothMakeTheSchema) {
  std::unique_ptr<PostgresServerStore> stores[2];
  // Each thread fills its own array slot, so no lock is needed. Both constructors find an empty
  // schema and race to create the tables.
  OnThreads(2, [&](int thread) { stores[thread] = MakeStore(); });
  const auto made = stores[0]->LoginDevice("device-a", true);
  // With create false this login can only find an account, so a match proves that both stores
  // ended up on the same tables.
  const auto found = stores[1]->LoginDevice("device-a", false);
  ASSERT_TRUE(made && found);
  EXPECT_TRUE(made->created);
  EXPECT_EQ(found->playerId, made->playerId);
  EXPECT_FALSE(found->created);
}

TEST_F(PostgresServerStoreTest, ConcurrentLoginsOfOneDeviceFromTwoStoresMakeOneAccount) {
  auto a = MakeStore();
  auto b = MakeStore(4, 3);
  constexpr int kDevices = 20;
  constexpr int kThreads = 16;
  // One slot for each pair of device and thread, at device * 16 + thread: device 2 on thread 5
  // writes slot 37. Sizing the vector first lets the threads write distinct elements without a
  // lock.
  std::vector<LoginOutcome> outcomes(kDevices * kThreads);
  OnThreads(kThreads, [&](int thread) {
    // Odd threads use a and even threads b, so each device is contested inside one store as well
    // as between the two.
    PostgresServerStore& store = thread % 2 ? *a : *b;
    for (int device = 0; device < kDevices; ++device)
      outcomes[device * kThreads + thread] = *store.LoginDevice(Numbered("device-", device), true);
  });
  for (int device = 0; device < kDevices; ++device) {
    int created = 0;
    for (int thread = 0; thread < kThreads; ++thread) {
      const LoginOutcome& outcome = outcomes[device * kThreads + thread];
      // The flag counts as 0 or 1, so the sum says how many of the 16 logins claim to have made
      // the account. Exactly one may, while all must return the same player as thread 0.
      created += outcome.created;
      EXPECT_EQ(outcome.playerId, outcomes[device * kThreads].playerId) << "device " << device;
    }
    EXPECT_EQ(created, 1) << "device " << device;
  }
}

TEST_F(PostgresServerStoreTest, AddsFromTwoStoresTotalExactlyAndEachReportAppliesOnce) {
  // One store writes through several lanes, as a busier process would.
  auto a = MakeStore();
  auto b = MakeStore(4, 3);
  constexpr int kPlayers = 4;
  constexpr int kReports = 160;
  constexpr int kThreads = 16;
  std::atomic<int> applied{0};
  // Every report is sent through both stores at once; rows of a few players are shared by all threads.
  OnThreads(kThreads, [&](int thread) {
    PostgresServerStore& store = thread % 2 ? *a : *b;
    // Threads 2k and 2k+1 both start at report k and step by 8, so each report goes once to each
    // store. Report 10, for example, is sent by threads 4 and 5. That makes 320 calls, of which
    // 160 may return true.
    for (int report = thread / 2; report < kReports; report += kThreads / 2)
      applied += store.AddToStatistic(Add(1 + report % kPlayers, report + 1, Numbered("report-", report)));
  });
  EXPECT_EQ(applied.load(), kReports);
  std::int64_t expected[kPlayers + 1] = {};
  // The expected totals are indexed by player id, leaving slot 0 unused. Player 1 gets reports 0,
  // 4, ... 156 with amounts 1, 5, ... 157, which is 3160 in all.
  for (int report = 0; report < kReports; ++report) expected[1 + report % kPlayers] += report + 1;
  // The limit of 10 is above the four players, so a stray extra row would show up in the size
  // check.
  const std::vector<BoardEntry> board = a->Top("GoldOne", kMonth, 0, 10);
  ASSERT_EQ(board.size(), static_cast<std::size_t>(kPlayers));
  for (const BoardEntry& entry : board) EXPECT_EQ(entry.value, expected[entry.playerId]) << entry.playerId;
}

TEST_F(PostgresServerStoreTest, AroundPlayerSeesTheOtherStoresWritesAtOnce) {
  auto a = MakeStore();
  auto b = MakeStore();
  // The board is loaded (empty) before the other store writes.
  const std::vector<BoardEntry> before = a->AroundPlayer("GoldOne", kMonth, 2, 3);
  // A player without a row still gets an entry of their own, at position 0 with value 0 on an
  // empty board.
  ASSERT_EQ(before.size(), 1u);
  EXPECT_EQ(before[0].position, 0);
  EXPECT_EQ(before[0].value, 0);

  ASSERT_TRUE(b->AddToStatistic(Add(1, 300, "r1")));
  ASSERT_TRUE(b->AddToStatistic(Add(2, 200, "r2")));
  ASSERT_TRUE(b->AddToStatistic(Add(3, 100, "r3")));
  std::vector<BoardEntry> around = a->AroundPlayer("GoldOne", kMonth, 2, 3);
  // The entries start at the asked player and run down the board. Player 1 with 300 stands above
  // and is left out, and nobody follows player 3, so two come back although three were allowed.
  ASSERT_EQ(around.size(), 2u);
  EXPECT_EQ(around[0].playerId, 2);
  EXPECT_EQ(around[0].position, 1);
  EXPECT_EQ(around[0].value, 200);
  EXPECT_EQ(around[1].playerId, 3);
  EXPECT_EQ(around[1].position, 2);

  // Player 3 passes both; the other store's index follows.
  ASSERT_TRUE(b->AddToStatistic(Add(3, 250, "r4")));
  // 100 + 250 makes 350, which beats 300 and 200. A maximum of 1 returns just the asked player.
  around = a->AroundPlayer("GoldOne", kMonth, 3, 1);
  ASSERT_EQ(around.size(), 1u);
  EXPECT_EQ(around[0].position, 0);
  EXPECT_EQ(around[0].value, 350);
}

TEST_F(PostgresServerStoreTest, AWriterThatBeganEarlierButCommitsLaterIsNotMissed) {
  auto a = MakeStore();
  auto b = MakeStore();
  // This read loads the board into a before the slow writer begins, so the later reads depend on a
  // noticing changes and not on a first load.
  ASSERT_EQ(a->AroundPlayer("GoldOne", kMonth, 1, 1).at(0).position, 0);
  // A slow writer takes its transaction id first and commits last.
  PostgresConnection& slow = database.Admin();
  // PostgreSQL gives a transaction its id at its first write, so this one is older than the add
  // below yet commits after it. A reader that only remembered the highest id seen would step over
  // this row. The literal month has to equal kMonth, and the admin connection stays inside the
  // transaction until the COMMIT.
  slow.Execute(("BEGIN; INSERT INTO " + database.Schema() +
                ".statistics (statistic, month, player, value, reached_order) VALUES ('GoldOne', '2026-12', 50, 500, 0)")
                   .c_str());
  ASSERT_TRUE(b->AddToStatistic(Add(1, 100, "r1")));
  // The uncommitted 500 is invisible to other connections, so player 1 still leads with 100.
  std::vector<BoardEntry> own = a->AroundPlayer("GoldOne", kMonth, 1, 2);
  ASSERT_EQ(own.size(), 1u);
  EXPECT_EQ(own[0].position, 0);
  EXPECT_EQ(own[0].value, 100);

  slow.Execute("COMMIT");
  // After the commit 500 stands above 100, so player 1 moves to position 1 and player 50 takes
  // position 0. Player 1 is last, hence one entry although two were asked for.
  own = a->AroundPlayer("GoldOne", kMonth, 1, 2);
  ASSERT_EQ(own.size(), 1u);
  EXPECT_EQ(own[0].position, 1);
  EXPECT_EQ(a->AroundPlayer("GoldOne", kMonth, 50, 2).at(0).position, 0);
}

TEST_F(PostgresServerStoreTest, RanksAgreeWithTheBoardAfterConcurrentWritesOfBothStores) {
  auto a = MakeStore();
  auto b = MakeStore();
  constexpr int kPlayers = 40;
  ASSERT_TRUE(a->AddToStatistic(Add(1, 5, "first")));
  std::atomic<bool> writing{true};
  // What the reader gets is thrown away. It only makes a refresh its index in the middle of
  // writes, so that a change lost on the way shows in the comparison after the threads have ended.
  std::thread reader([&] {
    // Keeps polling the feed while the writes land, as requests would.
    while (writing) a->AroundPlayer("GoldOne", kMonth, 1 + std::rand() % kPlayers, 5);
  });
  OnThreads(8, [&](int thread) {
    PostgresServerStore& store = thread % 2 ? *a : *b;
    // Seeding with the thread number repeats the players and amounts in each run, though not the
    // order in which the threads interleave. Report ids such as "t3-17" are unique, so no add is
    // refused as a repeat.
    std::mt19937 random(static_cast<unsigned>(thread));
    for (int i = 0; i < 40; ++i)
      store.AddToStatistic(Add(1 + static_cast<std::int64_t>(random() % kPlayers), 1 + random() % 4,
                               Numbered("t", thread) + Numbered("-", i)));
  });
  // The flag has to fall before the join, or the reader would loop forever.
  writing = false;
  reader.join();
  // The limit of 100 exceeds the 40 players, so this is the whole board. It is read once the
  // writes are over and serves as the reference for both stores.
  const std::vector<BoardEntry> board = b->Top("GoldOne", kMonth, 0, 100);
  ASSERT_FALSE(board.empty());
  for (PostgresServerStore* store : {a.get(), b.get()}) {
    for (const BoardEntry& place : board) {
      const std::vector<BoardEntry> own = store->AroundPlayer("GoldOne", kMonth, place.playerId, 1);
      ASSERT_EQ(own.size(), 1u);
      EXPECT_EQ(own[0].position, place.position) << "player " << place.playerId;
      EXPECT_EQ(own[0].value, place.value) << "player " << place.playerId;
    }
  }
}

TEST_F(PostgresServerStoreTest, BoardsOfAnOldMonthAreReloadedWhenReadAgain) {
  auto a = MakeStore();
  auto b = MakeStore();
  ASSERT_TRUE(b->AddToStatistic(Add(1, 10, "old-1", "2026-01")));
  // Loads the January board into a, so there is something to let go when March is read.
  EXPECT_EQ(a->AroundPlayer("GoldOne", "2026-01", 1, 1).at(0).position, 0);
  // A board two months later lets the old one go from the index.
  EXPECT_EQ(a->AroundPlayer("GoldOne", "2026-03", 1, 1).at(0).value, 0);
  // Written while a no longer holds January, so a has to get both this row and the earlier one
  // from the database.
  ASSERT_TRUE(b->AddToStatistic(Add(2, 20, "old-2", "2026-01")));
  // Player 2 leads with 20 and player 1 follows with the 10 from before. An index that restarted
  // empty would miss player 1.
  const std::vector<BoardEntry> old = a->AroundPlayer("GoldOne", "2026-01", 2, 2);
  ASSERT_EQ(old.size(), 2u);
  EXPECT_EQ(old[0].position, 0);
  EXPECT_EQ(old[1].playerId, 1);
  EXPECT_EQ(old[1].position, 1);
}

TEST_F(PostgresServerStoreTest, AFailedWriteOfABatchChangesNothingAndSparesTheOthers) {
  auto store = MakeStore();
  // Five below the largest value: adding 10 overflows, while adding 5 lands exactly on the limit
  // and must still be accepted.
  const std::int64_t nearTheTop = std::numeric_limits<std::int64_t>::max() - 5;
  ASSERT_TRUE(store->AddToStatistic(Add(1, nearTheTop, "big")));
  std::atomic<int> failures{0};
  std::atomic<int> applied{0};
  OnThreads(8, [&](int thread) {
    try {
      // Thread 0's add would pass the largest value and fails; the rest share its batches.
      applied += store->AddToStatistic(Add(thread == 0 ? 1 : 2, thread == 0 ? 10 : 1, Numbered("t", thread)));
    } catch (const StatisticOverflow&) {
      // Caught inside the body, since an exception leaving a thread would end the process.
      ++failures;
    }
  });
  EXPECT_EQ(failures.load(), 1);
  EXPECT_EQ(applied.load(), 7);
  // Position 0 belongs to player 1's huge total, so the read starts at 1 to reach player 2, who
  // gets 1 from each of the seven other threads.
  EXPECT_EQ(store->Top("GoldOne", kMonth, 1, 1).at(0).value, 7);
  // The failed report was not recorded: it can still apply.
  EXPECT_TRUE(store->AddToStatistic(Add(1, 5, "t0")));
  EXPECT_EQ(store->Top("GoldOne", kMonth, 0, 1).at(0).value, std::numeric_limits<std::int64_t>::max());
}

TEST_F(PostgresServerStoreTest, ABatchOfAddsAppliesARepeatedReportOnceAndSumsEachPlayersOthers) {
  auto store = MakeStore();
  // The lock of player 9 held from outside stalls the first batch in the
  // database, so the adds sent meanwhile queue up and share the next one.
  database.Admin().Execute("SELECT pg_advisory_lock(1129, 9)");
  std::thread stalled([&] { EXPECT_TRUE(store->AddToStatistic(Add(9, 1, "stalled"))); });
  // Gives the stalled add time to reach the database and wait there before the others are sent.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  constexpr int kThreads = 12;
  std::atomic<int> applied[kThreads] = {};
  // The release needs a thread of its own, started first: OnThreads returns only when its adds are
  // done, and those wait behind the held lock. The 300 ms let all twelve queue up.
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    database.Admin().Execute("SELECT pg_advisory_unlock(1129, 9)");
  });
  // Threads 0-5 send two reports three times each (players 1 and 2); the others one report of their own.
  OnThreads(kThreads, [&](int thread) {
    const bool repeated = thread < 6;
    // Even threads add for player 1 and odd ones for player 2. Threads 0, 2 and 4 send "same-1",
    // threads 1, 3 and 5 send "same-2", and thread 6 sends "own-6" with amount 6.
    const std::int64_t player = 1 + thread % 2;
    const std::string report = repeated ? Numbered("same-", player) : Numbered("own-", thread);
    applied[thread] = store->AddToStatistic(Add(player, repeated ? 100 : thread, report));
  });
  release.join();
  stalled.join();
  // Indexed by player, with slot 0 unused. Which of the three senders gets the true is open, so
  // only their sum is checked.
  int appliedRepeats[3] = {};
  for (int thread = 0; thread < kThreads; ++thread) {
    if (thread < 6)
      appliedRepeats[1 + thread % 2] += applied[thread];
    else
      EXPECT_TRUE(applied[thread]) << "thread " << thread;
  }
  EXPECT_EQ(appliedRepeats[1], 1);
  EXPECT_EQ(appliedRepeats[2], 1);
  // Player 1: 100 + 6 + 8 + 10; player 2: 100 + 7 + 9 + 11.
  const std::vector<BoardEntry> board = store->Top("GoldOne", kMonth, 0, 3);
  ASSERT_EQ(board.size(), 3u);
  EXPECT_EQ(board[0].playerId, 2);
  EXPECT_EQ(board[0].value, 127);
  EXPECT_EQ(board[1].playerId, 1);
  EXPECT_EQ(board[1].value, 124);
  // The third place is player 9 with the 1 of the stalled add, which went through once the lock
  // was released.
  EXPECT_EQ(board[2].value, 1);
  // The repeats stay refused afterwards too.
  EXPECT_FALSE(store->AddToStatistic(Add(1, 100, "same-1")));
}

TEST_F(PostgresServerStoreTest, ALostConnectionFailsOneCallAndTheNextReconnects) {
  // A single read connection makes the outcome certain: the one that was cut is the one the next
  // read uses. With more, the second read could meet another dead connection and throw as well.
  auto store = MakeStore(1);
  const auto login = store->LoginDevice("device-a", true);
  ASSERT_TRUE(login);
  // Saved through another store, so this one has to read it from the database.
  MakeStore()->SaveSession("token-a", login->playerId, 2000);

  CutConnections();
  // The failure is reported to the caller and not retried within the call. The next call on that
  // connection opens it again.
  EXPECT_THROW(store->FindSession("token-a", 1000), StoreError);
  EXPECT_EQ(store->FindSession("token-a", 1000), login->playerId);
  // The reads above have already recovered, but the add still fails once, so the write side
  // notices its lost connection separately.
  EXPECT_THROW(store->AddToStatistic(Add(login->playerId, 5, "r1")), StoreError);
  // The same report id is accepted, so the failed call recorded nothing. The total of 5, not 10,
  // confirms that it added nothing either.
  EXPECT_TRUE(store->AddToStatistic(Add(login->playerId, 5, "r1")));
  EXPECT_EQ(store->Top("GoldOne", kMonth, 0, 1).at(0).value, 5);
}

TEST_F(PostgresServerStoreTest, DeepPagesOfTheBoardMatchTheOrderOfTheTable) {
  auto a = MakeStore();
  auto b = MakeStore();
  // Ties in value on purpose: the order of reaching decides them.
  database.Admin().Execute(("INSERT INTO " + database.Schema() +
                            ".statistics (statistic, month, player, value, reached_order) "
                            "SELECT 'GoldOne', '2026-12', g, g % 97, 3000 - g FROM generate_series(1, 1500) g")
                               .c_str());
  // Rows are inserted with value g % 97 and reached_order 3000 - g, so among equal values the
  // higher player id comes first: of those with 42, player 1497 leads. An ASSERT that fails in
  // here leaves only the lambda, not the test.
  const auto expectPagesAsTheTable = [&](PostgresServerStore& store) {
    // Read anew on each call, so the second comparison includes the adds made in between. Row r of
    // this result is board position 990 + r.
    const PostgresResult table =
        database.Admin().Execute(("SELECT player, value FROM " + database.Schema() +
                                  ".statistics ORDER BY value DESC, reached_order, player OFFSET 990 LIMIT 520")
                                     .c_str());
    // One page from SQL's reach into the index's, and one past the end.
    const std::vector<BoardEntry> page = store.Top("GoldOne", kMonth, 990, 100);
    const std::vector<BoardEntry> deep = store.Top("GoldOne", kMonth, 1090, 100);
    const std::vector<BoardEntry> last = store.Top("GoldOne", kMonth, 1450, 100);
    ASSERT_EQ(page.size(), 100u);
    ASSERT_EQ(deep.size(), 100u);
    // The board has 1500 players, so a page of 100 starting at 1450 holds 50, and one starting at
    // 1500 is empty.
    ASSERT_EQ(last.size(), 50u);
    EXPECT_TRUE(store.Top("GoldOne", kMonth, 1500, 100).empty());
    const auto expectRows = [&](const std::vector<BoardEntry>& entries, int firstRow) {
      for (std::size_t i = 0; i < entries.size(); ++i) {
        const int row = firstRow + static_cast<int>(i);
        EXPECT_EQ(entries[i].position, 990 + row);
        EXPECT_EQ(entries[i].playerId, table.Int64(row, 0)) << "position " << 990 + row;
        EXPECT_EQ(entries[i].value, table.Int64(row, 1)) << "position " << 990 + row;
      }
    };
    expectRows(page, 0);
    expectRows(deep, 100);
    // Position 1450 is row 460 of a result that starts at 990.
    expectRows(last, 460);
  };
  expectPagesAsTheTable(*a);
  // Another process's writes move players deep in the board.
  ASSERT_TRUE(b->AddToStatistic(Add(1400, 1, "up")));
  // Player 1400 rises from 42 to 43 and player 97 from 0 to 60, which also shifts the places of
  // the players they pass.
  ASSERT_TRUE(b->AddToStatistic(Add(97, 60, "far-up")));
  expectPagesAsTheTable(*a);
}

// The URL of the test database with another password.
std::string WithPassword(const std::string& url, const std::string& password) {
  const auto scheme = url.find("://");
  const auto at = url.find('@');
  if (scheme == std::string::npos || at == std::string::npos) return "";
  // The search starts behind "://" so that the scheme's own colon is not taken for the one before
  // the password.
  const auto colon = url.find(':', scheme + 3);
  const auto userEnd = colon < at ? colon : at;
  return url.substr(0, userEnd) + ":" + password + url.substr(at);
}

TEST_F(PostgresServerStoreTest, ARefusedConnectionNamesTheReasonButNeverThePassword) {
  const std::string secret = "wrong-secret-7c1f";
  const std::string wrong = WithPassword(database.Url(), secret);
  ASSERT_FALSE(wrong.empty()) << "the test URL has no user part";
  const std::string nobody = "postgresql://callbreak:" + secret + "@127.0.0.1:1/callbreak_test?connect_timeout=2";
  // Two kinds of failure are covered: a server that refuses the login, and a port where no server
  // is expected to answer. The timeout in the second URL bounds the wait.
  for (const std::string& url : {wrong, nobody}) {
    try {
      PostgresServerStore store(url);
      ADD_FAILURE() << "connected with a wrong password or port";
    } catch (const StoreError& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find("cannot connect to PostgreSQL"), std::string::npos) << message;
      // The driver's own error text may be part of the message, so the whole of it is searched for
      // the password.
      EXPECT_EQ(message.find(secret), std::string::npos) << message;
    }
  }
}

TEST_F(PostgresServerStoreTest, ValuesWithQuotesAndBracesTravelIntact) {
  auto store = MakeStore();
  // The quote would end a string literal if the value were pasted into the SQL. As a parameter it
  // is plain data, and the calls below still find the accounts table.
  const auto login = store->LoginDevice("device-'; DROP TABLE accounts; --", true);
  ASSERT_TRUE(login);
  store->SetDisplayName(login->playerId, "O'Brien \"Ace\" \\ {x}");
  ASSERT_TRUE(store->AddToStatistic(Add(login->playerId, 10, "r'1")));
  const std::vector<BoardEntry> board = store->Top("GoldOne", kMonth, 0, 1);
  ASSERT_EQ(board.size(), 1u);
  EXPECT_EQ(board[0].displayName, "O'Brien \"Ace\" \\ {x}");

  // Each id holds something with a meaning in PostgreSQL's array text form: quotes, backslash,
  // comma, braces and the bare word NULL, which unquoted would be read as a null element.
  const std::vector<AnalyticsEvent> events{
      {"a\"b", "quote", 1}, {"c\\d", "backslash", 2}, {"e,f", "comma", 3}, {"{g}", "braces", 4}, {"NULL", "null", 5}};
  EXPECT_EQ(store->AddEvents(login->playerId, events), 5);
  // The count covers the repeated event as well as the new one, so it is 2, while the table gains
  // just one row: six in all, not seven.
  EXPECT_EQ(store->AddEvents(login->playerId, {events[0], {"new", "fresh", 6}}), 2);
  // The times 1 to 6 follow the order of sending, so sorting by them lines up row i with
  // events[i].
  const PostgresResult stored = database.Admin().Execute(
      ("SELECT event_id, name, time_ms FROM " + database.Schema() + ".analytics_events ORDER BY time_ms").c_str());
  ASSERT_EQ(stored.Rows(), 6);
  for (int row = 0; row < 5; ++row) {
    EXPECT_EQ(stored.Text(row, 0), events[static_cast<std::size_t>(row)].id);
    EXPECT_EQ(stored.Text(row, 1), events[static_cast<std::size_t>(row)].name);
  }
}

TEST_F(PostgresServerStoreTest, ADatabaseOfEachEarlierSchemaVersionIsBroughtToTheNewest) {
  // Version 1 as this server's step made it, and as the server before the versions made it
  // (the same tables, no callbreak_schema).
  struct Case {
    const char* what;
    int version;
    bool versionTable;
  };
  const Case cases[] = {{"an empty database", 0, true}, {"version 1", 1, true}, {"version 1 from before versions", 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs an empty schema of its own, so the fixture's single one won't do.
    PostgresTestDatabase own;
    {
      PostgresConnection setup(own.Url());
      MigratePostgresSchema(setup, c.version);
      // Without this table the store has to recognise version 1 by the tables it finds.
      if (!c.versionTable) setup.Execute("DROP TABLE callbreak_schema");
      if (c.version >= 1) {
        // After C++ unescaping, PostgreSQL reads '\xaa' as one byte in hex form, the same byte
        // that the login below passes as "\xaa".
        setup.Execute("INSERT INTO accounts (id, device_hash, display_name) VALUES (7, '\\xaa', 'Old')");
        setup.Execute("INSERT INTO sessions VALUES ('\\xbb', 7, 90000)");
      }
    }
    PostgresServerStore store(own.Url());
    if (c.version >= 1) {
      // The old account and session must survive the upgrade: the login may not create one, and
      // the session, which expires at 90000, is looked up at 1000.
      EXPECT_EQ(store.LoginDevice("\xaa", false)->playerId, 7);
      EXPECT_EQ(store.FindSession("\xbb", 1000), std::optional<std::int64_t>(7));
    }
    const std::int64_t player = store.LoginDevice("device-new", true)->playerId;
    ASSERT_TRUE(store.AddToStatistic(Add(player, 3, "r1")));
    EXPECT_EQ(own.Admin()
                  .Execute(("SELECT version FROM " + own.Schema() + ".callbreak_schema").c_str())
                  .Text(0, 0),
              std::to_string(PostgresSchemaVersion()));
    // The limits' table came with the newest step.
    const auto limiter = store.MakeSharedLimiter(ApiConfig{}.limits);
    // Admit returns the seconds to wait when it refuses and nothing when it admits, so false here
    // means admitted.
    EXPECT_FALSE(limiter->Admit("7", RequestKind::Read, 1000));
  }
}

TEST_F(PostgresServerStoreTest, ADatabaseOfANewerSchemaIsRefusedAndLeftAlone) {
  { auto made = MakeStore(); }
  // One above the newest version this server knows, as a later server would leave it.
  database.Admin().Execute(("UPDATE " + database.Schema() + ".callbreak_schema SET version = version + 1").c_str());
  try {
    MakeStore();
    ADD_FAILURE() << "a newer schema was taken";
  } catch (const StoreError& error) {
    EXPECT_NE(std::string(error.what()).find("newer than this server's"), std::string::npos) << error.what();
  }
  // The raised number must still be there, so the refusal happens before the schema version is
  // written.
  EXPECT_EQ(database.Admin()
                .Execute(("SELECT version FROM " + database.Schema() + ".callbreak_schema").c_str())
                .Text(0, 0),
            std::to_string(PostgresSchemaVersion() + 1));
}

TEST_F(PostgresServerStoreTest, LimitsCountedInTheDatabaseHoldAcrossProcesses) {
  auto store = MakeStore();
  std::array<RateLimit, kRequestKindCount> limits = ApiConfig{}.limits;
  limits[static_cast<std::size_t>(RequestKind::StatisticUpdate)] = RateLimit{30, 120};
  // Two processes' limiters, eight request threads each, one account.
  const auto a = store->MakeSharedLimiter(limits);
  const auto b = store->MakeSharedLimiter(limits);
  std::atomic<int> admitted = 0;
  std::atomic<int> waitedAtMost = 0;
  OnThreads(16, [&](int thread) {
    RequestLimiter& limiter = thread % 2 == 0 ? *a : *b;
    for (int i = 0; i < 4; ++i) {
      // All 64 attempts pass the same time, so the window doesn't move and exactly 30 can be
      // admitted however the threads interleave.
      const std::optional<int> wait = limiter.Admit("42", RequestKind::StatisticUpdate, 1'000'000);
      if (!wait) ++admitted;
      else waitedAtMost = std::max(waitedAtMost.load(), *wait);
    }
  });
  EXPECT_EQ(admitted.load(), 30) << "of 64, over two processes";
  EXPECT_GE(waitedAtMost.load(), 120);
  EXPECT_LE(waitedAtMost.load(), 126) << "at most one slot of the window longer";
  // Another subject and another kind count apart.
  EXPECT_FALSE(a->Admit("43", RequestKind::StatisticUpdate, 1'000'000));
  EXPECT_FALSE(b->Admit("42", RequestKind::Read, 1'000'000));
  // Once the window has passed, the account may go on.
  EXPECT_TRUE(a->Admit("42", RequestKind::StatisticUpdate, 1'119'000));
  EXPECT_FALSE(b->Admit("42", RequestKind::StatisticUpdate, 1'127'000));

  // A busy subject's admissions taken a few at a time by each process: still never past the limit,
  // and short of it by no more than what the processes took and did not hand out.
  limits[static_cast<std::size_t>(RequestKind::Read)] = RateLimit{400, 60};
  const auto c = store->MakeSharedLimiter(limits);
  const auto d = store->MakeSharedLimiter(limits);
  std::atomic<int> reads = 0;
  // Each limiter gets 8 * 40 = 320 attempts, below the limit of 400. Only the sum of 640 exceeds
  // it, so limiters counting separately would admit them all.
  OnThreads(16, [&](int thread) {
    for (int i = 0; i < 40; ++i)
      if (!(thread % 2 == 0 ? *c : *d).Admit("7", RequestKind::Read, 2'000'000)) ++reads;
  });
  EXPECT_LE(reads.load(), 400);
  // Each of the two processes may end with up to 10 admissions taken but not handed out, so at
  // least 380 must succeed.
  EXPECT_GE(reads.load(), 400 - 2 * 10) << "10 at most in one ask, a fortieth of 400";
}

}  // namespace

// Named by the store kind: a maker prints as its bytes, which differ run to run.
INSTANTIATE_TEST_SUITE_P(Postgres, StoreContractTest, ::testing::Values(StoreMaker(&MakeEmptyPostgresStore)),
                         [](const auto&) { return std::string("Store"); });

}  // namespace server::testing
