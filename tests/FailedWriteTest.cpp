// A write that fails (a full or failing disk) means the game event did not
// happen, on screen as on disk: the whole app on a store file whose writes
// are made to fail at a chosen moment, as a full disk fails them. After each
// failure the store holds the state before the event, the services hold what
// the store holds, a table closes to the menu, "Progress cannot be saved" is
// shown, nothing of the event is watched or reported, and once writes go
// through again the game goes on from what is stored.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/CoinSystem.h"
#include "common/RecordingAudioOutput.h"
#include "common/ScriptedBackendClient.h"
#include "common/TrophySystem.h"
#include "engine/FixedLocalClock.h"
#include "engine/SqliteStore.h"
#include "engine/TextLabel.h"
#include "engine/testing/EngineTest.h"
#include "engine/tests/ScratchDir.h"
#include "menu/AppServices.h"
#include "menu/FailedWriteGuard.h"
#include "menu/MenuScene.h"
#include "menu/SaveWarning.h"
#include "table/Autoplayer.h"
#include "table/CallBridgeSaveSystem.h"
#include "table/TableScene.h"
#include "table/TableWatch.h"
#include "table/Tables.h"

namespace tests {
namespace {

constexpr const char* kMenu = "Scene/Mainmenu/";

// What the table watch was told.
struct Watched final : table::TableObserver {
  void GameStarted(const std::string&, int, int, int, int) override { ++starts; }
  void Dealt(int, int, const std::array<std::vector<const Common::IndivisualCardInfo*>, 4>&) override {
    ++deals;
    if (onDeal) onDeal(deals);
  }
  void DealScored(const std::array<int, 4>&, const table::SeatNumbers&, const table::SeatNumbers&) override { ++scored; }
  void GameEnded(const table::SeatNumbers&, int, const std::string&, int, int) override { ++ends; }
  int starts = 0, deals = 0, scored = 0, ends = 0;
  std::function<void(int)> onDeal;
};

class FailedWriteTest : public engine::testing::EngineTest {
 protected:
  FailedWriteTest() {
    engine.SetLocalClock(std::make_unique<engine::FixedLocalClock>(engine::MakeLocalDateTime(2026, 6, 5, 18, 0, 0)));
    engine.SetStore(engine::OpenStore(dir.Path(), engine.log));
    Mainmenu::AddAppServices(engine, Mainmenu::DeviceServices(engine, std::make_unique<Common::ScriptedBackendClient>(engine),
                                                              std::make_unique<Common::RecordingAudioOutput>()));
    engine.services.Add<table::TableWatch>().Add(watched);
    table::RegisterTableScenes(engine);
    Mainmenu::RegisterMenuScene(engine);
  }

  // From now on every write fails (or goes through again), as on a full disk.
  void WritesFail(bool fail) {
    auto& store = dynamic_cast<engine::SqliteStore&>(engine.Store());
    ASSERT_TRUE(store.Database().Exec(fail ? "PRAGMA query_only = ON" : "PRAGMA query_only = OFF"));
  }
  void OpenMenu() {
    engine.scenes.LoadNow("Mainmenu");
    Advance(6.5);
  }
  std::string MenuText(const std::string& node) {
    engine::Node* found = engine.ui.Find(kMenu + node);
    return found && found->GetText() ? found->GetText()->Text() : "<none>";
  }
  bool TapMenu(const std::string& node) {
    engine::Node* found = engine.ui.Find(kMenu + node);
    const auto point = found ? engine.ui.TapPointOf(*found) : std::nullopt;
    return point && engine.ui.Tap(*point);
  }
  // Opens the menu with today's bonus collected on another day's visit: nothing covers the games' buttons.
  void OpenMenuWithoutBonus() {
    engine.Store().SetInt("DailyBonusAmountKey", 5);
    OpenMenu();
  }
  // Opens the table of the game from the menu, as the player does.
  void OpenTable(const std::string& game) {
    ASSERT_TRUE(TapMenu(game));
    Advance(1.2);
    ASSERT_TRUE(TapMenu("GameAmount/Body/Play"));
    Advance(1);
  }
  // Plays seat 0 in the fast clock until done() holds or the table has closed.
  template <class Rules>
  void PlayUntil(const std::function<bool()>& done) {
    loop.SetMode(engine::ClockMode::Fast);
    table::AutoplayerT<Rules> player(engine, 5);
    const auto left = [&] { return engine.scenes.ActiveSceneName() == "Mainmenu"; };
    while (!done() && !left()) {
      ASSERT_TRUE(loop.RunUntil([&] { return player.CanAct() || player.GameOver() || done() || left(); }, 3000));
      if (player.GameOver() || done() || left()) break;
      player.Act();
    }
    loop.SetMode(engine::ClockMode::FixedStep);
  }
  int Balance() const { return Common::CoinSystem::instance->GetCurrentBalance(); }
  int StoredBalance() { return engine.Store().GetInt("CoinKey", -1); }

