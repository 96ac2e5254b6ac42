// The winnings panel: shown once per batch of first prizes, the coin label
// held at the old balance until collect, the count-down for large and small
// amounts, one count-down per showing, and the panel sent away at the end.

#include "menu/CollectWinningAmountPanel.h"

#include <gtest/gtest.h>

#include "menu/tests/PanelFixture.h"

namespace Mainmenu::testing {
namespace {

class CollectWinningAmountPanelTest : public PanelFixture {
 protected:
  CollectWinningAmountPanelTest() {
    addPanels = [](engine::Scene& scene, engine::Node& root) { AddWinningPanel(scene, root); };
  }
  // First prizes won at the tables before the player comes back.
  void Win(std::initializer_list<int> prizes) {
    for (int prize : prizes) Common::CoinSystem::instance->AddCoin(prize, true);
  }
  bool Shown() { return At("WinningPanel").ActiveSelf() && Pos("WinningPanel").y == CollectWinningAmountPanel::kShownY; }
  std::string Figure() { return Text("WinningPanel/Body/Amount/Figure"); }
  std::string CoinLabel() { return Text("Coins"); }
  int Balance() { return Common::CoinSystem::instance->GetCurrentBalance(); }
  // Collects and records every figure the count-down shows, frame by frame, until it shows 0.
  std::vector<std::string> CollectAndWatch() {
    EXPECT_TRUE(TapIn("WinningPanel/Body/Collect"));
    std::vector<std::string> figures;
    std::string last = Figure();
    for (int frame = 0; frame < 600 && last != "0"; ++frame) {
      loop.Frame();
      if (Figure() != last) figures.push_back(last = Figure());
    }
    return figures;
  }
  // The figures of a count-down by steps from an amount, ending on 0.
  static std::vector<std::string> Steps(int from, int step) {
    std::vector<std::string> figures;
    for (int left = from - step; left > 0; left -= step) figures.push_back(std::to_string(left));
    figures.push_back("0");
    return figures;
  }
};

TEST_F(CollectWinningAmountPanelTest, NoWinningsNoPanel) {
  OpenMenu();
  EXPECT_FALSE(At("WinningPanel").ActiveSelf());
  EXPECT_EQ(CoinLabel(), std::to_string(Balance()));
  TapIn("Behind");
  EXPECT_EQ(tapsBehind, 1);
}

TEST_F(CollectWinningAmountPanelTest, TheWinningsCountDownToZeroAndThePanelLeaves) {
  struct Case {
    int amount;
    int step;
  };
  // 900 in 30 steps of 30; 100 in steps of 3 down to 1, then 0; 7, below one step's worth, by 1.
  for (const Case c : {Case{900, 30}, Case{100, 3}, Case{7, 1}}) {
    SCOPED_TRACE(c.amount);
    Win({c.amount});
    OpenMenu();
    ASSERT_TRUE(Shown());
    EXPECT_EQ(Text("WinningPanel/Body/Title"), "Total winning amount");
    EXPECT_EQ(Figure(), std::to_string(c.amount));
    EXPECT_EQ(CoinLabel(), std::to_string(Balance() - c.amount)) << "the balance before the winnings";
    EXPECT_TRUE(At("WinningPanel/Body/Sparkle").GetParticleEffect()->Playing());
    EXPECT_EQ(Common::CoinSystem::instance->GetCurrentWinningAmount(), 0) << "shown once per batch";
    TapIn("Behind");
    EXPECT_EQ(tapsBehind, 0) << "the panel's dim holds the menu's taps";
    CheckBodyLayout("WinningPanel/Body");

    const double start = engine.queue.Now();
    EXPECT_EQ(CollectAndWatch(), Steps(c.amount, c.step));
    EXPECT_EQ(CoinLabel(), std::to_string(Balance())) << "the full balance from the press on";
    const auto steps = static_cast<double>(Steps(c.amount, c.step).size());
    EXPECT_NEAR(engine.queue.Now() - start, steps * CollectWinningAmountPanel::kStepSeconds, 0.02);
    EXPECT_TRUE(At("WinningPanel/Body/CoinBlast").GetParticleEffect()->Playing());
    EXPECT_TRUE(At("WinningPanel/Body/ChestBlast").GetParticleEffect()->Playing());
    EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"Click", "CollectCoin"}));

    Advance(0.95);
    EXPECT_TRUE(Shown()) << "the 0 holds for a second";
    Advance(0.1);
    EXPECT_FALSE(At("WinningPanel/Body/Sparkle").ActiveSelf());
    Advance(0.75);
    EXPECT_FLOAT_EQ(Pos("WinningPanel").y, CollectWinningAmountPanel::kHiddenY);
    EXPECT_FALSE(At("WinningPanel").ActiveSelf());
    TapIn("Behind");
    EXPECT_EQ(tapsBehind, 1) << "the menu takes taps again";
    tapsBehind = 0;
  }
}

TEST_F(CollectWinningAmountPanelTest, TwoWinsMakeOnePanelWithTheirSum) {
  Win({300, 1500});
  OpenMenu();
  ASSERT_TRUE(Shown());
  EXPECT_EQ(Figure(), "1800");
  EXPECT_EQ(CoinLabel(), std::to_string(Balance() - 1800));
}

TEST_F(CollectWinningAmountPanelTest, ThePanelShowsOncePerBatchEvenIfNotCollected) {
  Win({600});
  OpenMenu();
  ASSERT_TRUE(Shown());
  OpenMenu();  // back from a table without collecting, nothing won meanwhile
  EXPECT_FALSE(At("WinningPanel").ActiveSelf());
  EXPECT_EQ(CoinLabel(), std::to_string(Balance()));
}

TEST_F(CollectWinningAmountPanelTest, MorePressesOfCollectRunNoSecondCountDown) {
  Win({900});
  OpenMenu();
  ASSERT_TRUE(TapIn("WinningPanel/Body/Collect"));
  std::vector<std::string> figures;
  std::string last = Figure();
  for (int frame = 0; frame < 120; ++frame) {
    if (frame % 10 == 5) {
      EXPECT_TRUE(TapIn("WinningPanel/Body/Collect"));
    }
    loop.Frame();
    if (Figure() != last) figures.push_back(last = Figure());
  }
  EXPECT_EQ(figures, Steps(900, 30));
  EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"Click", "CollectCoin"}));
  Advance(1.8);
  EXPECT_FALSE(At("WinningPanel").ActiveSelf());
  EXPECT_EQ(Figure(), "0");
}

TEST_F(CollectWinningAmountPanelTest, TheBackKeyCollectsAndThePanelLeavesOnceCounted) {
  Win({900});
  OpenMenu();
  ASSERT_TRUE(Shown());
  engine.input.PressBack();
  EXPECT_EQ(CoinLabel(), std::to_string(Balance())) << "collected: the label shows the whole balance";
  engine.input.PressBack();  // while it counts: nothing more
  Advance(3);
  EXPECT_FALSE(At("WinningPanel").ActiveSelf());
  EXPECT_EQ(Figure(), "0");
}

}  // namespace
}  // namespace Mainmenu::testing
