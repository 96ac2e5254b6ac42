// The whole app tap by tap, as a person goes through it: the first start, the
// daily bonus, the profile, the table selection, a whole game at a table, home,
// the winnings counted and collected, the league panel, settings, rules and
// rate, the bots' level and the game speed chosen in the settings and played at
// a table, and the back key over every panel.

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "common/AudioManager.h"
#include "common/AvatarProfileSystem.h"
#include "common/BackendManager.h"
#include "common/CoinSystem.h"
#include "common/GameProfileSystem.h"
#include "common/PlaySettings.h"
#include "common/RecordingAudioOutput.h"
#include "common/ScriptedBackendClient.h"
#include "common/TrophySystem.h"
#include "engine/Button.h"
#include "engine/FixedLocalClock.h"
#include "engine/Image.h"
#include "engine/TextInput.h"
#include "engine/TextLabel.h"
#include "engine/testing/EngineTest.h"
#include "menu/AppServices.h"
#include "menu/MenuScene.h"
#include "menu/Settings.h"
#include "table/Autoplayer.h"
#include "table/TableScene.h"
#include "table/TableWatch.h"
#include "table/Tables.h"

namespace tests {
namespace {

using Common::BackendOperation;

// Runs the menu and the table scenes together on one engine and steers them through taps, typed
// text and the back key, then checks what the nodes show, what the store holds and which scene is
// active. A test first gets past the start screen and collects the daily bonus, because both keep
// the menu from answering. Coins, trophies and settings live in app services that outlast a scene
// change, which is how a result from a table reaches the next menu. Advance moves the engine's
// time, while the wall clock stands still until a test moves it.
class AppFlowTest : public engine::testing::EngineTest {
 protected:
  static constexpr const char* kMenu = "Scene/Mainmenu/";

  AppFlowTest() {
    // A fixed wall clock makes waits that depend on the time of day repeatable. The raw pointers
    // taken here and below stay usable after the move, because moving a unique_ptr leaves the
    // object where it is.
    auto localClock = std::make_unique<engine::FixedLocalClock>(engine::MakeLocalDateTime(2026, 6, 5, 18, 0, 0));
    localClock_ = localClock.get();
    engine.SetLocalClock(std::move(localClock));
    // Made without the event queue, unlike in the table fixture: these tests ask which clips
    // played, not when.
    auto output = std::make_unique<Common::RecordingAudioOutput>();
    audio = output.get();
    auto client = std::make_unique<Common::ScriptedBackendClient>(engine);
    backend = client.get();
    Mainmenu::AddAppServices(engine, Mainmenu::DeviceServices(engine, std::move(client), std::move(output)));
    engine.services.Add<table::TableWatch>();
    table::RegisterTableScenes(engine);
    Mainmenu::RegisterMenuScene(engine);
    // Comes last, since building the menu needs the services and the registered scene.
    engine.scenes.LoadNow("Mainmenu");
  }

  // A missing node is reported here with its path, and the canvas is returned in its place because
  // a reference has to refer to something.
  engine::Node& At(const std::string& inMenu) {
    engine::Node* node = engine.ui.Find(kMenu + inMenu);
    EXPECT_NE(node, nullptr) << inMenu;
    return node ? *node : engine.ui.Canvas();
  }
  std::string Text(const std::string& inMenu) { return At(inMenu).GetText()->Text(); }
  std::string Picture(const std::string& inMenu) { return At(inMenu).GetImage()->Picture(); }
  // Looks at the parents too: a node that is switched on inside a hidden panel does not count as
  // shown.
  bool Shown(const std::string& inMenu) { return At(inMenu).ActiveInHierarchy(); }
  // Taps a node of the menu where a person would see it; false when the tap reaches something else.
  bool TapMenu(const std::string& inMenu) {
    engine::Node& node = At(inMenu);
    // The tap goes to a point on the canvas and not to the node itself, so whatever lies on top
    // receives it. That is why tests can use a false result to prove that a panel covers the menu.
    const auto point = engine.ui.TapPointOf(node);
    if (!point) return false;
    return engine.ui.Tap(*point);
  }
  std::string Toast() { return Text("Toast/Text"); }
  // Judged by position, because the toast slides in and out; its text can be read in either place.
  bool ToastIn() { return At("Toast").AnchoredPosition().y > -100; }
  // Lets the start screen uncover the menu.
  void PastTheStartScreen() { Advance(6.3); }
  void CollectTheDailyBonus() {
    ASSERT_TRUE(TapMenu("DailyBonus/Body/Collect"));
    Advance(3.2);  // the panel leaves 2 s later, in 1 s
  }
  int Balance() const { return Common::CoinSystem::instance->GetCurrentBalance(); }