  engine::scratch::ScratchDir dir;
  Watched watched;
};

TEST_F(FailedWriteTest, ADailyBonusThatCannotBeStoredIsNotPaidAndIsOfferedAgain) {
  OpenMenu();
  ASSERT_EQ(MenuText("DailyBonus/Body/AmountPlate/Amount"), "500");
  WritesFail(true);
  int menus = 0;
  const auto opened = engine.scenes.sceneLoaded.Connect([&](const std::string&) { ++menus; });
  ASSERT_TRUE(TapMenu("DailyBonus/Body/Collect"));
  Advance(2);  // the guard's recovery closes the menu behind the circle and opens it afresh
  Advance(6.5);
  EXPECT_EQ(Balance(), 10000);
  EXPECT_EQ(StoredBalance(), 10000);
  EXPECT_EQ(MenuText("Coins/Amount"), "10000") << "on screen as on disk";
  EXPECT_EQ(MenuText("Toast/Text"), Mainmenu::SaveWarning::kMessage);
  EXPECT_EQ(menus, 1) << "the menu was opened afresh, once";

  WritesFail(false);
  ASSERT_TRUE(engine.ui.Find(std::string(kMenu) + "DailyBonus")->ActiveInHierarchy()) << "the bonus is still due";
  ASSERT_TRUE(TapMenu("DailyBonus/Body/Collect"));
  Advance(3.2);
  EXPECT_EQ(StoredBalance(), 10500);
  EXPECT_EQ(MenuText("Coins/Amount"), "10500");
}

TEST_F(FailedWriteTest, ATableWhoseEntryCannotBeStoredClosesToTheMenu) {
  OpenMenuWithoutBonus();
  WritesFail(true);
  OpenTable("CallBreak");
  Advance(3);
  EXPECT_EQ(engine.scenes.ActiveSceneName(), "Mainmenu");
  EXPECT_EQ(watched.starts, 0) << "a start that was not stored is not watched";
  EXPECT_EQ(Balance(), 10000);
  EXPECT_EQ(StoredBalance(), 10000);
  Advance(6.5);
  EXPECT_EQ(MenuText("Coins/Amount"), "10000");
  EXPECT_EQ(MenuText("Toast/Text"), Mainmenu::SaveWarning::kMessage);

  // Space again: the table charges its entry and plays.
  WritesFail(false);
  Advance(9);
  OpenTable("CallBreak");
  EXPECT_EQ(engine.scenes.ActiveSceneName(), "CallBreakGameplay");
  EXPECT_EQ(watched.starts, 1);
  EXPECT_LT(StoredBalance(), 10000);
}

TEST_F(FailedWriteTest, AGameEndThatCannotBeStoredPaysNothingAndTheNextGameStartsAfresh) {
  OpenMenuWithoutBonus();
  OpenTable("CallBreak");
  const int afterEntry = StoredBalance();
  ASSERT_LT(afterEntry, 10000);
  // The disk fills during the game's last deal.
  watched.onDeal = [this](int deal) {
    if (deal == table::CallBreakRules::kDealsPerGame) WritesFail(true);
  };
  PlayUntil<table::CallBreakRules>([] { return false; });
  Advance(2);
  EXPECT_EQ(engine.scenes.ActiveSceneName(), "Mainmenu") << "the table closed to the menu";
  EXPECT_EQ(watched.ends, 0) << "a game end that was not stored is not watched";
  EXPECT_EQ(watched.scored, table::CallBreakRules::kDealsPerGame - 1);
  EXPECT_EQ(StoredBalance(), afterEntry) << "no prize was paid";
  EXPECT_EQ(Balance(), afterEntry);
  EXPECT_EQ(engine.Store().GetInt("TrophyKey", -99), 0);
  EXPECT_EQ(Common::CoinSystem::instance->GetCurrentWinningAmount(), 0) << "nothing counted for the winnings panel";
  EXPECT_FALSE(engine.Store().HasKey("VelmarWinningAmountKey"));
}

TEST_F(FailedWriteTest, ACallBridgeDealThatCannotBeStoredIsOfferedAgainFromTheStoredGame) {
  OpenMenuWithoutBonus();
  OpenTable("CallBridge");
  // The first deal is stored; the disk fills during the second.
  watched.onDeal = [this](int deal) {
    if (deal == 2) WritesFail(true);
  };
  PlayUntil<table::CallBridgeRules>([] { return false; });
  Advance(2);
  ASSERT_EQ(engine.scenes.ActiveSceneName(), "Mainmenu");
  const auto saved = table::CallBridgeSaveSystem::ReadSavedGame(engine.Store(), engine.log);
  ASSERT_TRUE(saved.has_value()) << "the first deal's game is stored";
  EXPECT_EQ(saved->roundCount, 0) << "and only the first deal";
  EXPECT_EQ(watched.scored, 1);

  // Space again: the table offers that game, and it goes on from the first deal.
  WritesFail(false);
  Advance(9);
  watched.onDeal = nullptr;
  const int scoredBefore = watched.scored;
  OpenTable("CallBridge");
  PlayUntil<table::CallBridgeRules>([&] { return watched.scored > scoredBefore; });
  const auto resumed = table::CallBridgeSaveSystem::ReadSavedGame(engine.Store(), engine.log);
  ASSERT_TRUE(resumed.has_value());
  EXPECT_EQ(resumed->roundCount, 1) << "the resumed game's next deal is stored as its second";
}

// A store that can never be written: each failed event closes what it changed,
// but the menu's own start (which writes too) does not reopen it for ever.
TEST_F(FailedWriteTest, AStoreThatCannotBeWrittenNeverSendsTheMenuRoundAndRound) {
  engine.Store().SetInt("DailyBonusAmountKey", 5);
  WritesFail(true);
  int scenes = 0;
  const auto opened = engine.scenes.sceneLoaded.Connect([&](const std::string&) { ++scenes; });
  OpenMenu();
  Advance(30);
  EXPECT_EQ(scenes, 1) << "no scene was opened again without the player";
  EXPECT_EQ(MenuText("Toast/Text"), Mainmenu::SaveWarning::kMessage);
  OpenTable("CallBreak");
  Advance(10);
  EXPECT_EQ(engine.scenes.ActiveSceneName(), "Mainmenu");
  EXPECT_EQ(scenes, 3) << "the table, and the menu it closed to";
  Advance(30);
  EXPECT_EQ(scenes, 3);
  EXPECT_EQ(StoredBalance(), 10000);
}

}  // namespace
}  // namespace tests
