// The table selection panel: opening on the first table, paging, locked
// tables, the balance check, the game recorded on the chosen table, one scene
// load per play, and closing back to the first table.

#include "menu/GameAmountManager.h"

#include <gtest/gtest.h>

#include "common/GameProfileSystem.h"
#include "common/TableProfiles.h"
#include "engine/Button.h"
#include "menu/tests/PanelFixture.h"

namespace Mainmenu::testing {
namespace {

// Drives the table selection panel through the same taps a player makes and reads the outcome from
// its labels, buttons and pictures. Open presses one of two game buttons and waits for the panel
// to come in; a test then pages, plays or closes. Trophies decide whether a table is locked and
// the balance whether play goes ahead. A successful play records the chosen table and loads its
// scene once the circle has covered the screen, which LetTheTableLoad waits for.
class GameAmountManagerTest : public PanelFixture {
 protected:
  GameAmountManagerTest() {
    // The builder has to be in place before OpenMenu runs at the end of the constructor. It stores
    // the new panel in the fixture, and the button callbacks read that pointer when pressed, so
    // they reach the panel of the latest menu load.
    addPanels = [this](engine::Scene& scene, engine::Node& root) {
      panel = &AddGameAmountPanel(scene, root);
      // The menu's two game buttons, as the menu has them.
      engine::layout::ButtonBox(root, "CallBreakButton", {-300, -60}, {480, 150}, {}, {},
                                [this] { panel->ShowGameAmountPanel(true); });
      engine::layout::ButtonBox(root, "CallBridgeButton", {300, -60}, {480, 150}, {}, {},
                                [this] { panel->ShowGameAmountPanel(false); });
      // Drawn under the panel, as the menu's buttons are.
      root.Find("GameAmount")->SetAsLastSibling();
    };
    OpenMenu();
  }
  // Opens the panel with the menu's button for a game and lets it come in.
  void Open(bool callBreak) {
    ASSERT_TRUE(TapIn(callBreak ? "CallBreakButton" : "CallBridgeButton"));
    Advance(1.2);
  }
  // Reads the button's interactable flag, which says whether the panel allows the press; whether a
  // tap really reaches the button is a separate matter that TapIn answers.
  bool On(const char* button) { return At(std::string("GameAmount/Body/") + button).GetButton()->Interactable(); }
  std::string Field(const char* path) { return Text(std::string("GameAmount/Body/") + path); }
  bool Locked() { return At("GameAmount/Body/Environment/Lock").ActiveSelf(); }
  std::string Environment() { return Picture("GameAmount/Body/Environment"); }
  Common::GameProfileSystem& Profiles() { return *Common::GameProfileSystem::instance; }
  // Lets the circle cover the screen and the chosen scene load.
  void LetTheTableLoad() { Advance(BigCircle::kExplodeSeconds + 0.1); }

  GameAmountManager* panel = nullptr;
};

TEST_F(GameAmountManagerTest, OpeningShowsTheFirstTableOfTheGame) {
  ASSERT_TRUE(TapIn("CallBreakButton"));
  // The overlay and the body run at different paces: at 0.75 s the dimming has reached its final
  // 0.2 while the body is still on its way, and at 1.15 s the body is in place.
  Advance(0.75);
  EXPECT_FLOAT_EQ(At("GameAmount/Overlay").GetFadeGroup()->Alpha(), 0.2f);
  EXPECT_NE(Pos("GameAmount/Body").y, GameAmountManager::kShownY) << "still moving in";
  Advance(0.4);
  EXPECT_FLOAT_EQ(Pos("GameAmount/Body").y, GameAmountManager::kShownY);
  EXPECT_EQ(Field("Title"), "Call Break");
  EXPECT_EQ(At("GameAmount/Body/Title").GetText()->TextColor(), panel->callBreakColor);
  EXPECT_EQ(Picture("GameAmount/Body/TitleImage"), "ui/game-callbreak");
  EXPECT_EQ(Environment(), "ui/game-callbreak") << "the first table shows the game's own picture";
  EXPECT_EQ(Field("Cost/Amount"), "100");
  EXPECT_EQ(Field("Win/Amount"), "Win : 10");
  EXPECT_EQ(Field("Lose/Amount"), "Lose : 5");
  EXPECT_EQ(Field("TableName"), "Goa (1/8)");
  EXPECT_FALSE(Locked());
  EXPECT_FALSE(On("Minus"));
  EXPECT_TRUE(On("Plus"));
  EXPECT_TRUE(On("Play"));
  // The tap is refused and makes no sound, so the one click recorded below belongs to the opening.
  EXPECT_FALSE(TapIn("GameAmount/Body/Minus")) << "nothing before the first table";
  EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"Click"}));
  TapIn("Behind");
  EXPECT_EQ(tapsBehind, 0) << "the overlay holds the taps behind the panel";
  CheckBodyLayout("GameAmount/Body");
}