  // Plays games at the table now open, in the fast clock, until the human has
  // won one (new games from the scoreboard until then); the scoreboard then offers home.
  template <class Rules>
  void PlayUntilAWin(int mostGames) {
    // Whole games need a lot of virtual time, and a win may take several of them.
    loop.SetMode(engine::ClockMode::Fast);
    table::AutoplayerT<Rules> player(engine, 77);
    for (int game = 0; game < mostGames; ++game) {
      for (;;) {
        ASSERT_TRUE(loop.RunUntil([&] { return player.CanAct() || player.GameOver(); }, 3000)) << "the table stalled";
        // Asked before acting, because the wait also ends when the game is over and there is then
        // no turn left to take.
        if (player.GameOver()) break;
        player.Act();
      }
      // Leaves the loop before a new game is started, so the won game's scoreboard stays up with
      // its home button.
      if (table::CBScoreT<Rules>::instance->IsPlayerWin) break;
      ASSERT_TRUE(player.StartNewGame());
      Advance(1);
    }
    // The tests go on with short, exact waits, which count on fixed steps.
    loop.SetMode(engine::ClockMode::FixedStep);
    ASSERT_TRUE(table::CBScoreT<Rules>::instance->IsPlayerWin) << "no win in " << mostGames << " games";
  }

  // Opens a game's table selection from the menu, plays its shown table, and lets the table uncover.
  void PlayTheShownTable(const char* game) {
    // Goes the whole way by taps, so it fails if anything still covers the menu or if the shown
    // table is locked.
    ASSERT_TRUE(TapMenu(game));
    Advance(1.2);
    ASSERT_TRUE(TapMenu("GameAmount/Body/Play"));
    Advance(2);
  }
  // Comes back to the menu (no start screen after the first) and lets it uncover.
  void BackToTheMenu() {
    // Loads the scene directly instead of leaving through the table's dialog, so it works from the
    // menu itself as well as from a table.
    engine.scenes.LoadNow("Mainmenu");
    Advance(1.1);
  }

