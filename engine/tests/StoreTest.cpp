/*
 * Runs one set of cases against both the in-memory and the SQLite store through the KeyValueStore
 * interface, then tests what only a file can show: reopening, a killed process, foreign rows, an
 * older table, damaged files and the fallback to memory. Both fixtures give each test its own
 * scratch folder and log. The log is part of the result: many cases end by counting its error
 * lines, so a right answer that came with a complaint still fails.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/MemoryStore.h"
#include "engine/SqliteStore.h"
#include "engine/StoredValueCheck.h"
#include "engine/tests/ScratchDir.h"
#include "engine/tests/StoreKinds.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using scratch::NamesStartingWith;
using scratch::ReadBytes;
using scratch::ScratchDir;
using scratch::WriteBytes;

// Adds each comparison as 0 or 1. Lines of other levels are not counted, so a store may log
// notices without failing a case.
std::size_t ErrorCount(const Log& log) {
  std::size_t n = 0;
  for (const LogLine& line : log.Lines()) n += line.level == LogLevel::Error;
  return n;
}

using testing::MakeStore;

template <typename Store>
class StoreContractTest : public ::testing::Test {
 protected:
  // The check stands here because a fatal failure in SetUp makes GoogleTest skip the test body, so
  // the bodies can dereference store_ without a check of their own.
  void SetUp() override {
    store_ = MakeStore<Store>(dir_, log_);
    ASSERT_NE(store_, nullptr);
  }

  // The order matters: members are destroyed in reverse, so the store goes first, while the log it
  // was given and the folder with its file still exist.
  ScratchDir dir_;
  Log log_;
  std::unique_ptr<KeyValueStore> store_;
};

using StoreKinds = ::testing::Types<MemoryStore, SqliteStore>;
// Each TYPED_TEST below is built once per type in StoreKinds. A new kind also needs its own
// MakeStore specialisation, as the general template is only declared.
TYPED_TEST_SUITE(StoreContractTest, StoreKinds);

TYPED_TEST(StoreContractTest, RoundTripsIntsAndStrings) {
  // The fixture is a dependent base class in a typed test, so its members have to be reached
  // through this->.
  KeyValueStore& store = *this->store_;
  const std::vector<int> ints = {0, 1, -1, 52, INT_MAX, INT_MIN};
  // The awkward cases are an empty string, which must come back as a value and not as absent,
  // multi-byte UTF-8, a NUL in the middle, and a long text. The explicit length 3 keeps the NUL
  // and the b; the bare literal would end at the a.
  const std::vector<std::string> strings = {"", "Asha", "\xe2\x99\xa0 spades",
                                            std::string("a\0b", 3), std::string(20000, 'x')};
  // Everything is written before anything is read back, so a write that disturbed another key
  // would show.
  for (std::size_t i = 0; i < ints.size(); ++i) store.SetInt("int" + std::to_string(i), ints[i]);
  for (std::size_t i = 0; i < strings.size(); ++i)
    store.SetString("str" + std::to_string(i), strings[i]);
  // A default string_view has no data pointer at all.
  store.SetString("empty-view", std::string_view());

  for (std::size_t i = 0; i < ints.size(); ++i) {
    SCOPED_TRACE(ints[i]);
    EXPECT_TRUE(store.HasKey("int" + std::to_string(i)));
    EXPECT_EQ(store.GetInt("int" + std::to_string(i)), ints[i]);
  }
  for (std::size_t i = 0; i < strings.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(store.HasKey("str" + std::to_string(i)));
    EXPECT_EQ(store.GetString("str" + std::to_string(i)), strings[i]);
  }
  EXPECT_EQ(store.GetString("empty-view"), "");
  EXPECT_EQ(ErrorCount(this->log_), 0u);
}

TYPED_TEST(StoreContractTest, AbsentKeyIsAbsentWithoutComplaint) {
  KeyValueStore& store = *this->store_;
  store.SetInt("coins", 5);
  // A prefix of a stored key, so a lookup that matched loosely would find "coins" here.
  EXPECT_FALSE(store.HasKey("coin"));
  EXPECT_FALSE(store.HasKey(""));
  EXPECT_EQ(store.GetInt("missing"), std::nullopt);
  EXPECT_EQ(store.GetString("missing"), std::nullopt);
  EXPECT_EQ(store.GetInt("missing", 7), 7);
  EXPECT_EQ(store.GetString("missing", "guest"), "guest");
  EXPECT_EQ(ErrorCount(this->log_), 0u);
}

// A key holds one value whatever its type: each write replaces the old value together with its
// type, and the change works in both directions.
TYPED_TEST(StoreContractTest, OverwritesAcrossTypes) {
  KeyValueStore& store = *this->store_;
  store.SetInt("k", 1);
  store.SetInt("k", 2);
  EXPECT_EQ(store.GetInt("k"), 2);
  store.SetString("k", "two");
  EXPECT_EQ(store.GetString("k"), "two");
  store.SetInt("k", 3);
  EXPECT_EQ(store.GetInt("k"), 3);
  EXPECT_EQ(ErrorCount(this->log_), 0u);
}

TYPED_TEST(StoreContractTest, DeleteRemovesOnlyThatKey) {
  KeyValueStore& store = *this->store_;
  store.SetInt("a", 1);
  store.SetString("b", "2");
  store.DeleteKey("a");
  // Deleting a key that was never set does nothing and logs no error, which the count at the end
  // confirms.
  store.DeleteKey("never-set");
  EXPECT_FALSE(store.HasKey("a"));
  EXPECT_EQ(store.GetInt("a"), std::nullopt);
  EXPECT_EQ(store.GetString("b"), "2");
  store.SetInt("a", 9);
  EXPECT_EQ(store.GetInt("a"), 9);
  EXPECT_EQ(ErrorCount(this->log_), 0u);
}

TYPED_TEST(StoreContractTest, WrongTypeReadsAsAbsentAndLogsTheKeyOnly) {
  struct Case {
    const char* name;
    bool storeInt;
  };
  for (const Case& c : {Case{"int read as string", true}, Case{"string read as int", false}}) {
    SCOPED_TRACE(c.name);
    // Both cases share one log and one key, so the log is cleared to count this case's lines
    // alone. The second case's string simply overwrites the integer left by the first.
    this->log_.Clear();
    KeyValueStore& store = *this->store_;
    if (c.storeInt)
      store.SetInt("best-score", 987654);
    else
      store.SetString("best-score", "secret-value");

    if (c.storeInt) {
      EXPECT_EQ(store.GetString("best-score"), std::nullopt);
      EXPECT_EQ(store.GetString("best-score", "fallback"), "fallback");
    } else {
      EXPECT_EQ(store.GetInt("best-score"), std::nullopt);
      EXPECT_EQ(store.GetInt("best-score", -1), -1);
    }
    // HasKey tells whether a value is there, not whether it has the type the caller wants.
    EXPECT_TRUE(store.HasKey("best-score"));
    // One line per wrong read (the fallback getter read once more).
    EXPECT_EQ(ErrorCount(this->log_), 2u);
    EXPECT_TRUE(this->log_.Mentions("best-score"));
    // The error may name the key but must not carry the stored value, whichever type it has.
    EXPECT_FALSE(this->log_.Mentions("987654"));
    EXPECT_FALSE(this->log_.Mentions("secret-value"));
  }
}

// The setter decides the type, never the content. An SQLite column declared INTEGER would turn the
// text "123" into a number, and GetInt would then find one.
TYPED_TEST(StoreContractTest, TextThatLooksLikeANumberStaysText) {
  KeyValueStore& store = *this->store_;
  for (const char* text : {"123", "-5", "1e3", " 42", "0x10"}) {
    SCOPED_TRACE(text);
    store.SetString("n", text);
    EXPECT_EQ(store.GetString("n"), text);
    EXPECT_EQ(store.GetInt("n"), std::nullopt);
  }
}

TYPED_TEST(StoreContractTest, SqlLookingKeysAndValuesRoundTrip) {
  KeyValueStore& store = *this->store_;
  const std::vector<std::string> nasty = {"'",
                                          "''",
                                          "\"quoted\"",
                                          "a;b",
                                          "'; DROP TABLE key_values; --",
                                          "x') ; DELETE FROM key_values WHERE ('1'='1",
                                          "?1",
                                          "NULL",
                                          "%_*",
                                          "\\",
                                          "-- comment"};
  store.SetInt("canary", 1);
  // Each string serves as a key and as a value, and once more as part of a longer key, so quoting
  // mistakes on either side would lose or mix up entries.
  for (std::size_t i = 0; i < nasty.size(); ++i) {
    store.SetString(nasty[i], nasty[i]);
    store.SetInt(nasty[i] + "#int", static_cast<int>(i));
  }
  for (std::size_t i = 0; i < nasty.size(); ++i) {
    SCOPED_TRACE(nasty[i]);
    EXPECT_EQ(store.GetString(nasty[i]), nasty[i]);
    EXPECT_EQ(store.GetInt(nasty[i] + "#int"), static_cast<int>(i));
  }
  // Pasted between quotes into a DELETE, this key would give the condition key = '' OR '1'='1',
  // which matches every row. Treated as plain data it names no entry, so the canary stays.
  store.DeleteKey("' OR '1'='1");
  EXPECT_EQ(store.GetInt("canary"), 1);
  EXPECT_EQ(store.GetString("'"), "'");
  EXPECT_EQ(ErrorCount(this->log_), 0u);
}

class StoreSqliteTest : public ::testing::Test {
 protected:
  // Has to be the file OpenStore uses inside a data folder: some tests prepare this path and then
  // call OpenStore on the folder.
  fs::path File() const { return dir_.Path() / "store.db"; }

  ScratchDir dir_;
  Log log_;
};

TEST_F(StoreSqliteTest, SurvivesRestartWithDurableSettings) {
  {
    // The inner scope closes this store before the file is opened again, so the second one reads
    // from disk.
    auto store = SqliteStore::Open(File(), log_);
    ASSERT_NE(store, nullptr);
    store->SetInt("coins", 2500);
    store->SetString("name", "Asha");
    store->SetInt("gone", 1);
    store->DeleteKey("gone");
    // What makes each write survive a power cut, not just a crash.
    EXPECT_EQ(store->Database().QueryText("PRAGMA journal_mode"), "wal");
    // SQLite reports FULL as 2: in WAL mode the log is then synced at each commit, where NORMAL
    // could lose the latest commits in a power cut.
    EXPECT_EQ(store->Database().QueryText("PRAGMA synchronous"), "2");
  }
  auto store = SqliteStore::Open(File(), log_);
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->GetInt("coins"), 2500);
  EXPECT_EQ(store->GetString("name"), "Asha");
  EXPECT_FALSE(store->HasKey("gone"));
  EXPECT_EQ(ErrorCount(log_), 0u);
}

TEST_F(StoreSqliteTest, WriteIsOnDiskWhenTheCallReturns) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "the web build has no fork()";
#endif
  // The child writes, reports through the pipe and is then killed, so no destructor or orderly
  // close can finish its writes for it.
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipeFds[0]);
    Log childLog;
    std::unique_ptr<KeyValueStore> store = OpenStore(dir_.Path(), childLog);
    store->SetInt("coins", 1234);
    store->SetString("name", "Ravi");
    // OpenStore can fall back to memory, where the writes would prove nothing, so the child sends
    // 1 only for an SQLite store.
    char done = dynamic_cast<SqliteStore*>(store.get()) ? 1 : 0;
    // _exit leaves without running the exit handlers and destructors that the child inherited from
    // the test process.
    if (write(pipeFds[1], &done, 1) != 1) _exit(2);
    // The child must never leave this block, or it would carry on with the parent's half of the
    // test.
    for (;;) pause();
  }
  // With the parent's write end closed, a child that dies early makes read return 0 instead of
  // blocking forever.
  close(pipeFds[1]);
  char done = 0;
  ASSERT_EQ(read(pipeFds[0], &done, 1), 1);
  close(pipeFds[0]);
  kill(child, SIGKILL);
  int status = 0;
  // Waiting until the child is gone ensures that its hold on the database has ended before the
  // file is opened again.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  // Checked only after the child is killed and reaped, so a failure here leaves no process behind.
  ASSERT_EQ(done, 1) << "the child could not open an SQLite store";

  std::unique_ptr<KeyValueStore> store = OpenStore(dir_.Path(), log_);
  EXPECT_EQ(store->GetInt("coins"), 1234);
  EXPECT_EQ(store->GetString("name"), "Ravi");
  EXPECT_EQ(ErrorCount(log_), 0u);
}

TEST_F(StoreSqliteTest, ForeignStoredValuesReadAsAbsent) {
  struct Case {
    const char* key;
    // Goes into the statement as it stands, so X'00ff' becomes a blob and NULL a null, not text.
    const char* sqlValue;
    // The integer, whose check goes with it; the other kinds have none.
    std::optional<std::int64_t> integer;
  };
  // The two integers lie outside int: 1099511627776 is 2 to the power 40, and -2147483649 is one
  // below INT_MIN. Their checks are right, so HasKey finds them, yet GetInt must not cut them down
  // to fit.
  const Case cases[] = {
      {"too-big", "1099511627776", 1099511627776},
      {"too-small", "-2147483649", -2147483649},
      {"real", "1.5", std::nullopt},
      {"blob", "X'00ff'", std::nullopt},
      {"null", "NULL", std::nullopt},
  };
  auto store = SqliteStore::Open(File(), log_);
  ASSERT_NE(store, nullptr);
  for (const Case& c : cases) {
    const std::string check = c.integer ? std::to_string(StoredValueCheck(c.key, *c.integer)) : "NULL";
    ASSERT_TRUE(store->Database().Exec(std::string("INSERT INTO key_values VALUES ('") + c.key + "', " + c.sqlValue +
                                       ", " + check + ")"));
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    log_.Clear();
    // A kind the store never writes has no right check: damage, not a value.
    EXPECT_EQ(store->HasKey(c.key), c.integer.has_value());
    EXPECT_EQ(store->GetInt(c.key), std::nullopt);
    // HasKey and GetInt together leave one error line. GetString comes after the count, so a line
    // of its own would not upset it.
    EXPECT_EQ(ErrorCount(log_), 1u);
    EXPECT_TRUE(log_.Mentions(c.key));
    EXPECT_EQ(store->GetString(c.key), std::nullopt);
  }
}

// A file of an older version holds values without checks: they are taken as
// they are, once, and checked from then on.
TEST_F(StoreSqliteTest, AnOlderStoreGetsItsChecksOnceAndIsCheckedFromThenOn) {
  {
    // The older table has no column for checks. The scope closes this connection before the store
    // opens the file.
    SqliteDatabase old(File(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    ASSERT_TRUE(old.Exec("CREATE TABLE key_values (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID"));
    ASSERT_TRUE(old.Exec("INSERT INTO key_values VALUES ('CoinKey', 10900), ('NameKey', 'Asha')"));
  }
  {
    auto store = SqliteStore::Open(File(), log_);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetInt("CoinKey"), 10900);
    EXPECT_EQ(store->GetString("NameKey"), "Asha");
    EXPECT_TRUE(log_.Mentions("2 values of an older version were given their checks"));
    EXPECT_EQ(store->TakeDamageNotice(), "");
    // Changed behind the store's back: found at the next read.
    ASSERT_TRUE(store->Database().Exec("UPDATE key_values SET value = 11156 WHERE key = 'CoinKey'"));
    // The update changed the value but left the check made for 10900. The new number is 10900 +
    // 256, a single flipped bit, and is still caught.
    EXPECT_EQ(store->GetInt("CoinKey"), std::nullopt);
    EXPECT_FALSE(store->HasKey("CoinKey"));
    EXPECT_NE(store->TakeDamageNotice().find("'CoinKey' was damaged"), std::string::npos);
    EXPECT_EQ(store->GetString("NameKey"), "Asha");
    // A new write carries its own check again.
    store->SetInt("CoinKey", 500);
    EXPECT_EQ(store->GetInt("CoinKey"), 500);
  }
  auto reopened = SqliteStore::Open(File(), log_);
  EXPECT_EQ(reopened->GetInt("CoinKey"), 500);
  EXPECT_EQ(reopened->TakeDamageNotice(), "");
}

// The damage cases themselves are in StoreDamageTest.cpp.
TEST_F(StoreSqliteTest, SecondDamageGetsItsOwnName) {
  for (int round = 0; round < 2; ++round) {
    WriteBytes(File(), "garbage " + std::to_string(round) + std::string(1000, '!'));
    // The temporary store is destroyed at the end of this statement, so its file is closed before
    // the next round writes garbage over it.
    ASSERT_NE(dynamic_cast<SqliteStore*>(OpenStore(dir_.Path(), log_).get()), nullptr);
  }
  std::vector<std::string> aside = NamesStartingWith(dir_.Path(), "store.db.damaged-");
  ASSERT_EQ(aside.size(), 2u);
  // Sorting makes the result independent of the listing order; the names must sort in the order
  // the files were set aside.
  std::sort(aside.begin(), aside.end());
  EXPECT_EQ(ReadBytes(dir_.Path() / aside[0]).substr(0, 9), "garbage 0");
  EXPECT_EQ(ReadBytes(dir_.Path() / aside[1]).substr(0, 9), "garbage 1");
}

TEST_F(StoreSqliteTest, UnusablePlaceFallsBackToMemory) {
  struct Case {
    const char* name;
    fs::path dataDir;
  };
  fs::create_directories(File());  // store.db is a folder
  const fs::path plainFile = dir_.Path() / "plain-file";
  WriteBytes(plainFile, "x");
  const Case cases[] = {
      {"store file is a folder", dir_.Path()},
      {"data folder is a file", plainFile},
      {"data folder is missing", dir_.Path() / "missing" / "deeper"},
      {"no data folder", fs::path()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A log for each case, so a mention of the fallback cannot come from an earlier one.
    Log log;
    std::unique_ptr<KeyValueStore> store = OpenStore(c.dataDir, log);
    ASSERT_NE(dynamic_cast<MemoryStore*>(store.get()), nullptr);
    store->SetString("name", "Asha");
    EXPECT_EQ(store->GetString("name"), "Asha");
    EXPECT_TRUE(log.Mentions("in memory"));
  }
  // The fallback must leave what it found alone: the folder and the plain file are unchanged, and
  // nothing was set aside as damaged.
  EXPECT_TRUE(fs::is_directory(File()));
  EXPECT_EQ(ReadBytes(plainFile), "x");
  EXPECT_TRUE(NamesStartingWith(dir_.Path(), "store.db.").empty());
}

}  // namespace
}  // namespace engine
