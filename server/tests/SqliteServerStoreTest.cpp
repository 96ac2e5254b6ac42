/*
 * Runs the SQLite store on real files in a scratch folder and checks it from two sides: through
 * the store's own calls and through a plain SQLite handle on the same file. A test takes a fresh
 * path, then fills the file by SQL before the store opens it, reopens it afterwards, or reads it
 * while the store is running. Several tests put writer threads, an outside lock or a long reader
 * in the way and check that no write is lost or counted twice. At the end the shared contract
 * tests are run on empty stores made here.
 */
#include "server/SqliteServerStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/SqliteConnection.h"
#include "server/SqliteSchema.h"
#include "server/tests/NumberedText.h"
#include "server/tests/StoreContractTest.h"

namespace server {
namespace {

namespace fs = std::filesystem;

// A folder of store files made for this test run, removed at its end.
class ScratchFolder {
 public:
  // mkdtemp replaces the six X's in the string it is given with a unique ending, so it needs a
  // writable buffer, and the finished name is read back from the same string.
  ScratchFolder() {
    std::string pattern = (fs::temp_directory_path() / "sqlite-store-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder");
    folder_ = pattern;
  }
  // The error_code form is used because an exception leaving a destructor would end the process; a
  // folder that cannot be removed is simply left.
  ~ScratchFolder() {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  // A path in the folder no earlier call gave.
  std::string NewPath() { return (folder_ / ("store-" + std::to_string(next_++) + ".db")).string(); }

 private:
  fs::path folder_;
  // Atomic, so that calls from several threads still get different numbers: store-0.db, store-1.db
  // and so on.
  std::atomic<int> next_{0};
};

// One folder for the whole run, made at the first call. As a static local it is destroyed at
// normal exit, which is when the files are deleted.
ScratchFolder& Scratch() {
  static ScratchFolder folder;
  return folder;
}

// A fresh path at each call, so no contract test sees rows of another.
std::unique_ptr<ServerStore> MakeEmptySqliteStore() { return std::make_unique<SqliteServerStore>(Scratch().NewPath()); }

#if !defined(__EMSCRIPTEN__)
// The store as a build without threads runs it, on its rollback journal.
std::unique_ptr<ServerStore> MakeEmptyStoreRunInTheCaller() {
  // The log comes before the runner among the arguments, so an empty one is passed to reach it.
  return std::make_unique<SqliteServerStore>(Scratch().NewPath(), StoreLog{}, StoreRunner::Caller);
}
#endif


// The store file opened beside the store, as an operator's tool would.
class RawFile {
 public:
  explicit RawFile(const std::string& path) {
    // Opening creates the file if it is missing, which some tests use to make a foreign database.
    // SQLite normally gives a handle even when opening fails, so the message can be read from it.
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) ADD_FAILURE() << sqlite3_errmsg(db_);
    // Waits up to five seconds for a lock the store holds, where SQLite would otherwise report a
    // busy database at once.
    sqlite3_busy_timeout(db_, 5000);
  }
  // SQLite refuses to close a handle with unfinished statements, so Rows finalizes its statement
  // before it returns.
  ~RawFile() { sqlite3_close(db_); }
  // The object owns the handle; a copy would close it a second time.
  RawFile(const RawFile&) = delete;
  RawFile& operator=(const RawFile&) = delete;

  // Runs several statements separated by semicolons and stops at the first that fails. A failure
  // is recorded in the test without throwing, so the lines after the call still run.
  void Execute(const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK)
      ADD_FAILURE() << sql << ": " << (message ? message : "");
    // SQLite allocated the message, so SQLite must free it; a null pointer is harmless here.
    sqlite3_free(message);
  }
  // The rows of the query, each row's columns joined by '|'.
  std::vector<std::string> Rows(const std::string& sql) {
    std::vector<std::string> rows;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
      ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
      return rows;
    }
    while (sqlite3_step(statement) == SQLITE_ROW) {
      std::string row;
      for (int i = 0; i < sqlite3_column_count(statement); ++i) {
        if (i) row += '|';
        // The text belongs to the statement and lasts only until the next step, so it is copied
        // into the row. A null pointer is SQL's NULL and is written as the word.
        const unsigned char* text = sqlite3_column_text(statement, i);
        row += text ? reinterpret_cast<const char*>(text) : "NULL";
      }
      rows.push_back(row);
    }
    sqlite3_finalize(statement);
    return rows;
  }

