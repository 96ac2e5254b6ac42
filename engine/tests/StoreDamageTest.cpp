// The store under damage: each case breaks the store file (or its place) in
// one way, opens the store and checks what was kept aside, which values still
// read and what the player is told (the log, and whether progress is saved).

#include <fcntl.h>
#if __has_include(<linux/fs.h>)
#include <linux/fs.h>
#endif
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/MemoryStore.h"
#include "engine/SqliteStore.h"
#include "engine/tests/ScratchDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using scratch::NamesStartingWith;
using scratch::ReadBytes;
using scratch::ScratchDir;
using scratch::WriteBytes;

constexpr int kKeys = 400;
constexpr std::size_t kPage = 4096;

std::string KeyName(int i) {
  char name[16];
  std::snprintf(name, sizeof name, "key%03d", i);
  return name;
}

// A store as a long-played game leaves it: many values, then a large table of
// something else (an old analytics queue) after them in the file; its bytes
// with everything folded into the main file, and the main file and WAL of one
// more write, copied while the store is open.
struct ModelStore {
  std::string database;
  std::string liveDatabase;
  std::string liveWal;
  // 1-based pages of each table's leaves.
  std::vector<std::size_t> valuePages;
  std::vector<std::size_t> otherPages;
};

std::vector<std::size_t> LeafPages(SqliteDatabase& db, const char* table) {
  std::vector<std::size_t> pages;
  SqliteStatement select = db.Prepare(std::string("SELECT pageno FROM dbstat WHERE name = '") + table +
                                      "' AND pagetype = 'leaf' ORDER BY pageno");
  while (select.IsValid() && select.Step() == StepResult::Row)
    pages.push_back(static_cast<std::size_t>(select.ColumnInt64(0)));
  return pages;
}

ModelStore MakeModelStore(const fs::path& file) {
  Log log;
  ModelStore model;
  {
    auto store = SqliteStore::Open(file, log);
    store->SetInt("CoinKey", 12345);
    for (int i = 0; i < kKeys; ++i) store->SetString(KeyName(i), std::string(300, 'v'));
    SqliteDatabase& db = store->Database();
    db.Exec("CREATE TABLE old_queue (id INTEGER PRIMARY KEY, name TEXT)");
    db.Exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
            "INSERT INTO old_queue (name) SELECT 'CallBreakGameStart' || i FROM n");
    model.valuePages = LeafPages(db, "key_values");
    model.otherPages = LeafPages(db, "old_queue");
  }
  model.database = ReadBytes(file);
  auto store = SqliteStore::Open(file, log);
  store->SetInt("zzz", 1);
  model.liveDatabase = ReadBytes(file);
  model.liveWal = ReadBytes(fs::path(file.string() + "-wal"));
  return model;
}

// The bytes with the 1-based page overwritten by random bytes (the first 100
// bytes only, the header, for page 0).
std::string WithRandomPage(const std::string& database, std::size_t page) {
  std::mt19937 random(static_cast<unsigned>(page) * 7919u + 1);
  std::string bytes = database;
  const std::size_t from = page == 0 ? 0 : (page - 1) * kPage;
  const std::size_t length = page == 0 ? 100 : kPage;
  for (std::size_t i = from; i < from + length && i < bytes.size(); ++i) bytes[i] = static_cast<char>(random());
  return bytes;
}

// Takes write permission away from a path, as root too (the immutable flag);
// undone on destruction. Whether it worked is checked, not assumed.
class ReadOnlyPath {
 public:
  explicit ReadOnlyPath(fs::path path) : path_(std::move(path)) {
    struct stat info {};
    if (stat(path_.c_str(), &info) != 0) return;
    mode_ = info.st_mode & 07777;
    chmod(path_.c_str(), mode_ & ~0222u);
    if (geteuid() == 0) immutable_ = SetImmutable(true);
  }
  ~ReadOnlyPath() {
    if (immutable_) SetImmutable(false);
    chmod(path_.c_str(), mode_);
  }
  ReadOnlyPath(const ReadOnlyPath&) = delete;
  ReadOnlyPath& operator=(const ReadOnlyPath&) = delete;

  // Whether this process can no longer write to the path: tried, not asked,
  // since the web build's access() answers from the mode bits even for root.
  bool Holds() const {
    const bool folder = fs::is_directory(path_);
    const fs::path probe = folder ? path_ / ".write-probe" : path_;
    const int fd = folder ? open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644) : open(probe.c_str(), O_WRONLY);
    if (fd < 0) return true;
    close(fd);
    if (folder) unlink(probe.c_str());
    return false;
  }

 private:
  bool SetImmutable(bool on) {
#ifndef FS_IOC_GETFLAGS
    (void)on;
    return false;  // no such flag where the build has no Linux headers (the web)
#else
    const int fd = open(path_.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    close(fd);
    return done;
#endif
  }

  fs::path path_;
  mode_t mode_ = 0644;
  bool immutable_ = false;
};

