// The main menu: the labels, the daily bonus by day of the month, and the back
// key's quit dialog.

#include <gtest/gtest.h>

#include "common/CoinSystem.h"
#include "common/ScriptedBackendClient.h"
#include "common/GameProfileSystem.h"
#include "common/RecordingAudioOutput.h"
#include "common/TrophySystem.h"
#include "engine/FixedLocalClock.h"
#include "engine/TextLabel.h"
#include "engine/testing/EngineTest.h"
#include "menu/AppServices.h"
#include "menu/MaainmenuUIManager.h"
#include "menu/MenuScene.h"

namespace Mainmenu::testing {
namespace {

// Runs the menu with all app services on controllable parts: a fixed local clock starting on 5
// March 2026, a scripted backend and an audio output that records clips. Tests load the scene
// through OpenMenu, then check labels and panels by node path, and balances through the service
// instances.
class MainMenuTest : public engine::testing::EngineTest {
 protected:
  MainMenuTest() {
    auto fixed = std::make_unique<engine::FixedLocalClock>(engine::MakeLocalDateTime(2026, 3, 5, 10, 0, 0));
    // The raw pointer is taken before the move hands ownership to the engine, so a test can still
    // change the day later; audio below is kept the same way.
    clock = fixed.get();
    engine.SetLocalClock(std::move(fixed));
    auto output = std::make_unique<Common::RecordingAudioOutput>();
    audio = output.get();
    AddAppServices(engine, DeviceServices(engine, std::make_unique<Common::ScriptedBackendClient>(engine),
                                          std::move(output)));
    RegisterMenuScene(engine);
  }
  void OpenMenu() {
    // Must be read before the load, since the first start's timeline sets the flag while it plays
    // and the longer wait would then be missed.
    const bool first = !Common::GameProfileSystem::instance->firstLoadDone;
    engine.scenes.LoadNow("Mainmenu");
    Advance(first ? 6.3 : 1.1);  // the start screen, or only the circle, uncovers the menu
  }
  // The path must name an existing node with a text label, as neither lookup is checked for null.
  std::string Text(const std::string& path) { return engine.ui.Find("Scene/Mainmenu/" + path)->GetText()->Text(); }
  bool BonusShown() { return engine.ui.Find("Scene/Mainmenu/DailyBonus")->ActiveSelf(); }
  engine::FixedLocalClock* clock;
  Common::RecordingAudioOutput* audio;
};

TEST_F(MainMenuTest, FirstStartOffersTheFirstLeaguesGift) {
  OpenMenu();
  EXPECT_EQ(Text("Coins/Amount"), "10000");
  EXPECT_EQ(Text("Trophies/Amount"), "0");
  ASSERT_TRUE(BonusShown());
  EXPECT_EQ(Text("DailyBonus/Body/AmountPlate/Amount"), "500");
}

TEST_F(MainMenuTest, CollectingPaysOnceAndThePanelLeavesTwoSecondsLater) {
  OpenMenu();
  // Drops whatever played while the menu opened, so the list below holds only the sounds of the
  // two taps.
  audio->Clear();
  ASSERT_TRUE(Tap("Scene/Mainmenu/DailyBonus/Body/Collect"));
  Tap("Scene/Mainmenu/DailyBonus/Body/Collect");
  EXPECT_EQ(audio->ClipsPlayed(), (std::vector<std::string>{"Click", "CollectCoin", "Click"})) << "every press clicks";
  EXPECT_EQ(Common::CoinSystem::instance->GetCurrentBalance(), 10500);
  EXPECT_EQ(Common::CoinSystem::instance->GetCurrentWinningAmount(), 0) << "not counted as winnings";
  EXPECT_EQ(Text("DailyBonus/Body/AmountPlate/Amount"), "0");
  EXPECT_EQ(Text("Coins/Amount"), "10500");
  // Despite the key's name, the stored value is the day of the month, here 5 for 5 March, not the
  // 500 coins paid.
  EXPECT_EQ(engine.Store().GetInt(MaainmenuUIManager::DailyBonusAmountKey, 0), 5);
  // At 1.9 s the panel is still in place; 1.2 s more makes 3.1 s, past both the two-second wait
  // and the slide up to 2000.
  Advance(1.9);
  EXPECT_FLOAT_EQ(engine.ui.Find("Scene/Mainmenu/DailyBonus")->AnchoredPosition().y, 0);
  Advance(1.2);
  EXPECT_FLOAT_EQ(engine.ui.Find("Scene/Mainmenu/DailyBonus")->AnchoredPosition().y, 2000);
}

TEST_F(MainMenuTest, TheBonusComesBackOnAnotherDayNumberOnly) {
  engine.Store().SetInt(MaainmenuUIManager::DailyBonusAmountKey, 5);
  struct Case {
    int month, day;
    bool shown;
  };
  // Only equality with the stored 5 hides the bonus: 5 April hides it although a month has passed,
  // and 4 April shows it although 4 is lower. Nothing is collected in the loop, so the 5 stands
  // for every case.
  const Case cases[] = {{3, 5, false}, {3, 6, true}, {4, 5, false}, {4, 4, true}};
  for (const auto& c : cases) {
    clock->Set(engine::MakeLocalDateTime(2026, c.month, c.day, 9, 0, 0));
    OpenMenu();
    EXPECT_EQ(BonusShown(), c.shown) << c.month << "/" << c.day;
  }
}

TEST_F(MainMenuTest, TheBackKeyPutsTheBonusAwayUncollectedThenAsksBeforeQuitting) {
  OpenMenu();
  ASSERT_TRUE(BonusShown());
  engine.input.PressBack();
  Advance(1.1);
  EXPECT_FLOAT_EQ(engine.ui.Find("Scene/Mainmenu/DailyBonus")->AnchoredPosition().y, 2000);
  EXPECT_EQ(Common::CoinSystem::instance->GetCurrentBalance(), 10000) << "nothing paid";
  // With no day stored, the menu start at the end of this test still offers the bonus.
  EXPECT_FALSE(engine.Store().HasKey(MaainmenuUIManager::DailyBonusAmountKey));
  EXPECT_FALSE(engine.ui.Find("Scene/Mainmenu/BackPanel/Overlay")->ActiveSelf());
  engine.input.PressBack();
  Advance(0.7);
  EXPECT_EQ(Text("BackPanel/Body/Question"), "Quit the game!!");
  ASSERT_TRUE(Tap("Scene/Mainmenu/BackPanel/Body/No"));
  Advance(0.7);
  EXPECT_FALSE(engine.input.QuitRequested());
  engine.input.PressBack();
  Advance(0.7);
  ASSERT_TRUE(Tap("Scene/Mainmenu/BackPanel/Body/Yes"));
  EXPECT_TRUE(engine.input.QuitRequested());
  OpenMenu();
  EXPECT_TRUE(BonusShown()) << "offered again at the next menu start of the day";
}

TEST_F(MainMenuTest, ReturningRefreshesTheLabels) {
  OpenMenu();
  Common::CoinSystem::instance->DeductCoin(300);
  Common::TrophySystem::instance->AddTrophy(12, true);
  OpenMenu();
  EXPECT_EQ(Text("Coins/Amount"), "9700");
  EXPECT_EQ(Text("Trophies/Amount"), "12");
}

}  // namespace
}  // namespace Mainmenu::testing