 private:
  sqlite3* db_ = nullptr;
};

// The SQLite-only tests write to one board of their own.
StatisticAdd AddSilver(std::int64_t player, std::int64_t amount, const std::string& reportId) {
  // Report ids count per player, so different players may use the same id. The tests read these
  // adds back under the month 2026-12.
  return testing::Add(player, amount, reportId, "SilverOne");
}

// Writes one of each kind of record, closes the store and reads everything through a second one.
TEST(SqliteServerStoreTest, ReopeningTheFileKeepsEverything) {
  const std::string path = Scratch().NewPath();
  std::int64_t first = 0, second = 0;
  {
    // The store lives in a block of its own because its file must be released before another store
    // may open it.
    SqliteServerStore store(path);
    first = store.LoginDevice("device-1", true)->playerId;
    second = store.LoginDevice("device-2", true)->playerId;
    store.SaveSession("token-1", first, 50'000);
    store.SetDisplayName(first, "Lucky");
    store.SetContactEmail(first, "4|@players.callbreak.invalid");
    ASSERT_TRUE(store.AddToStatistic(AddSilver(first, 700, "r1")));
    ASSERT_EQ(store.AroundPlayer("SilverOne", "2026-12", first, 1).at(0).position, 0);
    ASSERT_EQ(store.AddEvents(first, {{"e1", "game_start", 1}}), 1);
  }
  SqliteServerStore store(path);
  // Asking without creation finds the device, and asking with it gives the old account with
  // created false, so the reopened store made no second account.
  EXPECT_EQ(store.LoginDevice("device-1", false)->playerId, first);
  EXPECT_FALSE(store.LoginDevice("device-1", true)->created);
  EXPECT_EQ(store.FindSession("token-1", 10'000), first);
  // The report was counted before the reopen, so it is refused and the value stays 700 instead of
  // becoming 1400.
  EXPECT_FALSE(store.AddToStatistic(AddSilver(first, 700, "r1")));

  const std::vector<BoardEntry> top = store.Top("SilverOne", "2026-12", 0, 10);
  ASSERT_EQ(top.size(), 1u);
  EXPECT_EQ(top[0].value, 700);
  EXPECT_EQ(top[0].displayName, std::optional<std::string>("Lucky"));
  EXPECT_EQ(top[0].contactEmails, std::vector<std::string>{"4|@players.callbreak.invalid"});

  // Reaching the same value after the reopen still comes after the earlier player.
  ASSERT_TRUE(store.AddToStatistic(AddSilver(second, 700, "r1")));
  // Equal values are ordered by who reached them first. The order counter therefore has to go on
  // from the highest one in the file; starting again would put the second player level with or
  // ahead of the first.
  EXPECT_EQ(testing::PlayersOf(store.Top("SilverOne", "2026-12", 0, 10)), (std::vector<std::int64_t>{first, second}));
  EXPECT_EQ(store.AroundPlayer("SilverOne", "2026-12", second, 1).at(0).position, 1);
}

// Tries files the store must not open and checks both the reason and the kind of the error. A file
// of a newer schema is Unavailable, not ForeignFile, because it does belong to this server and
// must stay where it is.
TEST(SqliteServerStoreTest, AFileThatIsNotThisStoreIsRefused) {
  struct Case {
    const char* name;
    std::function<void(const std::string& path)> make;
    const char* reasonPart;
    // Only a file that is not ours may be moved aside by whoever opens it.
    StoreError::Kind kind;
  };
  const Case cases[] = {
      {"folder missing", [](const std::string&) {}, "cannot open", StoreError::Kind::Unavailable},
      {"text file",
       [](const std::string& path) { std::ofstream(path) << "player,coins\n17,4500\nnot a database at all\n"; },
       "not a store of this server", StoreError::Kind::ForeignFile},
      {"another database", [](const std::string& path) { RawFile(path).Execute("CREATE TABLE notes (body TEXT)"); },
       "another database", StoreError::Kind::ForeignFile},
      {"another application",
       [](const std::string& path) { RawFile(path).Execute("PRAGMA application_id = 7; PRAGMA user_version = 1"); },
       "another database", StoreError::Kind::ForeignFile},
      {"newer schema",
       [](const std::string& path) {
         { SqliteServerStore made(path); }
         // The store that made the file is closed by the braces before this, so the version is
         // changed with nothing else holding the file.
         RawFile(path).Execute("PRAGMA user_version = " + std::to_string(SqliteSchemaVersion() + 1));
       },
       "newer than this server's", StoreError::Kind::Unavailable},
  };
  for (const Case& c : cases) {
    std::string path = Scratch().NewPath();
    // Uses the fresh path as a folder that does not exist; SQLite creates a missing file but not
    // the folders above it.
    if (std::string(c.name) == "folder missing") path = (fs::path(path) / "missing" / "store.db").string();
    c.make(path);
    try {
      SqliteServerStore store(path);
      ADD_FAILURE() << c.name << ": opened";
    } catch (const StoreError& error) {
      EXPECT_NE(std::string(error.what()).find(c.reasonPart), std::string::npos) << c.name << ": " << error.what();
      EXPECT_EQ(error.kind, c.kind) << c.name;
    }
  }
}

TEST(SqliteServerStoreTest, EventsAreStoredOncePerPlayerById) {
  const std::string path = Scratch().NewPath();
  SqliteServerStore store(path);
  // The result counts the events accepted, repeats included: the second call sends e2 again with
  // the new e3 and still answers 2. The table then holds e2 once, and player 2 has an e1 of their
  // own.
  ASSERT_EQ(store.AddEvents(1, {{"e1", "game_start", 1'000}, {"e2", "game_end", 2'000}}), 2);
  ASSERT_EQ(store.AddEvents(1, {{"e2", "game_end", 2'000}, {"e3", "shop_open", 3'000}}), 2);
  ASSERT_EQ(store.AddEvents(2, {{"e1", "game_start", 1'500}}), 1);
  // Read through a second handle, so only committed rows can appear.
  EXPECT_EQ(RawFile(path).Rows("SELECT player, event_id, name, time FROM analytics_events ORDER BY player, event_id"),
            (std::vector<std::string>{"1|e1|game_start|1000", "1|e2|game_end|2000", "1|e3|shop_open|3000",
                                      "2|e1|game_start|1500"}));
}

// Many writers at once: the native server. In a browser the store runs in its
// one caller, and under node these threads through SQLite's locks take minutes.
#if !defined(__EMSCRIPTEN__)
TEST(SqliteServerStoreTest, WritesWaitingTogetherShareOneCommitAndAFailingOneFailsAlone) {
  const std::string path = Scratch().NewPath();
  SqliteServerStore store(path);
  std::vector<std::int64_t> players;
  for (int i = 0; i < 8; ++i) players.push_back(store.LoginDevice("device-" + std::to_string(i), true)->playerId);
  // The logins above made commits too, so the count is taken here and subtracted at the end.
  const std::int64_t commitsBefore = store.CommittedBatches();

  // An outside writer holds the file, so the first batch waits and the others queue behind it.
  RawFile outside(path);
  // Takes the write lock at once, without waiting for a first write, so the store can commit
  // nothing until the COMMIT below.
  outside.Execute("BEGIN IMMEDIATE");
  std::atomic<int> started{0};
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  // The player is captured by value because the loop variable changes; the counters are shared by
  // reference and are atomic.
  for (const std::int64_t player : players) {
    threads.emplace_back([&, player] {
      ++started;
      // The amounts differ by player, so a value written to the wrong player would show on the
      // board.
      if (!store.AddToStatistic(AddSilver(player, 100 + player, "r"))) ++failures;
    });
  }
  std::atomic<bool> unknownFailed{false};
  threads.emplace_back([&] {
    ++started;
    try {
      // No account has this id, so the call must fail, and only in this thread: the eight adds
      // that may share its batch still have to succeed.
      store.SetDisplayName(999'999, "Nobody");
    } catch (const StoreError&) {
      unknownFailed = true;
    }
  });
  while (started.load() < static_cast<int>(threads.size())) std::this_thread::yield();
  // The counter goes up just before each call, so it does not show that the call has reached the
  // store. The pause gives the threads time to queue.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  outside.Execute("COMMIT");
  for (std::thread& thread : threads) thread.join();

  EXPECT_EQ(failures.load(), 0);
  EXPECT_TRUE(unknownFailed.load());
  // The failing job made the batch run again, job by job: each report still counts once.
  const std::vector<BoardEntry> board = store.Top("SilverOne", "2026-12", 0, 100);
  EXPECT_EQ(board.size(), players.size());
  for (const BoardEntry& entry : board) EXPECT_EQ(entry.value, 100 + entry.playerId) << entry.playerId;
  // The id was recorded when the batch ran again, so the same report is refused afterwards.
  EXPECT_FALSE(store.AddToStatistic(AddSilver(players.front(), 1, "r")));
  const std::int64_t commits = store.CommittedBatches() - commitsBefore;
  EXPECT_GE(commits, 1);
  // The limit is the number of calls, nine, with the failing one included.
  EXPECT_LT(commits, static_cast<std::int64_t>(threads.size()));
}
#endif

TEST(SqliteServerStoreTest, BoardsFilledBySqlBeforeTheStartAreRead) {
  // A benchmark or an operator fills a board straight into the file.
  const std::string path = Scratch().NewPath();
  { SqliteServerStore made(path); }
  // As 37 and 500 share no factor, each value from 0 to 499 falls to exactly two players, i and i
  // + 500. The reached order is i, so the lower number stands first.
  RawFile(path).Execute(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
      "INSERT INTO statistics (statistic, month, player, value, reached_order) "
      "SELECT 'GoldTwo', '2026-12', i, (i * 37) % 500, i FROM n");
  SqliteServerStore store(path);
  const std::vector<BoardEntry> top = store.Top("GoldTwo", "2026-12", 0, 1000);
  ASSERT_EQ(top.size(), 1000u);
  // Compares the first, a middle and the last place of the board with what AroundPlayer gives for
  // the same player.
  for (const BoardEntry& entry : {top[0], top[499], top[999]}) {
    const std::vector<BoardEntry> around = store.AroundPlayer("GoldTwo", "2026-12", entry.playerId, 1);
    ASSERT_EQ(around.size(), 1u);
    EXPECT_EQ(around[0].position, entry.position);
    EXPECT_EQ(around[0].value, entry.value);
    // The rows were written without accounts, so the players have no name, yet they must still be
    // listed.
    EXPECT_FALSE(around[0].displayName);
  }
  // The store's own adds come after the filled rows' reached orders.
  const std::int64_t player = 5'000;
  // The new player gets the top value in one add. Players 27 and 527 already hold it, as 27 * 37 =
  // 999 leaves 499, so the newcomer must land at position 2, counted from 0.
  ASSERT_TRUE(store.AddToStatistic({player, "GoldTwo", "2026-12", top[0].value, "r1"}));
  std::int64_t reachedEarlier = 0;
  for (const BoardEntry& entry : top) reachedEarlier += entry.value == top[0].value ? 1 : 0;
  ASSERT_GT(reachedEarlier, 1);
  EXPECT_EQ(store.AroundPlayer("GoldTwo", "2026-12", player, 1).at(0).position, reachedEarlier);
}

// Many writers at once: the native server. In a browser the store runs in its
// one caller, and under node these threads through SQLite's locks take minutes.
#if !defined(__EMSCRIPTEN__)
TEST(SqliteServerStoreTest, ABoardLoadedWhileWritesGoOnMissesNoneOfThem) {
  constexpr int kFilled = 20'000;
  const std::string path = Scratch().NewPath();
  { SqliteServerStore made(path); }
  // 7919 shares no factor with 30000, so the 20000 filled values are all different and the board
  // starts without ties.
  RawFile(path).Execute(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
      "INSERT INTO statistics (statistic, month, player, value, reached_order) "
      "SELECT 'SilverOne', '2026-12', i, (i * 7919) % 30000, i FROM n");
  SqliteServerStore store(path);
  std::atomic<bool> loaded{false};
  std::atomic<int> failures{0};
  std::vector<std::thread> writers;
  for (int t = 0; t < 4; ++t) {
    writers.emplace_back([&, t] {
      // Writes before, during and after the load.
      for (int i = 0; i < 300 || !loaded.load(); ++i) {
        // The players run from 1 to 20500, which is 500 past the filled ones, so some adds raise a
        // row and others create one. For example, thread 1 starts at 5004, and thread 0 reaches
        // the new player 20046 at step 95.
        const std::int64_t player = 1 + (t * 5'003 + i * 211) % (kFilled + 500);
        try {
          // The thread and step make every report id new, so a false result here is a write that
          // was not counted.
          if (!store.AddToStatistic(AddSilver(player, 1 + i % 40'000, testing::Numbered(testing::Numbered("w", t) + "-", i))))
            ++failures;
        } catch (const StoreError&) {
          ++failures;
        }
      }
    });
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // The first read of this board, made while the writers are already at work. The flag set after
  // it lets them stop once each has done at least 300 adds.
  store.AroundPlayer("SilverOne", "2026-12", 1, 1);
  loaded = true;
  for (std::thread& writer : writers) writer.join();
  EXPECT_EQ(failures.load(), 0);

  // The limit is above the 20500 possible players, so the whole board comes back.
  const std::vector<BoardEntry> board = store.Top("SilverOne", "2026-12", 0, kFilled + 1'000);
  ASSERT_GT(board.size(), static_cast<std::size_t>(kFilled));
  int wrong = 0;
  for (const BoardEntry& entry : board) {
    // Asks for each player's place by the other read. A write missed during the load would leave
    // the two with different values or positions.
    const BoardEntry own = store.AroundPlayer("SilverOne", "2026-12", entry.playerId, 1).at(0);
    if (own.position != entry.position || own.value != entry.value) ++wrong;
  }
  EXPECT_EQ(wrong, 0);
}
#endif

// Without threads of its own the store must leave nothing beside its file between commits. The
// test then passes the file to the threaded runner and back.
TEST(SqliteServerStoreTest, TheCallerRunnerKeepsARollbackJournalThatLeavesOneWholeFile) {
  const std::string path = Scratch().NewPath();
  std::int64_t player = 0;
  {
    SqliteServerStore store(path, StoreLog{}, StoreRunner::Caller);
    player = store.LoginDevice("device-1", true)->playerId;
    ASSERT_TRUE(store.AddToStatistic(AddSilver(player, 300, "r1")));
    // Write-ahead mode is recorded in the file itself, so a fresh handle that answers "delete"
    // shows that the store did not switch it on.
    EXPECT_EQ(RawFile(path).Rows("PRAGMA journal_mode"), std::vector<std::string>{"delete"});
    // Between commits the file is all there is: the browser copies it alone.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) EXPECT_FALSE(fs::exists(path + suffix)) << suffix;
    // One commit for the login and one for the add: with a single caller there is nothing to share
    // a batch with.
    EXPECT_EQ(store.CommittedBatches(), 2);
  }
#if !defined(__EMSCRIPTEN__)
  // A file of either runner opens with the other (a browser's file taken to a desktop, and back).
  {
    SqliteServerStore server(path);
    EXPECT_EQ(server.Top("SilverOne", "2026-12", 0, 10).at(0).value, 300);
    ASSERT_TRUE(server.AddToStatistic(AddSilver(player, 50, "r2")));
  }
  SqliteServerStore store(path, StoreLog{}, StoreRunner::Caller);
  // 300 from the first runner and 50 from the other. No write-ahead log may be left once this
  // runner has the file again.
  EXPECT_EQ(store.AroundPlayer("SilverOne", "2026-12", player, 1).at(0).value, 350);
  EXPECT_FALSE(fs::exists(path + "-wal"));
#endif
}

TEST(SqliteServerStoreTest, BoardReadsAreIndexRanges) {
  // The store's top query: a range of the place index, never a scan of the
  // table or a sort of the whole board.
  const std::string path = Scratch().NewPath();
  { SqliteServerStore made(path); }
  // The query is written out here, so a change to the store's own query has to be repeated by
  // hand. The inner select cuts the board to 30 rows before the join, which keeps the account
  // lookups to those rows.
  const std::vector<std::string> plan = RawFile(path).Rows(
      "EXPLAIN QUERY PLAN SELECT s.player, s.value, a.display_name, a.contact_email FROM "
      "(SELECT player, value, reached_order FROM statistics WHERE statistic = 'BronzeOne' AND month = '2026-12' "
      "ORDER BY value DESC, reached_order, player LIMIT 30 OFFSET 0) AS s "
      "LEFT JOIN accounts AS a ON a.id = s.player ORDER BY s.value DESC, s.reached_order, s.player");
  std::string joined;
  for (const std::string& row : plan) joined += row + "\n";
  // A covering index holds all the columns the inner select needs, so the table is not read. The
  // wording is SQLite's own and may differ in another release of the library.
  EXPECT_NE(joined.find("SEARCH statistics USING COVERING INDEX statistics_by_place (statistic=? AND month=?)"),
            std::string::npos)
      << joined;
  EXPECT_NE(joined.find("SEARCH a USING INTEGER PRIMARY KEY"), std::string::npos) << joined;
}

// The lock is for server processes; a browser runs one copy of the game on its storage.
#if !defined(__EMSCRIPTEN__)
TEST(SqliteServerStoreTest, OneStoreAtATimeServesAFile) {
  const std::string path = Scratch().NewPath();
  std::int64_t player = 0;
  {
    SqliteServerStore first(path);
    player = first.LoginDevice("device-1", true)->playerId;
    try {
      // Both stores are in one process here, so the lock must also hold between two objects of the
      // same process.
      SqliteServerStore second(path);
      ADD_FAILURE() << "a second store opened the file";
    } catch (const StoreError& error) {
      EXPECT_NE(std::string(error.what()).find("one server process serves a SQLite store at a time"), std::string::npos)
          << error.what();
    }
    // The first is untouched by the refusal.
    ASSERT_TRUE(first.AddToStatistic(AddSilver(player, 5, "r1")));
  }
  // The first store was destroyed at the end of its block, and that alone must free the file for
  // the next one.
  SqliteServerStore later(path);
  EXPECT_EQ(later.Top("SilverOne", "2026-12", 0, 1).at(0).value, 5);
}
#endif

TEST(SqliteServerStoreTest, AFileOfEachEarlierSchemaVersionIsBroughtToTheNewest) {
  // Stops below the newest version, which needs no upgrade.
  for (int version = 1; version < SqliteSchemaVersion(); ++version) {
    SCOPED_TRACE("schema version " + std::to_string(version));
    const std::string path = Scratch().NewPath();
    {
      RawFile file(path);
      // A file of version 2 is built by running steps 0 and 1, the same steps the store uses, so
      // released steps cannot be changed without changing what this test starts from.
      for (int step = 0; step < version; ++step) file.Execute(SqliteSchemaSteps()[static_cast<std::size_t>(step)]);
      // The store tells its own files by this application id; with another one it would refuse the
      // file as another database before any upgrade.
      file.Execute("PRAGMA application_id = 1128428337; PRAGMA user_version = " + std::to_string(version));
      file.Execute("INSERT INTO accounts (id, device_hash, display_name, created) VALUES (7, x'aa', 'Old', 1)");
      // This insert and the next name no columns, so they need the tables to have exactly three
      // and five columns at each earlier version.
      file.Execute("INSERT INTO sessions VALUES (x'bb', 7, 90000)");
      file.Execute("INSERT INTO statistics VALUES ('SilverOne', '2026-12', 7, 40, 3)");
    }
    std::vector<std::string> lines;
    {
      // The lines are declared outside the block, so they outlive the store that writes to them.
      SqliteServerStore store(path, [&](const std::string& line) { lines.push_back(line); });
      // The one byte 0xaa is the same value as the blob x'aa' inserted above, so the old account
      // is found.
      EXPECT_EQ(store.LoginDevice("\xaa", false)->playerId, 7);
      EXPECT_EQ(store.FindSession("\xbb", 1000), std::optional<std::int64_t>(7));
      EXPECT_EQ(store.AroundPlayer("SilverOne", "2026-12", 7, 1).at(0).value, 40);
      ASSERT_TRUE(store.AddToStatistic(AddSilver(7, 2, "r1")));
    }
    EXPECT_EQ(RawFile(path).Rows("PRAGMA user_version"), std::vector<std::string>{std::to_string(SqliteSchemaVersion())});
    EXPECT_EQ(RawFile(path).Rows("SELECT count(*) FROM sqlite_schema WHERE name = 'sessions_by_player'"),
              std::vector<std::string>{"1"});
    EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                           [](const std::string& line) { return line.find("from schema version") != std::string::npos; }),
              lines.end());
  }
}

TEST(SqliteServerStoreTest, ASessionDeletedBesideTheStoreStopsWorkingWithinSeconds) {
  const std::string path = Scratch().NewPath();
  SqliteServerStore store(path);
  const std::int64_t player = store.LoginDevice("device-1", true)->playerId;
  store.SaveSession("token", player, 1'000'000);
  // This read lets the store remember the session, which is what makes the later check worth
  // having.
  ASSERT_EQ(store.FindSession("token", 1'000), player);
  // An operator's command, run beside the server.
  EXPECT_EQ(SqliteServerStore::RevokeSessionsOf(path, player), 1);
  // The clock is an argument, so nothing has to wait: 4001 is 3001 ms after the last read. The
  // session itself would have lasted until 1000000, so only the deletion can end it.
  EXPECT_EQ(store.FindSession("token", 4'001), std::nullopt) << "three seconds after it was read";
}

#if !defined(__EMSCRIPTEN__)
TEST(SqliteServerStoreTest, TheWriteAheadLogStaysWithinItsBoundUnderAWriteLoadWithReadersInTheWay) {
  const std::string path = Scratch().NewPath();
  // Small limits, so that a short load already reaches the checkpoints and the bound.
  WalLimits limits;
  limits.checkpointFrames = 50;
  limits.checkpointPause = std::chrono::milliseconds(10);
  limits.boundFrames = 300;
  limits.keptBytes = 64 * 1024;
  limits.idleAfter = std::chrono::milliseconds(200);
  // The store may log from its own threads while the test reads the lines, so both sides take this
  // mutex.
  std::mutex linesMutex;
  std::vector<std::string> lines;
  SqliteServerStore store(
      path,
      [&](const std::string& line) {
        std::lock_guard lock(linesMutex);
        lines.push_back(line);
      },
      StoreRunner::OwnThreads, limits);
  std::vector<std::int64_t> players;
  for (int i = 0; i < 64; ++i) players.push_back(store.LoginDevice(testing::Numbered("device-", i), true)->playerId);

  std::atomic<bool> writing = true;
  std::atomic<std::uintmax_t> largest = 0;
  // A reader that keeps snapshots open, so the passive checkpoints cannot copy everything.
  std::thread reader([&] {
    RawFile file(path);
    while (writing) {
      file.Execute("BEGIN");
      // BEGIN alone takes no snapshot in SQLite; the first read does. This count is what pins the
      // log until the COMMIT.
      file.Rows("SELECT count(*) FROM statistics");
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      file.Execute("COMMIT");
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  });
  std::thread sampler([&] {
    while (writing) {
      std::error_code missing;
      // The log may not exist at the moment of the sample, so the form that does not throw is
      // used.
      const std::uintmax_t size = fs::file_size(path + "-wal", missing);
      // Only this thread writes largest, so comparing first and storing afterwards loses nothing.
      if (!missing && size > largest) largest = size;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });
  std::vector<std::thread> writers;
  for (int t = 0; t < 16; ++t) {
    writers.emplace_back([&, t] {
      // 16 writers with 150 adds of 1 each give the total of 2400 checked below. The ids carry
      // thread and step, so no add is taken for a repeat.
      for (int i = 0; i < 150; ++i)
        store.AddToStatistic(AddSilver(players[static_cast<std::size_t>((t * 150 + i) % 64)], 1, testing::Numbered("t", t) + testing::Numbered("-", i)));
    });
  }
  for (std::thread& writer : writers) writer.join();
  // Cleared only after the writers are done, so the reader and the sampler cover the whole load.
  // The reader must then be joined, as an open snapshot would keep the log from being cut back.
  writing = false;
  reader.join();
  sampler.join();

  // The bound, a batch's frames over it (16 writers' pages), and the log's header.
  const std::uintmax_t frameBytes = 4096 + 24;
  EXPECT_LE(largest.load(), (limits.boundFrames + 200) * frameBytes + 32) << "bytes of the log at its largest";
  EXPECT_GT(largest.load(), limits.checkpointFrames * frameBytes) << "the load reached the checkpoints";
  std::int64_t total = 0;
  for (const BoardEntry& entry : store.Top("SilverOne", "2026-12", 0, 100)) total += entry.value;
  EXPECT_EQ(total, 16 * 150);
  {
    // The store is still open and may log at any time, so the lines are read under the lock.
    std::lock_guard lock(linesMutex);
    EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                           [](const std::string& line) { return line.find("a checkpoint cannot proceed") != std::string::npos; }),
              lines.end())
        << "a checkpoint the reader held back is told";
  }
  // Once the writes stop, the log is copied and cut back.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Ends as soon as the log is empty; the deadline keeps a log that never shrinks from hanging the
  // test.
  while (fs::file_size(path + "-wal") > 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(fs::file_size(path + "-wal"), 0u);
}
#endif

}  // namespace

namespace testing {
// Named by the store kind: a maker prints as its bytes, which differ run to run.
// Where the default runner is the caller (a browser build), the second kind would repeat the first.
#if defined(__EMSCRIPTEN__)
INSTANTIATE_TEST_SUITE_P(Sqlite, StoreContractTest, ::testing::Values(StoreMaker(&MakeEmptySqliteStore)),
                         [](const auto&) { return std::string("Store"); });
#else
// The names follow the order of the makers: index 0 is the default runner and any other index is
// the caller. A third maker would need a name of its own, since GoogleTest wants them unique.
INSTANTIATE_TEST_SUITE_P(Sqlite, StoreContractTest,
                         ::testing::Values(StoreMaker(&MakeEmptySqliteStore), StoreMaker(&MakeEmptyStoreRunInTheCaller)),
                         [](const auto& kind) { return std::string(kind.index == 0 ? "Store" : "StoreRunInTheCaller"); });
#endif
}  // namespace testing
}  // namespace server