// Which of the model's values a case keeps.
enum class Kept { All, Some, None };

struct DamageCase {
  const char* name;
  // The store file's bytes (nullopt: no file); and its WAL (nullopt: none).
  std::optional<std::string> database;
  std::optional<std::string> wal;
  // What is done to the folder: "" (nothing), "store.db is a folder",
  // "read-only file", "read-only folder".
  std::string place;
  // Whether the file is kept aside as damaged, and which values still read.
  bool keptAside;
  Kept kept;
  // Whether progress is saved afterwards, and what the log says.
  bool canSave;
  std::vector<std::string> logSays;
};

TEST(StoreDamageTest, EachDamageKeepsWhatStillReadsAndSaysSo) {
  ScratchDir modelDir;
  const ModelStore model = MakeModelStore(modelDir.Path() / "model.db");
  ASSERT_GT(model.valuePages.size(), 10u);
  ASSERT_GT(model.otherPages.size(), 10u);
  ASSERT_FALSE(model.liveWal.empty());
  ASSERT_LT(model.valuePages.back(), model.otherPages.front()) << "the values come first in the file";
  const std::size_t middleValuePage = model.valuePages[model.valuePages.size() / 2];
  const std::size_t middleOtherPage = model.otherPages[model.otherPages.size() / 2];
  const std::size_t lastPage = model.database.size() / kPage;
  std::string garbageWal = model.liveWal;
  for (std::size_t i = 0; i < garbageWal.size(); ++i) garbageWal[i] = static_cast<char>(i * 31 + 7);

  const DamageCase cases[] = {
      {"intact", model.database, std::nullopt, "", false, Kept::All, true, {}},
      {"truncated to 0 bytes", std::string(), std::nullopt, "", true, Kept::None, true,
       {"is damaged (the file is empty)", "kept the damaged file as"}},
      {"truncated to 1000 bytes", model.database.substr(0, 1000), std::nullopt, "", true, Kept::None, true,
       {"is damaged", "no value could be read from the damaged file"}},
      // The values fill the first part of the file: the cut takes the rest of them.
      {"truncated to half", model.database.substr(0, model.database.size() / 2), std::nullopt, "", true, Kept::Some,
       true, {"is damaged", "values from the damaged file: CoinKey, key000", "lost the values after key 'key"}},
      {"random bytes over the header", WithRandomPage(model.database, 0), std::nullopt, "", true, Kept::All, true,
       {"is damaged", "reads with a repaired header", "kept 401 values", "every value"}},
      {"random bytes over a page of values", WithRandomPage(model.database, middleValuePage), std::nullopt, "", true,
       Kept::Some, true, {"is damaged", "kept 3", "lost the values after key 'key"}},
      {"random bytes over a page of the other table", WithRandomPage(model.database, middleOtherPage), std::nullopt,
       "", true, Kept::All, true, {"integrity check failed", "kept 401 values", "every value"}},
      {"random bytes over the last page", WithRandomPage(model.database, lastPage), std::nullopt, "", true, Kept::All,
       true, {"integrity check failed", "kept 401 values"}},
      {"random bytes over a page, with the live WAL", WithRandomPage(model.liveDatabase, middleValuePage),
       model.liveWal, "", true, Kept::Some, true, {"is damaged", "lost the values after key"}},
      {"garbage WAL beside an intact file", model.database, garbageWal, "", false, Kept::All, true, {}},
      {"not a database, with a stale WAL", std::string(5000, '\x5a'), std::string("stale wal"), "", true, Kept::None,
       true, {"is damaged", "no value could be read"}},
      {"a folder in the store's place", std::nullopt, std::nullopt, "store.db is a folder", false, Kept::None, false,
       {"a folder is in its place", "in memory"}},
      {"read-only file", model.database, std::nullopt, "read-only file", false, Kept::All, false,
       {"cannot be written (the file is read-only)"}},
      {"read-only folder", model.database, std::nullopt, "read-only folder", false, Kept::All, false,
       {"cannot be written (the folder is read-only)"}},
      {"read-only folder, no store yet", std::nullopt, std::nullopt, "read-only folder", false, Kept::None, false,
       {"in memory"}},
      {"damaged file in a read-only folder", WithRandomPage(model.database, middleValuePage), std::nullopt,
       "read-only folder", false, Kept::None, false, {"is damaged", "cannot keep the damaged file aside", "in memory"}},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    const fs::path file = dir.Path() / "store.db";
    if (c.database) WriteBytes(file, *c.database);
    if (c.wal) WriteBytes(fs::path(file.string() + "-wal"), *c.wal);
    if (c.place == "store.db is a folder") fs::create_directories(file);
    std::unique_ptr<ReadOnlyPath> readOnly;
    if (c.place == "read-only file") readOnly = std::make_unique<ReadOnlyPath>(file);
    if (c.place == "read-only folder") readOnly = std::make_unique<ReadOnlyPath>(dir.Path());
    if (readOnly && !readOnly->Holds()) {
      std::printf("[  SKIPPED ] %s: write permission cannot be taken away here\n", c.name);
      continue;
    }
    Log log;

    std::unique_ptr<KeyValueStore> store = OpenStore(dir.Path(), log);

    ASSERT_NE(store, nullptr);
    int valuesRead = 0;
    for (int i = 0; i < kKeys; ++i) valuesRead += store->GetString(KeyName(i)) == std::string(300, 'v');
    const bool coins = store->GetInt("CoinKey") == 12345;
    switch (c.kept) {
      case Kept::All:
        EXPECT_EQ(valuesRead, kKeys);
        EXPECT_TRUE(coins);
        break;
      case Kept::Some:
        EXPECT_GT(valuesRead, kKeys / 2);
        EXPECT_LT(valuesRead, kKeys);
        break;
      case Kept::None:
        EXPECT_EQ(valuesRead, 0);
        EXPECT_FALSE(coins);
        break;
    }
    EXPECT_EQ(store->CanSave(), c.canSave) << store->SaveProblem();
    for (const std::string& line : c.logSays) EXPECT_TRUE(log.Mentions(line)) << "the log does not say: " << line;
    // Never a value in the log: only key names.
    EXPECT_FALSE(log.Mentions(std::string(300, 'v')));
    EXPECT_FALSE(log.Mentions("12345"));

    std::vector<std::string> aside = NamesStartingWith(dir.Path(), "store.db.damaged-");
    std::sort(aside.begin(), aside.end());
    ASSERT_EQ(aside.size(), c.keptAside ? (c.wal ? 2u : 1u) : 0u);
    if (c.keptAside) {
      // Kept exactly as found, with its WAL under the matching name.
      EXPECT_EQ(ReadBytes(dir.Path() / aside[0]), *c.database);
      if (c.wal) {
        EXPECT_EQ(ReadBytes(dir.Path() / (aside[0] + "-wal")), *c.wal);
      }
      EXPECT_TRUE(log.Mentions(aside[0]));
    } else if (c.database && !c.canSave) {
      EXPECT_EQ(ReadBytes(file), *c.database) << "an unwritable file is left untouched";
    }
    if (c.canSave) {
      store->SetInt("after", 7);
      EXPECT_EQ(store->GetInt("after"), 7);
      EXPECT_TRUE(store->CanSave());
    } else {
      EXPECT_FALSE(store->SaveProblem().empty());
      if (!dynamic_cast<MemoryStore*>(store.get())) {
        // Writes fail, are logged, and leave what is on disk.
        store->SetInt("CoinKey", 1);
        EXPECT_EQ(store->GetInt("CoinKey"), 12345);
        EXPECT_TRUE(log.Mentions("cannot save key 'CoinKey'"));
      }
    }
  }
}