TEST_F(GameAmountManagerTest, EachGameHasItsOwnTitlePictureAndStakes) {
  struct Case {
    bool callBreak;
    const char* title;
    const char* picture;
    const char* win;
    const char* lose;
  };
  // Call Break comes back as the third case to show that opening the other game in between leaves
  // none of its title, colour or stakes behind.
  const Case cases[] = {{true, "Call Break", "ui/game-callbreak", "Win : 10", "Lose : 5"},
                        {false, "Call Bridge", "ui/game-callbridge", "Win : 12", "Lose : 6"},
                        {true, "Call Break", "ui/game-callbreak", "Win : 10", "Lose : 5"}};
  for (const auto& c : cases) {
    Open(c.callBreak);
    EXPECT_EQ(Field("Title"), c.title);
    EXPECT_EQ(At("GameAmount/Body/Title").GetText()->TextColor(),
              c.callBreak ? panel->callBreakColor : panel->callBridgeColor);
    EXPECT_EQ(Picture("GameAmount/Body/TitleImage"), c.picture);
    EXPECT_EQ(Environment(), c.picture);
    EXPECT_EQ(Field("Win/Amount"), c.win);
    EXPECT_EQ(Field("Lose/Amount"), c.lose);
    ASSERT_TRUE(TapIn("GameAmount/Body/Close"));
    Advance(0.6);
  }
  EXPECT_NE(panel->callBreakColor, panel->callBridgeColor);
}

TEST_F(GameAmountManagerTest, PagingReachesTheLastTableAndComesBack) {
  // Enough trophies to keep locks out of the way, so that this test is about paging alone.
  SetTrophies(100000);
  Open(false);
  const auto& tables = Profiles().allGameProfile;
  // After i presses of plus the panel shows table i, counted from 0, while the label counts from
  // 1: index 1 of 8 tables reads 2/8. Plus must go dead exactly at the last index.
  for (std::size_t i = 1; i < tables.size(); ++i) {
    ASSERT_TRUE(TapIn("GameAmount/Body/Plus")) << i;
    EXPECT_EQ(Field("Cost/Amount"), std::to_string(tables[i].GameCost));
    EXPECT_EQ(Environment(), tables[i].iconSprite) << "later tables show their theme";
    EXPECT_EQ(Field("TableName"), Common::TableName(tables[i].MyGameProfileType) + " (" + std::to_string(i + 1) + "/" +
                                      std::to_string(tables.size()) + ")");
    EXPECT_EQ(Field("Win/Amount"), "Win : " + std::to_string(tables[i].CallBridgeWinningTrophyAmount));
    EXPECT_TRUE(On("Minus"));
    EXPECT_EQ(On("Plus"), i + 1 < tables.size());
  }
  EXPECT_FALSE(TapIn("GameAmount/Body/Plus")) << "nothing after the last table";
  ASSERT_TRUE(TapIn("GameAmount/Body/Minus"));
  EXPECT_TRUE(On("Plus"));
  EXPECT_EQ(Field("Cost/Amount"), std::to_string(tables[tables.size() - 2].GameCost));
  // Starts at 2 because one press of minus was already made above; with 8 tables the 6 presses
  // here make 7 and end on the first table.
  for (std::size_t i = 2; i < tables.size(); ++i) TapIn("GameAmount/Body/Minus");
  EXPECT_FALSE(On("Minus"));
  EXPECT_EQ(Environment(), "ui/game-callbridge");
  // With 8 tables this is 1 click for opening, 7 for plus and 7 for minus, 15 in all. The refused
  // press on the last table adds none.
  EXPECT_EQ(TakeSounds().size(), 1 + (tables.size() - 1) + (tables.size() - 1)) << "a click for every press";
}

