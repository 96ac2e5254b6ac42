/*
 * Checks that a batch of writes is stored whole or not at all. BeginTransaction returns an object
 * that undoes the batch when it goes out of scope without a successful Commit(), so the cases use
 * inner blocks to end batches at a chosen point. A batch begun inside another joins it, and the
 * outer one decides. The first cases run on both kinds of store; the SQLite cases also read the
 * file through a second connection, force failures inside SQLite, or start a child process and
 * examine what it left on disk.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Log.h"
#include "engine/MemoryStore.h"
#include "engine/SqliteStore.h"
#include "engine/tests/ScratchDir.h"
#include "engine/tests/StoreKinds.h"

namespace engine {
namespace {

using scratch::ScratchDir;

using testing::MakeStore;

template <typename Store>
class StoreTransactionTest : public ::testing::Test {
 protected:
  // Both values are stored outside a batch, so 100 and 7 are what an undone batch must give back.
  void SetUp() override {
    store_ = MakeStore<Store>(dir_, log_);
    ASSERT_NE(store_, nullptr);
    store_->SetInt("coins", 100);
    store_->SetInt("trophies", 7);
  }

  // Coins and trophies as stored, with "gone" when a key is absent.
  std::pair<std::string, std::string> Progress() const {
    // Turning both values into text lets one comparison cover a number and an absent key, such as
    // {"400", "gone"}.
    const auto text = [this](const char* key) {
      const auto value = store_->GetInt(key);
      return value ? std::to_string(*value) : std::string("gone");
    };
    return {text("coins"), text("trophies")};
  }

  ScratchDir dir_;
  Log log_;
  std::unique_ptr<KeyValueStore> store_;
};

using StoreKinds = ::testing::Types<MemoryStore, SqliteStore>;
TYPED_TEST_SUITE(StoreTransactionTest, StoreKinds);

TYPED_TEST(StoreTransactionTest, ReadsInsideSeeTheBatchAndCommitKeepsAll) {
  KeyValueStore& store = *this->store_;
  {
    // The batch needs a name: an unnamed result would be destroyed at the end of this line, and
    // the writes below would each stand alone.
    auto batch = store.BeginTransaction();
    EXPECT_TRUE(store.InTransaction());
    store.SetInt("coins", 400);
    store.DeleteKey("trophies");
    store.SetString("name", "Asha");
    // Reads go through the same store and see the uncommitted values, including the deletion.
    EXPECT_EQ(store.GetInt("coins"), 400);
    EXPECT_FALSE(store.HasKey("trophies"));
    EXPECT_EQ(store.GetString("name"), "Asha");
    EXPECT_TRUE(batch.Commit());
  }
  EXPECT_FALSE(store.InTransaction());
  EXPECT_EQ(this->Progress(), std::make_pair(std::string("400"), std::string("gone")));
  EXPECT_EQ(store.GetString("name"), "Asha");
  // The messages about undone batches contain this word, so its absence shows that a good commit
  // logs none of them.
  EXPECT_FALSE(this->log_.Mentions("batch"));
}

// Each way a batch can end without reaching the disk leaves the values as they were.
TYPED_TEST(StoreTransactionTest, AnUncommittedBatchLeavesNothing) {
  struct Case {
    const char* name;
    bool innerCommits;
    bool outerCommits;
  };
  const Case cases[] = {
      {"outer left uncommitted", true, false},
      // A joined part cannot be undone alone: the whole batch goes.
      {"inner left uncommitted", false, true},
      {"both left uncommitted", false, false},
  };
  KeyValueStore& store = *this->store_;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Changed only when the outer commit is tried. The check after the block thus has force in the
    // middle case alone, where Commit() must return false because the inner part was undone.
    bool outerResult = true;
    {
      auto outer = store.BeginTransaction();
      store.SetInt("coins", 400);
      {
        auto inner = store.BeginTransaction();
        store.SetInt("trophies", 9);
        if (c.innerCommits) {
          // The inner commit reports success even in the first case, where the outer batch is then
          // dropped and the values are still 100 and 7.
          EXPECT_TRUE(inner.Commit());
        }
      }
      // Written after the inner part was undone: refused, not written on its own.
      store.SetInt("trophies", 11);
      if (c.outerCommits) outerResult = outer.Commit();
    }
    EXPECT_FALSE(outerResult && c.outerCommits);
    EXPECT_EQ(this->Progress(), std::make_pair(std::string("100"), std::string("7")));
    EXPECT_TRUE(this->log_.Mentions("a batch of writes was undone"));
    // The store goes on working.
    store.SetInt("trophies", 8);
    EXPECT_EQ(store.GetInt("trophies"), 8);
    // Puts back the starting value, as the next round compares with 7 again; the log is cleared so
    // that round must produce its own message.
    store.SetInt("trophies", 7);
    this->log_.Clear();
  }
}

// An undone batch puts back exactly what it changed: a key it added goes, a
// key it deleted comes back, a key written twice has its first value again.
TYPED_TEST(StoreTransactionTest, AnUndoneBatchPutsBackEveryKeyItTouched) {
  KeyValueStore& store = *this->store_;
  // Stored before the batch, so undoing must bring back "Asha", although the batch both deletes
  // this key and writes it anew.
  store.SetString("name", "Asha");
  {
    auto batch = store.BeginTransaction();
    store.DeleteKey("coins");
    store.SetInt("trophies", 8);
    store.SetInt("trophies", 9);
    store.SetInt("level", 3);
    store.DeleteKey("name");
    store.SetString("name", "Ravi");
  }
  EXPECT_EQ(this->Progress(), std::make_pair(std::string("100"), std::string("7")));
  EXPECT_FALSE(store.HasKey("level"));
  EXPECT_EQ(store.GetString("name"), "Asha");
}

TYPED_TEST(StoreTransactionTest, InnerCommitWaitsForTheOuter) {
  KeyValueStore& store = *this->store_;
  auto outer = store.BeginTransaction();
  {
    auto inner = store.BeginTransaction();
    store.SetInt("coins", 250);
    EXPECT_TRUE(inner.Commit());
  }
  // The inner commit has returned and its object is gone, but the batch is still open, so the next
  // write joins it.
  EXPECT_TRUE(store.InTransaction());
  store.SetInt("trophies", 12);
  EXPECT_TRUE(outer.Commit());
  EXPECT_EQ(this->Progress(), std::make_pair(std::string("250"), std::string("12")));
}

TYPED_TEST(StoreTransactionTest, StepsAfterTheCommitRunOnlyOnceTheBatchIsStored) {
  KeyValueStore& store = *this->store_;
  std::vector<std::string> steps;
  // With no batch open there is nothing to wait for, and the step runs within this call.
  store.AfterCommit([&] { steps.push_back("at once"); });
  EXPECT_EQ(steps, std::vector<std::string>{"at once"});
  {
    auto batch = store.BeginTransaction();
    store.SetInt("coins", 500);
    store.AfterCommit([&] {
      // Sees the stored batch, and may store more in a batch of its own.
      steps.push_back("after " + std::to_string(store.GetInt("coins", 0)));
      // The step runs once its batch is stored, so this begins a separate batch and does not join
      // the finished one. It needs its own commit, or trophies would stay 7.
      auto own = store.BeginTransaction();
      store.SetInt("trophies", 1);
      own.Commit();
    });
    // Still only "at once": registering the step has not run it.
    EXPECT_EQ(steps.size(), 1u);
    batch.Commit();
  }
  EXPECT_EQ(steps.back(), "after 500");
  EXPECT_EQ(store.GetInt("trophies"), 1);
  {
    auto batch = store.BeginTransaction();
    store.AfterCommit([&] { steps.push_back("never"); });
  }
  // The last entry is unchanged, so the step of the undone batch was dropped and not kept for a
  // later commit.
  EXPECT_EQ(steps.back(), "after 500");
  EXPECT_TRUE(this->log_.Mentions("step(s) waiting for an undone batch of writes are dropped"));
}

TYPED_TEST(StoreTransactionTest, SetIntsIsOneBatchAndJoinsAnOpenOne) {
  KeyValueStore& store = *this->store_;
  const std::array<std::pair<std::string_view, int>, 2> values{{{"coins", 1}, {"trophies", 2}}};
  {
    auto batch = store.BeginTransaction();
    store.SetInts(values);
    // SetInts finishes its own part without closing the batch around it. That batch is then left
    // uncommitted, which takes both values back to 100 and 7.
    EXPECT_TRUE(store.InTransaction());
  }
  EXPECT_EQ(this->Progress(), std::make_pair(std::string("100"), std::string("7")));
  store.SetInts(values);
  EXPECT_EQ(this->Progress(), std::make_pair(std::string("1"), std::string("2")));
}

class SqliteTransactionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Opened directly and not through MakeStore, because these tests need the SQLite store's
    // Database().
    store_ = SqliteStore::Open(File(), log_);
    ASSERT_NE(store_, nullptr);
    store_->SetInt("coins", 100);
    store_->SetInt("trophies", 7);
  }
  std::filesystem::path File() const { return dir_.Path() / "store.db"; }

  // The integer under key as another connection (another process) reads the file.
  std::optional<long long> ReadFromOutside(const char* key) const {
    // Stays null if no handle is made. SQLite may give a handle even when opening fails, so the
    // close below stands outside the condition; closing null does nothing.
    sqlite3* db = nullptr;
    std::optional<long long> value;
    // Read-only, so looking from outside cannot create or change the file.
    if (sqlite3_open_v2(File().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_stmt* select = nullptr;
      sqlite3_prepare_v2(db, "SELECT value FROM key_values WHERE key = ?1", -1, &select, nullptr);
      sqlite3_bind_text(select, 1, key, -1, SQLITE_TRANSIENT);
      if (sqlite3_step(select) == SQLITE_ROW) value = sqlite3_column_int64(select, 0);
      // The statement must be finalized before the close, which would otherwise be refused as busy
      // and leak the connection.
      sqlite3_finalize(select);
    }
    sqlite3_close(db);
    return value;
  }

  ScratchDir dir_;
  Log log_;
  std::unique_ptr<SqliteStore> store_;
};

TEST_F(SqliteTransactionTest, NothingOfABatchIsOnDiskBeforeItsCommit) {
  auto batch = store_->BeginTransaction();
  store_->SetInt("coins", 400);
  store_->SetInt("trophies", 9);
  // A second connection sees the last committed state, so it reads 100 while the store itself
  // would already give 400.
  EXPECT_EQ(ReadFromOutside("coins"), 100);
  EXPECT_TRUE(batch.Commit());
  EXPECT_EQ(ReadFromOutside("coins"), 400);
  EXPECT_EQ(ReadFromOutside("trophies"), 9);
}

TEST_F(SqliteTransactionTest, AWriteThatFailsInTheMiddleUndoesTheWholeBatch) {
  // The file refuses one key, as a full disk or a damaged page would refuse a write.
  ASSERT_TRUE(store_->Database().Exec(
      "CREATE TRIGGER refuse BEFORE INSERT ON key_values WHEN NEW.key = 'poison' BEGIN SELECT RAISE(ABORT, 'refused'); "
      "END"));
  {
    auto batch = store_->BeginTransaction();
    // The three writes cover the places around a failure: coins is accepted first and must be
    // taken back, poison is refused by the trigger, and trophies comes too late and is not tried.
    store_->SetInt("coins", 400);
    store_->SetInt("poison", 1);
    store_->SetInt("trophies", 9);
    EXPECT_FALSE(batch.Commit());
  }
  EXPECT_EQ(store_->GetInt("coins"), 100);
  EXPECT_EQ(store_->GetInt("trophies"), 7);
  EXPECT_EQ(ReadFromOutside("coins"), 100);
  EXPECT_TRUE(log_.Mentions("cannot save key 'poison'"));
  EXPECT_TRUE(log_.Mentions("not saving key 'trophies': its batch of writes was undone"));
  // SetInts gives the same all-or-none, and writes after the batch work.
  const std::array<std::pair<std::string_view, int>, 3> values{{{"coins", 1}, {"poison", 2}, {"trophies", 3}}};
  // coins comes before poison here too, so it would read 1 if the part already written were kept.
  store_->SetInts(values);
  EXPECT_EQ(store_->GetInt("coins"), 100);
  store_->SetInt("coins", 150);
  EXPECT_EQ(ReadFromOutside("coins"), 150);
}

TEST_F(SqliteTransactionTest, AFailedCommitIsLoggedAndLeavesNothing) {
  // A deferred check fails only at COMMIT, and leaves the transaction open.
  ASSERT_TRUE(store_->Database().Exec("PRAGMA foreign_keys=ON"));
  ASSERT_TRUE(store_->Database().Exec(
      "CREATE TABLE parent (id INTEGER PRIMARY KEY); CREATE TABLE child (parent INTEGER REFERENCES parent(id) "
      "DEFERRABLE INITIALLY DEFERRED)"));
  {
    auto batch = store_->BeginTransaction();
    store_->SetInt("coins", 400);
    // No parent has id 5. The deferred check lets the insert pass and finds the missing row at
    // COMMIT. Running on the store's own connection, it is part of the open batch.
    ASSERT_TRUE(store_->Database().Exec("INSERT INTO child VALUES (5)"));
    EXPECT_FALSE(batch.Commit());
  }
  // SQLite keeps the transaction open after such a failure, so this holds only if the store rolled
  // it back. Otherwise the write of 300 below would not reach the other connection.
  EXPECT_FALSE(store_->Database().InTransaction());
  EXPECT_TRUE(log_.Mentions("cannot commit a batch of writes"));
  EXPECT_EQ(store_->GetInt("coins"), 100);
  EXPECT_EQ(ReadFromOutside("coins"), 100);
  store_->SetInt("coins", 300);
  EXPECT_EQ(ReadFromOutside("coins"), 300);
}

// The kill tests' hook: a child process writes a, then the batch {b, c}, and is
// killed after the given write point; the store then holds a state from before
// or after the batch, never a part of it.
TEST_F(SqliteTransactionTest, KillAtAWritePointLeavesTheStateBeforeOrAfterTheBatch) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "the web build has no fork()";
#endif
  struct Case {
    int killAt;
    std::vector<std::string> keys;
  };
  // Points: 1 = a (committed), 2 = b, 3 = c (inside the batch), 4 = the batch's commit.
  const Case cases[] = {
      {1, {"a"}},
      {2, {"a"}},
      {3, {"a"}},
      {4, {"a", "b", "c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.killAt);
    // A folder for each case, so keys left by an earlier child cannot be counted.
    ScratchDir dir;
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Set in the child after the fork and before the store is opened, so the parent's own stores
      // are not affected.
      setenv("CALLBREAK_KILL_AT_WRITE", std::to_string(c.killAt).c_str(), 1);
      Log childLog;
      auto store = SqliteStore::Open(dir.Path() / "store.db", childLog);
      if (!store) _exit(2);
      store->SetInt("a", 1);
      auto batch = store->BeginTransaction();
      store->SetInt("b", 2);
      store->SetInt("c", 3);
      batch.Commit();
      // Reached only if the kill did not happen; the parent then sees a normal exit and fails the
      // signal check. _exit also keeps the child from running on into the rest of the test.
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    auto store = SqliteStore::Open(dir.Path() / "store.db", log_);
    ASSERT_NE(store, nullptr);
    std::vector<std::string> present;
    // Keys are tried in the order the cases list them. After a kill at point 3, b and c were both
    // written but not committed, so only a may be found.
    for (const char* key : {"a", "b", "c"})
      if (store->HasKey(key)) present.push_back(key);
    EXPECT_EQ(present, c.keys);
  }
}

TEST_F(SqliteTransactionTest, WriteLogRecordsEveryPointAndEachCommittedState) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "the web build has no fork()";
#endif
  const std::filesystem::path logFile = dir_.Path() / "writes.db";
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    setenv("CALLBREAK_STORE_LOG", logFile.c_str(), 1);
    Log childLog;
    // This is the file the fixture already filled, which is why coins=100 and trophies=7 appear in
    // the first recorded state.
    auto store = SqliteStore::Open(File(), childLog);
    if (!store) _exit(2);
    // A write outside a batch commits by itself and is point 1. The batch below gives point 2 for
    // coins, 3 for the deletion and 4 for its commit.
    store->SetString("name", "Asha");
    auto batch = store->BeginTransaction();
    store->SetInt("coins", 400);
    store->DeleteKey("trophies");
    batch.Commit();
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(logFile.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  std::vector<std::string> points;
  std::map<long long, std::string> states;
  sqlite3_stmt* select = nullptr;
  // Each point becomes its number, with a "c" when it was committed: 1 gives "1c" and 2 gives "2".
  sqlite3_prepare_v2(db, "SELECT point, committed FROM points ORDER BY point", -1, &select, nullptr);
  while (sqlite3_step(select) == SQLITE_ROW)
    points.push_back(std::to_string(sqlite3_column_int64(select, 0)) + (sqlite3_column_int(select, 1) ? "c" : ""));
  sqlite3_finalize(select);
  // Sorting by key within a point gives each state one fixed text to compare, with a space after
  // each pair.
  sqlite3_prepare_v2(db, "SELECT point, key, value FROM states ORDER BY point, key", -1, &select, nullptr);
  while (sqlite3_step(select) == SQLITE_ROW)
    states[sqlite3_column_int64(select, 0)] += std::string(reinterpret_cast<const char*>(sqlite3_column_text(select, 1))) +
                                              "=" + reinterpret_cast<const char*>(sqlite3_column_text(select, 2)) + " ";
  sqlite3_finalize(select);
  sqlite3_close(db);
  EXPECT_EQ(points, (std::vector<std::string>{"1c", "2", "3", "4c"}));
  // Only the committed points 1 and 4 have a state. Each is the whole store and not just the
  // change: name is repeated at 4, and the deleted trophies is missing there.
  EXPECT_EQ(states, (std::map<long long, std::string>{{1, "coins=100 name=Asha trophies=7 "},
                                                      {4, "coins=400 name=Asha "}}));
}

}  // namespace
}  // namespace engine
