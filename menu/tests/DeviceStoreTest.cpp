// The device's files as the menu meets them: the analytics queue's own file
// (its damage never touches the player's store), the warning on screen each
// time a scene starts while progress cannot be saved, and damage on the disk
// that costs stored progress: the value or the file it hit is reset, the rest
// kept, and the player is told once.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <string>

#include "common/QueuedAnalyticsService.h"
#include "common/ScriptedBackendClient.h"
#include "common/SilentAudioOutput.h"
#include "engine/SqliteStore.h"
#include "engine/TextLabel.h"
#include "engine/testing/EngineTest.h"
#include "engine/tests/ScratchDir.h"
#include "menu/AppServices.h"
#include "menu/MenuScene.h"
#include "menu/SaveWarning.h"
#include "menu/SceneNames.h"

namespace Mainmenu::testing {
namespace {

namespace fs = std::filesystem;
using engine::scratch::NamesStartingWith;
using engine::scratch::ReadBytes;
using engine::scratch::ScratchDir;
using engine::scratch::WriteBytes;

// Runs the menu on real store files in a scratch folder, so that each test can damage or block a
// file and then watch what the player sees. A test prepares the folder, calls StartOn to open the
// store and build the services on it, and then OpenMenu, which may be repeated to act as further
// scene starts. The results are read from the labels, the toast, the log and the files themselves.
class DeviceStoreTest : public engine::testing::EngineTest {
 protected:
  // The app's services on the device's store in the folder.
  void StartOn(const fs::path& dataDir) {
    // The store goes in before the services are added, so that they start on the device's files.
    engine.SetStore(engine::OpenStore(dataDir, engine.log));
    AddAppServices(engine, DeviceServices(engine, std::make_unique<Common::ScriptedBackendClient>(engine),
                                          std::make_unique<Common::SilentAudioOutput>()));
    RegisterMenuScene(engine);
  }
  // Starts the menu scene and lets its start screen uncover it.
  void OpenMenu() {
    engine.scenes.LoadNow(SceneNames::MainmenuSceneName);
    Advance(6.5);
  }
  std::string Toast() { return engine.ui.Find("Scene/Mainmenu/Toast/Text")->GetText()->Text(); }
  std::string MenuText(const std::string& node) { return engine.ui.Find("Scene/Mainmenu/" + node)->GetText()->Text(); }
  // The toast keeps its last text after it has slid away, so its position tells whether a message
  // is on screen now.
  bool ToastUp() { return engine.ui.Find("Scene/Mainmenu/Toast")->AnchoredPosition().y > ToastNotification::kHiddenY; }