  // The wall clock the app reads.
  engine::FixedLocalClock* localClock_ = nullptr;
  Common::RecordingAudioOutput* audio = nullptr;
  Common::ScriptedBackendClient* backend = nullptr;
};

TEST_F(AppFlowTest, TheFirstStartShowsTheStartScreenThenAGuestWithAvatarThree) {
  // Three seconds fall in the middle of the start screen, which is over after 6.3.
  Advance(3);
  EXPECT_TRUE(Shown("LoginAnim/Cards"));
  EXPECT_FALSE(TapMenu("CallBreak")) << "nothing can be tapped while the screen is covered";
  PastTheStartScreen();
  // The circle is the cover: at scale 0 the menu is fully open to view and to taps.
  EXPECT_FLOAT_EQ(At("BigCircle").Scale().x, 0);
  EXPECT_FALSE(Shown("LoginAnim/Cards"));
  // The name is random, so only its shape is checked: a digit, a letter and a digit after "Guest",
  // as in Guest4k7.
  EXPECT_TRUE(std::regex_match(Text("PlayerName"), std::regex("Guest[0-9][a-z][0-9]"))) << Text("PlayerName");
  EXPECT_EQ(Picture("Avatar"), "avatar/3");
  EXPECT_EQ(engine.Store().GetString("NameKey").value_or(""), Text("PlayerName"));
  EXPECT_EQ(engine.Store().GetInt("AvatarKey", -1), 3);
  EXPECT_EQ(Text("Coins/Amount"), "10000");
  EXPECT_EQ(Text("Trophies/Amount"), "0");
  EXPECT_TRUE(Shown("LeagueBadge/Badge0"));
  EXPECT_FALSE(Shown("LeagueBadge/Badge1"));
}

TEST_F(AppFlowTest, TheDailyBonusPaysTheLeaguesGiftOnce) {
  PastTheStartScreen();
  ASSERT_TRUE(Shown("DailyBonus"));
  // A new player has 0 trophies and sits in the lowest league, whose gift is 500; added to the
  // starting 10000 it gives the 10500 below.
  EXPECT_EQ(Text("DailyBonus/Body/AmountPlate/Amount"), "500");
  EXPECT_FALSE(TapMenu("CallBreak")) << "the bonus is collected first";
  CollectTheDailyBonus();
  EXPECT_EQ(Text("Coins/Amount"), "10500");
  EXPECT_TRUE(TapMenu("CallBreak")) << "the menu answers again";
}

TEST_F(AppFlowTest, TheProfileChangesAvatarAndNameAndKeepsAnOfflineNameOnTheDevice) {
  PastTheStartScreen();
  CollectTheDailyBonus();
  ASSERT_TRUE(TapMenu("Avatar"));
  Advance(2.2);  // the body comes in, then the grid halves
  EXPECT_EQ(Picture("AvatarPanel/Body/PlayerAvatar"), "avatar/3");

  ASSERT_TRUE(TapMenu("AvatarPanel/Body/RightAvatars/Avatar12"));
  EXPECT_EQ(Picture("Avatar"), "avatar/12") << "the menu's avatar changes at once";
  EXPECT_EQ(Picture("AvatarPanel/Body/PlayerAvatar"), "avatar/12") << "and the panel's with it";
  EXPECT_EQ(engine.Store().GetInt("AvatarKey", -1), 12);

  const std::string guest = Text("PlayerName");
  ASSERT_TRUE(TapMenu("AvatarPanel/Body/NameArea/Info/Edit"));
  Advance(1);
  EXPECT_EQ(At("AvatarPanel/Body/NameArea/Editor/Field").GetTextInput()->Text(), guest) << "the editor starts on the name";
  // The refused empty name must leave the editor open, since the text typed further down goes into
  // the same field.
  engine.ui.Backspace();  // the name is selected: one backspace clears it
  ASSERT_TRUE(TapMenu("AvatarPanel/Body/NameArea/Editor/Ok"));
  Advance(1.3);
  EXPECT_EQ(Toast(), "Name cant be empty.");
  EXPECT_TRUE(ToastIn());

  engine.network.SetReachability(engine::NetworkReachability::NotReachable);
  // Counted just before the change, because the app may already have sent a name while it was
  // online.
  const auto namesSent = backend->Count(BackendOperation::UpdateDisplayName);
  engine.ui.TypeText("Asha");
  engine.ui.Submit();  // Enter
  EXPECT_EQ(Text("PlayerName"), "Asha");
  EXPECT_EQ(engine.Store().GetString("NameKey").value_or(""), "Asha");
  // Gives a request that was merely delayed the time to show up in the count.
  Advance(2);
  EXPECT_EQ(backend->Count(BackendOperation::UpdateDisplayName), namesSent) << "nothing is sent while offline";

  ASSERT_TRUE(TapMenu("AvatarPanel/Body/Close"));
  Advance(1);
  EXPECT_TRUE(TapMenu("CallBreak")) << "the panel has gone";
}

TEST_F(AppFlowTest, TheTableSelectionRefusesALockedTableAndAShortBalanceAndPlaysATable) {
  PastTheStartScreen();
  CollectTheDailyBonus();
  ASSERT_TRUE(TapMenu("CallBreak"));
  Advance(1.2);
  EXPECT_EQ(Text("GameAmount/Body/Title"), "Call Break");
  ASSERT_TRUE(TapMenu("GameAmount/Body/Plus"));
  EXPECT_TRUE(Shown("GameAmount/Body/Environment/Lock")) << "table 1 opens at 50 trophies";
  EXPECT_FALSE(TapMenu("GameAmount/Body/Play")) << "a locked table cannot be played";
  ASSERT_TRUE(TapMenu("GameAmount/Body/Minus"));
  EXPECT_FALSE(Shown("GameAmount/Body/Environment/Lock"));

  // Whatever the balance is, deducting all but 99 leaves 99, and table 0 costs 100.
  Common::CoinSystem::instance->DeductCoin(Balance() - 99);  // one coin short of table 0
  ASSERT_TRUE(TapMenu("GameAmount/Body/Play"));
  Advance(1.3);
  EXPECT_EQ(Toast(), "Not enough balance");
  EXPECT_EQ(engine.scenes.ActiveSceneName(), "Mainmenu");
  // Brings the balance to exactly 100, so the next tap also shows that a balance equal to the cost
  // is enough.
  Common::CoinSystem::instance->AddCoin(1, false);

  ASSERT_TRUE(TapMenu("GameAmount/Body/Play"));
  Advance(1);
  EXPECT_EQ(engine.scenes.ActiveSceneName(), "CallBreakGameplay");
  // Both games share the profiles, so the selection has to mark which game the table was opened
  // for.
  EXPECT_TRUE(Common::GameProfileSystem::instance->GetCurrentGameProfile()->isCallBreak);
}

TEST_F(AppFlowTest, APlayerBelowZeroTrophiesPlaysTheFirstTableAndAPlayerWithoutCoinsGetsFreeOnesEveryFourHours) {
  PastTheStartScreen();
  CollectTheDailyBonus();
  EXPECT_FALSE(Shown("FreeCoins")) << "the coins pay for a table";
  // One game lost from 0 trophies, and the coins spent down to 40.
  Common::TrophySystem::instance->DeductTrophy(5);
  // Leaves 40 coins. The first table costs 100, so the gift offered below is the missing 60 and
  // not a fixed sum.
  Common::CoinSystem::instance->DeductCoin(Balance() - 40);
  // The services were changed behind the menu's back; loading it anew makes it show the new
  // figures.
  BackToTheMenu();
  EXPECT_EQ(Text("Trophies/Amount"), "-5");
  ASSERT_TRUE(Shown("FreeCoins"));
  EXPECT_EQ(Text("FreeCoins/Caption"), "Free 60 coins");

  ASSERT_TRUE(TapMenu("CallBreak"));
  Advance(1.2);
  EXPECT_FALSE(Shown("GameAmount/Body/Environment/Lock")) << "the first table is open below zero trophies";
  ASSERT_TRUE(TapMenu("GameAmount/Body/Play"));
  Advance(1.3);
  EXPECT_EQ(Toast(), "Not enough balance");
  ASSERT_TRUE(TapMenu("GameAmount/Body/Close"));
  Advance(0.6);

  ASSERT_TRUE(TapMenu("FreeCoins"));
  // 40 coins and the gift of 60 make just the price of the first table, which is also why the
  // button goes away.
  EXPECT_EQ(Balance(), 100);
  EXPECT_EQ(Text("Coins/Amount"), "100");
  EXPECT_FALSE(Shown("FreeCoins")) << "the coins pay for the first table now";
  PlayTheShownTable("CallBreak");
  ASSERT_EQ(engine.scenes.ActiveSceneName(), "CallBreakGameplay");
  // The table takes its 100 coins on entry, so leaving without playing does not bring them back.
  EXPECT_EQ(Balance(), 0);

  // Left at once: the next free coins come four hours after the last.
  BackToTheMenu();
  ASSERT_TRUE(Shown("FreeCoins"));
  EXPECT_EQ(Text("FreeCoins/Caption"), "Free coins in 4:00:00");
  EXPECT_FALSE(TapMenu("FreeCoins")) << "not before the wait is over";
  // Two seconds short of four hours, that is 14398 of 14400. The wait is measured on the wall
  // clock, so this clock has to be moved; the engine's second that follows only lets the caption
  // refresh.
  localClock_->Advance(4 * 3600 - 2);
  Advance(1);
  EXPECT_EQ(Text("FreeCoins/Caption"), "Free coins in 0:00:02") << "counted down every second";
  localClock_->Advance(2);
  Advance(1);
  // With a balance of 0 the whole price of 100 is missing, so the gift is larger than the first
  // one.
  EXPECT_EQ(Text("FreeCoins/Caption"), "Free 100 coins");
  ASSERT_TRUE(TapMenu("FreeCoins"));
  EXPECT_EQ(Balance(), 100);
}

TEST_F(AppFlowTest, TheAdsPlayAsksToLeaveTheGameAndOpensTheTableSelectionAtThePromotedTables) {
  PastTheStartScreen();
  CollectTheDailyBonus();
  PlayTheShownTable("CallBridge");
  ASSERT_EQ(engine.scenes.ActiveSceneName(), "CallBridgeGameplay");
  const std::string table = "Scene/CallBridgeGameplay/";
  const auto question = [&] { return engine.ui.Find(table + "BackPanel/Body/Question")->GetText()->Text(); };

  // The tap lands on the dimmer, so the ad cannot be used before the entry panel is dismissed.
  EXPECT_FALSE(Tap("Overlay/Banner/Play")) << "the entry panel's dimmer lies over the banner too";
  ASSERT_TRUE(Tap(table + "EntryPanel/Body/Content/Start"));
  Advance(1);
  // The banner's play: asked first, and no keeps the game.
  ASSERT_TRUE(Tap("Overlay/Banner/Play"));
  Advance(0.7);
  EXPECT_EQ(question(), "Leave this game for the new tables?");
  ASSERT_TRUE(Tap(table + "BackPanel/Body/No"));
  Advance(0.7);
  EXPECT_EQ(engine.scenes.ActiveSceneName(), "CallBridgeGameplay");
  ASSERT_TRUE(Tap("Overlay/Banner/Play"));
  Advance(0.7);
  ASSERT_TRUE(Tap(table + "BackPanel/Body/Yes"));
  // Covers the way out of the table, the loading of the menu and the selection sliding in without
  // a tap.
  Advance(2.2);
  ASSERT_EQ(engine.scenes.ActiveSceneName(), "Mainmenu");
  // Paris, Dubai and King of the World are promoted; a new player sits at none: the one that opens first.
  EXPECT_FLOAT_EQ(At("GameAmount/Body").AnchoredPosition().y, 0) << "the table selection is open";
  EXPECT_EQ(Text("GameAmount/Body/Title"), "Call Bridge") << "for the game that was played";
  // The caption counts from 1, so 2/8 is the table with index 1. A new player has not reached it
  // yet, hence the lock checked next.
  EXPECT_EQ(Text("GameAmount/Body/TableName"), "Dubai (2/8)");
  EXPECT_TRUE(Shown("GameAmount/Body/Environment/Lock"));
  ASSERT_TRUE(TapMenu("GameAmount/Body/Minus")) << "paging goes on from there";
  EXPECT_EQ(Text("GameAmount/Body/TableName"), "Goa (1/8)");
  ASSERT_TRUE(TapMenu("GameAmount/Body/Close"));
  Advance(0.6);
  // A second load of the menu shows whether the request to open the selection was used up by the
  // first.
  BackToTheMenu();
  EXPECT_NE(At("GameAmount/Body").AnchoredPosition().y, 0) << "asked once: the next menu opens as always";
}

TEST_F(AppFlowTest, AWholeGameThenHomeCountsTheWinningsDownAndTheLeagueFollows) {
  PastTheStartScreen();
  CollectTheDailyBonus();
  // Sound off before the table: still off when the player is back.
  ASSERT_TRUE(TapMenu("SettingsButton"));
  Advance(1);
  // The switch acts on the audio service, which outlives the menu; the end of this test comes back
  // to see that a new menu reads it from there.
  ASSERT_TRUE(TapMenu("Settings/Panel/Sound"));
  EXPECT_FALSE(Common::AudioManager::instance->soundON);
  ASSERT_TRUE(TapMenu("Settings/Panel/Close"));
  Advance(0.5);

  ASSERT_TRUE(TapMenu("CallBreak"));
  Advance(1.2);
  ASSERT_TRUE(TapMenu("GameAmount/Body/Play"));
  Advance(1);
  ASSERT_EQ(engine.scenes.ActiveSceneName(), "CallBreakGameplay");
  // The cards decide who wins, so up to 80 games are allowed; the helper stops at the first win.
  PlayUntilAWin<table::CallBreakRules>(80);
  const int won = Common::CoinSystem::instance->GetCurrentWinningAmount();
  ASSERT_GT(won, 0);
  ASSERT_TRUE(engine.ui.TapCentreOf(*engine.ui.Find("Scene/CallBreakGameplay/Scoreboard/Body/Home")));
  Advance(1);
  ASSERT_EQ(engine.scenes.ActiveSceneName(), "Mainmenu");

  EXPECT_FALSE(Shown("LoginAnim/Cards")) << "no start screen on a return";
  Advance(1.1);
  ASSERT_TRUE(Shown("WinningPanel"));
  EXPECT_EQ(Text("WinningPanel/Body/Title"), "Total winning amount");
  EXPECT_EQ(Text("WinningPanel/Body/Amount/Figure"), std::to_string(won));
  // The winnings are already in the balance, and the menu holds them back from the display: with
  // 10700 in the balance and 700 won it shows 10000 until they are collected.
  EXPECT_EQ(Text("Coins/Amount"), std::to_string(Balance() - won)) << "the balance before the winnings until collect";
  ASSERT_TRUE(TapMenu("WinningPanel/Body/Collect"));
  EXPECT_EQ(Text("Coins/Amount"), std::to_string(Balance()));
  // The figure falls by won / 30 every 0.03 s, in whole numbers. For 1000 the step is 33, which
  // takes 30 full steps or 0.9 s; the extra 0.2 s covers the remainder. The sum needs winnings of
  // at least 30, or the step would be 0.
  Advance(won / (won / 30) * 0.03 + 0.2);
  EXPECT_EQ(Text("WinningPanel/Body/Amount/Figure"), "0");
  Advance(2);
  EXPECT_GT(At("WinningPanel").AnchoredPosition().y, 1000) << "the panel has gone up";

  const auto& trophies = *Common::TrophySystem::instance;
  EXPECT_EQ(Text("Trophies/Amount"), std::to_string(trophies.GetCurrentTrophy()));
  ASSERT_TRUE(TapMenu("LeagueBadge"));
  Advance(1);
  // The league depends on how many games were lost before the win, so the expected name is looked
  // up rather than written out.
  const int league = trophies.GetCurrentLeagueNo();
  EXPECT_EQ(Text("LeaguePanel/Body/LeagueName"), trophies.playerLeagueNameForUi[static_cast<std::size_t>(league)]);
  EXPECT_EQ(Text("LeaguePanel/Body/FinalTitle"), "Next league unlock at");
  EXPECT_TRUE(Shown("LeaguePanel/Body/Leagues/League" + std::to_string(league)));
  ASSERT_TRUE(TapMenu("LeaguePanel/Body/Close"));
  Advance(0.6);

  ASSERT_TRUE(TapMenu("SettingsButton"));
  Advance(1);
  EXPECT_TRUE(Shown("Settings/Panel/Sound/Off")) << "the switch shows sound off after the table";
  EXPECT_FALSE(Shown("Settings/Panel/Sound/On"));
}

TEST_F(AppFlowTest, HardBotsAtTwiceTheSpeedPlayAtTheTableWhileTheMenuKeepsItsOwnPace) {
  PastTheStartScreen();
  CollectTheDailyBonus();
  ASSERT_TRUE(TapMenu("SettingsButton"));
  Advance(1);
  ASSERT_TRUE(TapMenu("Settings/Panel/BotLevel/Hard"));
  ASSERT_TRUE(TapMenu("Settings/Panel/GameSpeed/2x"));
  // Both choices are stored as text, the speed too: "2", not the number 2.
  EXPECT_EQ(engine.Store().GetString("BotLevelKey"), "hard");
  EXPECT_EQ(engine.Store().GetString("GameSpeedKey"), "2");
  EXPECT_EQ(Picture("Settings/Panel/BotLevel/Hard"), Mainmenu::Settings::kSelectedPicture);
  EXPECT_EQ(Picture("Settings/Panel/GameSpeed/2x"), Mainmenu::Settings::kSelectedPicture);
  ASSERT_TRUE(TapMenu("Settings/Panel/Close"));
  Advance(0.5);
  // The new speed is already stored, yet the loop's rate must not change before a table opens.
  EXPECT_EQ(loop.Rate(), 1) << "the menu runs at its own pace";

  ASSERT_TRUE(TapMenu("CallBreak"));
  Advance(1.2);
  ASSERT_TRUE(TapMenu("GameAmount/Body/Play"));
  Advance(1);
  ASSERT_EQ(engine.scenes.ActiveSceneName(), "CallBreakGameplay");
  EXPECT_EQ(loop.Rate(), 2);
  const std::string table = "Scene/CallBreakGameplay/";
  for (int seat = 1; seat < 4; ++seat)
    EXPECT_EQ(engine.ui.Find(table + "Level" + std::to_string(seat) + "/Text")->GetText()->Text(), "Hard");
  // Read from the event queue, which runs at the table's speed, while Advance counts frames at the
  // normal pace: 0.5 s of frames at rate 2 moves it by 1.0 s.
  const double clock = engine.queue.Now();
  Advance(0.5);
  EXPECT_NEAR(engine.queue.Now() - clock, 1.0, 1e-9) << "half a second of frames is a second at the table";

  engine.input.PressBack();  // the entry panel covers the back button
  Advance(1);
  ASSERT_TRUE(engine.ui.TapCentreOf(*engine.ui.Find(table + "BackPanel/Body/Yes")));
  Advance(2);
  ASSERT_EQ(engine.scenes.ActiveSceneName(), "Mainmenu");
  EXPECT_EQ(loop.Rate(), 1) << "back at the menu's own pace";
  ASSERT_TRUE(TapMenu("SettingsButton"));
  Advance(1);
  EXPECT_EQ(Picture("Settings/Panel/BotLevel/Hard"), Mainmenu::Settings::kSelectedPicture) << "the choices hold";
  EXPECT_EQ(Picture("Settings/Panel/GameSpeed/2x"), Mainmenu::Settings::kSelectedPicture);
}

TEST_F(AppFlowTest, TheLeaderboardButtonSaysWhenItCannotOpenAndShowsTheLeagueWhenItCan) {
  PastTheStartScreen();
  CollectTheDailyBonus();
  engine.network.SetReachability(engine::NetworkReachability::NotReachable);
  ASSERT_TRUE(TapMenu("LeaderboardButton"));
  Advance(1.3);
  EXPECT_EQ(Toast(), "No internet connection. Try again later.");
  EXPECT_FALSE(Shown("Leaderboard/Content"));

  engine.network.SetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  auto& server = backend->Server();
  // The scores fall from 5000 to 4971, so the players rank in the order they are added and Player
  // 0 comes first.
  for (int i = 0; i < 30; ++i) {
    const std::string id = server.AddPlayer("Player " + std::to_string(i), {Common::BackendManager::AvatarAddress(i % 16)});
    server.SetStatistic(id, "BronzeOne", 5000 - i);
  }
  Advance(4);  // the toast has gone
  ASSERT_TRUE(TapMenu("LeaderboardButton"));
  Advance(1);
  ASSERT_TRUE(Shown("Leaderboard/Content"));
  // Three of the 30 players stand on the podium, which leaves 27 for the list.
  EXPECT_EQ(At("Leaderboard/Content/Board/List/Rows").ChildCount(), 27u);
  // The podium shows "Player 0" without its number.
  EXPECT_EQ(Text("Leaderboard/Content/Podium/Place1/Name"), "Player");
  ASSERT_TRUE(TapMenu("Leaderboard/Content/Header/Close"));
  Advance(0.6);
  EXPECT_FALSE(Shown("Leaderboard/Content"));
  // Closing empties the list, so opening the board again cannot add a second set of rows to the
  // first.
  EXPECT_EQ(At("Leaderboard/Content/Board/List/Rows").ChildCount(), 0u);
  EXPECT_TRUE(TapMenu("CallBreak")) << "the menu answers again";
}

TEST_F(AppFlowTest, RulesAndRateAnswerTheirButtons) {
  PastTheStartScreen();
  CollectTheDailyBonus();
  // Drops the sounds of the start and the bonus, so the list at the end holds only this test's
  // own.
  audio->Clear();
  ASSERT_TRUE(TapMenu("RulesButton"));
  Advance(1);
  EXPECT_FLOAT_EQ(At("RulePanel/Body").AnchoredPosition().y, -80);
  EXPECT_EQ(Text("RulePanel/Body/Title"), "How to play");
  ASSERT_TRUE(TapMenu("RulePanel/Body/Close"));
  Advance(0.6);
  ASSERT_TRUE(TapMenu("RateButton"));
  EXPECT_EQ(engine.Store().GetInt("RateUsKey", 0), 1);
  // One click each for the rules button, its close button and the rate button.
  EXPECT_EQ(audio->ClipsPlayed(), (std::vector<std::string>{"Click", "Click", "Click"}));
}

TEST_F(AppFlowTest, TheBackKeyWaitsOutTheStartScreenClosesEachPanelAndAsksToQuitWhenNoneIsOpen) {
  const auto dialogUp = [&] { return Shown("BackPanel/Overlay"); };
  // The waits add up to 5.5 s, still inside the start screen's 6.3 s.
  for (double at : {0.5, 2.5, 2.5}) {  // 0.5 s, 3 s and 5.5 s into the start screen
    Advance(at);
    engine.input.PressBack();
    EXPECT_FALSE(dialogUp()) << "nothing happens behind the start screen";
  }
  // At 6.5 s the menu is uncovered; the earlier presses must not have been saved up to open the
  // dialog now.
  Advance(1);
  EXPECT_FALSE(dialogUp());
  CollectTheDailyBonus();
  struct Panel {
    const char* button;
    const char* body;
  };
  const Panel panels[] = {
      {"CallBreak", "GameAmount/Body"},   {"Avatar", "AvatarPanel/Body"}, {"LeagueBadge", "LeaguePanel/Body"},
      {"RulesButton", "RulePanel/Body"}, {"SettingsButton", "Settings/Panel"},
  };
  for (const Panel& p : panels) {
    SCOPED_TRACE(p.button);
    // Each panel rests at a place of its own, so it is noted before opening and compared after
    // closing.
    const engine::Vec2 resting = At(p.body).AnchoredPosition();
    ASSERT_TRUE(TapMenu(p.button));
    // Long enough for the slowest of them, the avatar panel, which needs about 2.2 s to come in
    // and settle.
    Advance(2.5);
    ASSERT_NE(At(p.body).AnchoredPosition(), resting) << "open";
    engine.input.PressBack();
    Advance(1.2);
    EXPECT_EQ(At(p.body).AnchoredPosition(), resting) << "the panel closes";
    EXPECT_FALSE(dialogUp()) << "and nothing else opens";
    // Opening the panel a second time proves that the back key left nothing over the menu. It has
    // to be closed again below, or it would cover the next panel's button.
    EXPECT_TRUE(TapMenu(p.button)) << "the menu answers again";
    Advance(2.5);
    engine.input.PressBack();
    Advance(1.2);
  }
  // With every panel closed, the same key now reaches the menu itself and brings up the question.
  engine.input.PressBack();
  Advance(0.7);
  ASSERT_TRUE(dialogUp());
  EXPECT_EQ(Text("BackPanel/Body/Question"), "Quit the game!!");
  engine.input.PressBack();
  Advance(0.7);
  EXPECT_FALSE(dialogUp()) << "back on the dialog is no";
  // Leaving the dialog by the back key must not count as a yes.
  EXPECT_FALSE(engine.input.QuitRequested());
}

}  // namespace
}  // namespace tests
