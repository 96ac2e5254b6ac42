// Copies of a data folder that does not last: one at a time, changes during a
// copy give exactly one more copy so that the last change is copied, a failure
// is the store's save problem until a copy goes through, a folder that could
// not be loaded is never copied, and the store tells of each committed write.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/DataSync.h"
#include "engine/Log.h"
#include "engine/SqliteStore.h"
#include "engine/tests/ScratchDir.h"

namespace engine {
namespace {

class DataSyncTest : public ::testing::Test {
 protected:
  Log log;
  int started = 0;
  DataSync sync{[this] { ++started; }, log};
};

TEST_F(DataSyncTest, ChangesDuringACopyGiveOneMoreCopyWhenItEnds) {
  sync.Changed();
  EXPECT_EQ(started, 1);
  EXPECT_TRUE(sync.Copying());
  for (int i = 0; i < 5; ++i) sync.Changed();
  EXPECT_EQ(started, 1) << "one copy at a time";
  sync.Finished(true, "");
  EXPECT_EQ(started, 2) << "the changes made meanwhile are copied by one more copy";
  sync.Finished(true, "");
  EXPECT_EQ(started, 2) << "nothing changed during the second copy";
  EXPECT_FALSE(sync.Copying());
  sync.Changed();
  EXPECT_EQ(started, 3);
}

TEST_F(DataSyncTest, AFailedCopyIsTheProblemUntilACopyGoesThrough) {
  sync.Changed();
  sync.Finished(false, "QuotaExceededError");
  EXPECT_EQ(sync.Problem(), "progress cannot be kept: QuotaExceededError");
  EXPECT_EQ(log.Count("data: cannot save the data folder (QuotaExceededError)"), 1u);
  sync.Changed();
  EXPECT_EQ(started, 2) << "the next change tries again";
  sync.Finished(false, "QuotaExceededError");
  EXPECT_EQ(log.Count("data: cannot save the data folder (QuotaExceededError)"), 1u) << "said once, not per retry";
  sync.Changed();
  sync.Finished(true, "");
  EXPECT_EQ(sync.Problem(), "");
}

TEST_F(DataSyncTest, AFolderThatCouldNotBeLoadedIsNeverCopied) {
  DataSync unloaded([this] { ++started; }, log, "progress cannot be kept: no IndexedDB");
  unloaded.Changed();
  EXPECT_EQ(started, 0);
  EXPECT_EQ(unloaded.Problem(), "progress cannot be kept: no IndexedDB");
  unloaded.Finished(true, "");  // a stray answer changes nothing
  EXPECT_EQ(unloaded.Problem(), "progress cannot be kept: no IndexedDB");
}

TEST_F(DataSyncTest, TheStoreTellsOfEachCommittedWriteAndReportsTheProblem) {
  scratch::ScratchDir dir;
  std::unique_ptr<KeyValueStore> store = OpenStore(dir.Path(), log, &sync);
  ASSERT_NE(store, nullptr);
  auto& file = dynamic_cast<SqliteStore&>(*store);
  EXPECT_EQ(file.Database().QueryText("PRAGMA journal_mode"), "delete") << "one whole file to copy";
  store->SetInt("coins", 100);
  EXPECT_EQ(started, 1) << "a write of its own is committed at once";
  sync.Finished(true, "");
  {
    auto batch = store->BeginTransaction();
    store->SetInt("coins", 90);
    store->SetString("name", "x");
    EXPECT_EQ(started, 1) << "nothing is committed inside a batch";
    EXPECT_TRUE(batch.Commit());
  }
  EXPECT_EQ(started, 2) << "the batch's commit";
  sync.Finished(false, "the page's storage is gone");
  EXPECT_EQ(store->SaveProblem(), "progress cannot be kept: the page's storage is gone");
  store->DeleteKey("name");
  sync.Finished(true, "");
  EXPECT_EQ(store->SaveProblem(), "");
}

TEST_F(DataSyncTest, AStoreWithoutASyncHasNoProblem) {
  scratch::ScratchDir dir;
  std::unique_ptr<KeyValueStore> store = OpenStore(dir.Path(), log);
  EXPECT_EQ(dynamic_cast<SqliteStore&>(*store).Database().QueryText("PRAGMA journal_mode"), "wal");
  store->SetInt("coins", 100);
  EXPECT_EQ(store->SaveProblem(), "");
  EXPECT_EQ(started, 0);
}

}  // namespace
}  // namespace engine