  ScratchDir dir;
};

TEST_F(DeviceStoreTest, ADamagedAnalyticsFileIsReplacedWithoutTouchingTheStore) {
  {
    // The inner scope closes the store before its bytes are read, so the snapshot taken next is of
    // a file nobody has open.
    engine::Log log;
    auto store = engine::SqliteStore::Open(dir.Path() / "store.db", log);
    store->SetInt("CoinKey", 777);
  }
  const std::string storeBytes = ReadBytes(dir.Path() / "store.db");
  // 3000 bytes of 0x66 lack the header every SQLite file begins with, so the file cannot be opened
  // as a database.
  WriteBytes(dir.Path() / "analytics.db", std::string(3000, '\x66'));

  StartOn(dir.Path());
  EXPECT_EQ(engine.Store().GetInt("CoinKey"), 777);
  EXPECT_TRUE(engine.Store().CanSave());
  EXPECT_EQ(ReadBytes(dir.Path() / "store.db"), storeBytes);
  EXPECT_TRUE(NamesStartingWith(dir.Path(), "store.db.").empty());
  const auto aside = NamesStartingWith(dir.Path(), "analytics.db.damaged-");
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(ReadBytes(dir.Path() / aside[0]), std::string(3000, '\x66'));
  EXPECT_TRUE(engine.log.Mentions("analytics: kept the damaged file as"));
  // The fresh file takes the queue.
  engine::SqliteDatabase analytics(dir.Path() / "analytics.db", SQLITE_OPEN_READONLY);
  // The count has a value only if the table exists, which proves that the replacement file was set
  // up and not just created.
  EXPECT_TRUE(analytics.QueryText("SELECT count(*) FROM analytics_events").has_value());
}

TEST_F(DeviceStoreTest, AFlippedBitInAStoredValueResetsThatValueAloneAndIsToldOnce) {
  {
    engine::Log log;
    auto store = engine::SqliteStore::Open(dir.Path() / "store.db", log);
    store->SetInt("CoinKey", 10900);
    store->SetInt("TrophyKey", 120);
    store->SetString("NameKey", "Asha");
  }
  // 10900 is 0x2a94, stored big-endian after its key: one bit makes it 11156,
  // which SQLite's own checks cannot see.
  std::string bytes = ReadBytes(dir.Path() / "store.db");
  const auto at = bytes.find("CoinKey\x2a\x94");
  ASSERT_NE(at, std::string::npos);
  // The key has 7 characters, so offset 7 is the high byte of the number: 0x2a becomes 0x2b, and
  // 0x2b94 is 11156.
  bytes[at + 7] ^= 0x01;
  WriteBytes(dir.Path() / "store.db", bytes);
  engine::SqliteDatabase flipped(dir.Path() / "store.db", SQLITE_OPEN_READONLY);
  ASSERT_EQ(flipped.QueryText("PRAGMA integrity_check"), "ok");
  // The checking connection is closed before the app opens the same file.
  flipped.Close();

  StartOn(dir.Path());
  OpenMenu();
  EXPECT_EQ(MenuText("Coins/Amount"), "10000") << "the balance falls back to a first run's";
  EXPECT_EQ(MenuText("Trophies/Amount"), "120") << "the rest is kept";
  EXPECT_EQ(engine.Store().GetString("NameKey"), "Asha");
  EXPECT_EQ(Toast(), SaveWarning::kDamageMessage);
  EXPECT_TRUE(engine.log.Mentions("the value under key 'CoinKey' fails its check"));
  auto& store = dynamic_cast<engine::SqliteStore&>(engine.Store());
  EXPECT_EQ(store.Database().QueryText("SELECT value FROM damaged_values WHERE key = 'CoinKey'"), "11156")
      << "kept for a look";
  // Waits until the first toast has left, so that a toast seen after the second start could only
  // be a new one.
  Advance(SaveWarning::kStaySeconds + 2.5);
  OpenMenu();
  EXPECT_FALSE(ToastUp()) << "told once";
}

TEST_F(DeviceStoreTest, AStoreWithNothingReadableStartsAgainAndIsToldOnce) {
  {
    engine::Log log;
    auto store = engine::SqliteStore::Open(dir.Path() / "store.db", log);
    store->SetInt("CoinKey", 4321);
  }
  // Cut inside its first page: the header reads, nothing else does.
  WriteBytes(dir.Path() / "store.db", ReadBytes(dir.Path() / "store.db").substr(0, 1000));
  StartOn(dir.Path());
  OpenMenu();
  EXPECT_EQ(MenuText("Coins/Amount"), "10000");
  EXPECT_EQ(Toast(), SaveWarning::kDamageMessage);
  EXPECT_TRUE(engine.log.Mentions("nothing in it could be read, and progress starts again"));
  Advance(SaveWarning::kStaySeconds + 2.5);
  OpenMenu();
  EXPECT_FALSE(ToastUp()) << "told once";
}

TEST_F(DeviceStoreTest, EachSceneStartWarnsWhileNoStoreFileCanBeUsed) {
  // A folder under the store's file name cannot be opened as a database, which forces the settings
  // into memory.
  fs::create_directories(dir.Path() / "store.db");
  StartOn(dir.Path());
  for (int start = 1; start <= 2; ++start) {
    SCOPED_TRACE(start);
    OpenMenu();
    EXPECT_TRUE(ToastUp());
    EXPECT_EQ(Toast(), "Progress cannot be saved");
    // The log is not cleared between rounds, so the count must equal the round: 1 after the first
    // start, 2 after the second.
    EXPECT_EQ(engine.log.Count("store: progress cannot be saved (settings are kept in memory only: "
                               "a folder is in its place)"),
              static_cast<std::size_t>(start));
    Advance(SaveWarning::kStaySeconds + 2.5);
    EXPECT_FALSE(ToastUp()) << "the warning goes away on its own";
  }
  EXPECT_TRUE(fs::is_directory(dir.Path() / "store.db")) << "the folder is left as it is";
}

TEST_F(DeviceStoreTest, AWriteThatFindsTheDiskFullWarnsAtTheNextSceneStartUntilOneGoesThrough) {
  StartOn(dir.Path());
  auto& store = dynamic_cast<engine::SqliteStore&>(engine.Store());
  OpenMenu();
  EXPECT_FALSE(ToastUp());
  const auto pages = store.Database().QueryText("PRAGMA page_count");
  ASSERT_TRUE(pages);
  // With the limit set to the present page count the file cannot grow, so SQLite reports a full
  // disk for the 50000-character name while the small values stored earlier stay readable.
  ASSERT_TRUE(store.Database().Exec("PRAGMA max_page_count = " + *pages));
  store.SetString("PlayerName", std::string(50000, 'x'));
  // The refused value is not served from memory either: a key that was not written reads as
  // absent.
  EXPECT_FALSE(store.HasKey("PlayerName"));
  OpenMenu();
  EXPECT_EQ(Toast(), "Progress cannot be saved");
  EXPECT_TRUE(engine.log.Mentions("progress cannot be saved (the disk is full)"));

  ASSERT_TRUE(store.Database().Exec("PRAGMA max_page_count = 1000000"));
  // Raising the limit alone is not what ends the warning. A write has to go through, and the next
  // scene start then stays quiet.
  store.SetString("PlayerName", "Asha");
  Advance(SaveWarning::kStaySeconds + 2.5);
  OpenMenu();
  EXPECT_FALSE(ToastUp());
}

}  // namespace
}  // namespace Mainmenu::testing