TEST_F(GameAmountManagerTest, ATableNeedsItsTrophiesToBePlayed) {
  const int needed = Profiles().allGameProfile[1].UnLockAt;
  // A table that needed no trophies would make the locked case below meaningless, so the test
  // stops here if the profile data changes that way.
  ASSERT_GT(needed, 0);
  struct Case {
    int trophies;
    bool locked;
  };
  // The two cases sit on either side of the limit: one trophy short is locked, and exactly the
  // needed number is open.
  for (const Case c : {Case{needed - 1, true}, Case{needed, false}}) {
    SetTrophies(c.trophies);
    Open(true);
    ASSERT_TRUE(TapIn("GameAmount/Body/Plus"));
    EXPECT_EQ(Locked(), c.locked) << c.trophies;
    EXPECT_EQ(On("Play"), !c.locked) << c.trophies;
    if (c.locked) {
      EXPECT_EQ(Field("Environment/Lock/Need/Amount"), std::to_string(needed));
      // The figure lies beneath the picture, whose lower part carries the table's name.
      const Rect need = RectOf(At("GameAmount/Body/Environment/Lock/Need"));
      EXPECT_LE(need.top, RectOf(At("GameAmount/Body/Environment")).bottom);
      EXPECT_FALSE(TapIn("GameAmount/Body/Play"));
      CheckBodyLayout("GameAmount/Body");
    }
    ASSERT_TRUE(TapIn("GameAmount/Body/Plus")) << "browsing past a locked table";
    ASSERT_TRUE(TapIn("GameAmount/Body/Minus"));
    ASSERT_TRUE(TapIn("GameAmount/Body/Minus"));
    EXPECT_FALSE(Locked()) << "the first table needs no trophies";
    TapIn("GameAmount/Body/Close");
    Advance(0.6);
  }
  // Waits longer than a transition takes, so that a load wrongly started by the refused press on
  // play would have shown up.
  LetTheTableLoad();
  EXPECT_TRUE(tablesLoaded.empty());
}

TEST_F(GameAmountManagerTest, OneCoinShortGivesTheToastAndNothingElse) {
  // The first table costs 100, so the balance is 99, the largest that must still be refused.
  SetBalance(Profiles().allGameProfile[0].GameCost - 1);
  Open(true);
  // Drops the click made by opening, which leaves only the sound of the press on play to be
  // compared.
  TakeSounds();
  ASSERT_TRUE(TapIn("GameAmount/Body/Play"));
  Advance(0.1);
  EXPECT_EQ(Toast(), "Not enough balance");
  EXPECT_TRUE(ToastUp());
  EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"Click"}));
  LetTheTableLoad();
  EXPECT_TRUE(tablesLoaded.empty());
  // The balance is checked before the table is recorded, so a refused play leaves no profile
  // chosen.
  EXPECT_EQ(Profiles().GetCurrentGameProfile(), nullptr) << "no table chosen";
  EXPECT_EQ(At("BigCircle").Scale().x, 0) << "no transition";
  EXPECT_FLOAT_EQ(Pos("GameAmount/Body").y, GameAmountManager::kShownY) << "the panel stays open";
  Advance(3.7);
  EXPECT_FALSE(ToastUp()) << "the toast is gone after its 1.5 s";
}

TEST_F(GameAmountManagerTest, ABalanceEqualToTheCostPlaysTheGameAtThatTable) {
  struct Case {
    bool callBreak;
    int table;
    const char* scene;
  };
  const Case cases[] = {{true, 0, SceneNames::CallBreakGamePlay}, {false, 1, SceneNames::CallBridgeGamePlay}};
  // Exactly the trophies that the second table asks for, which the second case needs to get past
  // its lock.
  SetTrophies(Profiles().allGameProfile[1].UnLockAt);
  for (const auto& c : cases) {
    tablesLoaded.clear();
    // The round before ended in a table's scene, so each case needs the menu loaded anew.
    OpenMenu();
    const auto& table = Profiles().allGameProfile[static_cast<std::size_t>(c.table)];
    SetBalance(table.GameCost);
    Open(c.callBreak);
    for (int i = 0; i < c.table; ++i) TapIn("GameAmount/Body/Plus");
    ASSERT_TRUE(TapIn("GameAmount/Body/Play"));
    LetTheTableLoad();
    EXPECT_EQ(tablesLoaded, (std::vector<std::string>{c.scene})) << "one press of play, one table";
    ASSERT_NE(Profiles().GetCurrentGameProfile(), nullptr);
    EXPECT_EQ(Profiles().GetCurrentGameProfile()->id, c.table);
    EXPECT_EQ(Profiles().GetCurrentGameProfile()->isCallBreak, c.callBreak);
    // The balance still equals the full cost after the load: choosing a table takes no coins, and
    // taking some here as well would charge the player twice.
    EXPECT_EQ(Common::CoinSystem::instance->GetCurrentBalance(), table.GameCost) << "the table charges, not the panel";
  }
}