TEST(StoreDamageTest, AFullDiskFailsTheWriteAndKeepsWhatIsOnDisk) {
  ScratchDir dir;
  Log log;
  auto store = SqliteStore::Open(dir.Path() / "store.db", log);
  ASSERT_NE(store, nullptr);
  store->SetInt("CoinKey", 500);
  // The file may grow no further: the write fails as on a full disk (SQLITE_FULL).
  const std::optional<std::string> pages = store->Database().QueryText("PRAGMA page_count");
  ASSERT_TRUE(pages);
  ASSERT_TRUE(store->Database().Exec("PRAGMA max_page_count = " + *pages));

  store->SetString("name", std::string(20000, 'n'));
  EXPECT_FALSE(store->HasKey("name")) << "a failed write is not kept as if stored";
  EXPECT_TRUE(log.Mentions("cannot save key 'name'"));
  EXPECT_EQ(store->SaveProblem(), "the disk is full");
  EXPECT_EQ(store->GetInt("CoinKey"), 500);

  // Space returns: the next write goes through and the problem is gone.
  ASSERT_TRUE(store->Database().Exec("PRAGMA max_page_count = 1000000"));
  store->SetString("name", std::string(20000, 'n'));
  EXPECT_TRUE(store->CanSave());
  store.reset();
  auto reopened = SqliteStore::Open(dir.Path() / "store.db", log);
  EXPECT_EQ(reopened->GetString("name"), std::string(20000, 'n'));
  EXPECT_EQ(reopened->GetInt("CoinKey"), 500);
}

}  // namespace
}  // namespace engine