TEST_F(GameAmountManagerTest, ASecondPlayDuringTheTransitionLoadsNothingMore) {
  Open(true);
  TakeSounds();
  ASSERT_TRUE(TapIn("GameAmount/Body/Play"));
  // Taps before the growing circle covers the button.
  EXPECT_TRUE(TapIn("GameAmount/Body/Play"));
  Advance(0.05);
  EXPECT_TRUE(TapIn("GameAmount/Body/Play"));
  EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"Click"})) << "the later presses do nothing";
  // Well past the 0.75 s of one transition, so a second load would be in the list by now.
  Advance(2);
  EXPECT_EQ(tablesLoaded, (std::vector<std::string>{SceneNames::CallBreakGamePlay}));
}

TEST_F(GameAmountManagerTest, ClosingOnTheFourthTableReopensOnTheFirst) {
  SetTrophies(100000);
  Open(true);
  for (int i = 0; i < 3; ++i) TapIn("GameAmount/Body/Plus");
  EXPECT_EQ(Field("Cost/Amount"), std::to_string(Profiles().allGameProfile[3].GameCost));
  ASSERT_TRUE(TapIn("GameAmount/Body/Close"));
  Advance(0.5);
  EXPECT_FLOAT_EQ(Pos("GameAmount/Body").y, GameAmountManager::kHiddenY);
  EXPECT_FALSE(At("GameAmount/Overlay").ActiveSelf());
  TapIn("Behind");
  EXPECT_EQ(tapsBehind, 1) << "the menu takes taps again";
  Open(true);
  // Closing or reopening has to put the index back to 0 along with the labels; if only the labels
  // were reset, play would record the fourth table while showing the first.
  EXPECT_EQ(panel->currentGameProfileIndex, 0);
  EXPECT_EQ(Field("Cost/Amount"), std::to_string(Profiles().allGameProfile[0].GameCost));
  EXPECT_EQ(Environment(), "ui/game-callbreak");
  EXPECT_FALSE(On("Minus"));
  EXPECT_TRUE(On("Plus"));
}

TEST_F(GameAmountManagerTest, AnAdsTablesOpenAtTheLastPlayableOneOrElseTheOneThatOpensFirst) {
  using T = Common::GameProfileType;
  const std::vector<T> banner{T::Paris, T::Dubai, T::KingOfWorld}, interstitial{T::KingOfWorld};
  struct Case {
    int trophies;
    const std::vector<T>* promoted;
    int position;
  };
  // The three banner tables stand at positions 1, 6 and 7. With 2000 trophies 6 is the last one
  // playable, and with 5000 it is 7. With none playable, as at 0 or -5, the answer is 1, the one
  // that opens first.
  const Case cases[] = {{0, &banner, 1},        {0, &interstitial, 7}, {60, &banner, 1},
                        {2000, &banner, 6},     {5000, &banner, 7},    {-5, &banner, 1}};
  for (const Case& c : cases) {
    SetTrophies(c.trophies);
    EXPECT_EQ(panel->PositionForPromoted(*c.promoted), c.position) << c.trophies;
  }
  EXPECT_EQ(panel->PositionForPromoted({}), 0) << "nothing known: the first table";
  SetTrophies(0);
  // The given position is opened even though its table is locked at 0 trophies. Position 7 counts
  // from 0, hence the 8 in the label.
  panel->ShowGameAmountPanelAt(false, 7);
  Advance(1.2);
  EXPECT_EQ(Field("TableName"), "King of the World (8/8)");
  EXPECT_TRUE(On("Minus"));
  EXPECT_FALSE(On("Plus"));
  EXPECT_TRUE(Locked());
}

}  // namespace
}  // namespace Mainmenu::testing
