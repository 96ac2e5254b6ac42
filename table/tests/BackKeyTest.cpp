// The back key at a table acts on the topmost thing the player sees: it closes
// an interstitial ad (under which the deal waits), the scoreboard's view
// during play and the emoji panel, says no to the back dialog, and otherwise
// asks whether to go back to the menu, at the end of a deal too.

#include <gtest/gtest.h>

#include "table/tests/ScoreTableTest.h"

namespace table::testing {
namespace {

template <class Rules>
class BackKeyTest : public ScoreTableTest<Rules> {
 protected:
  bool AdShown() const { return this->engine.ui.Find("Overlay/Interstitial") != nullptr; }
  bool BackDialogUp() const { return this->Shown("BackPanel/Overlay"); }
  float BodyY(const std::string& inScene) const { return this->NodeAt(inScene)->AnchoredPosition().y; }
  void Back(double settle = 1) {
    this->engine.input.PressBack();
    this->Advance(settle);
  }
};
using Games = ::testing::Types<CallBreakRules, CallBridgeRules>;
TYPED_TEST_SUITE(BackKeyTest, Games);

TYPED_TEST(BackKeyTest, TheDealWaitsUnderAnAdAndTheBackKeyClosesTheAd) {
  this->OpenTable();
  this->StartFirstDeal();
  ASSERT_TRUE(this->PlayDeals(4));
  ASSERT_TRUE(this->Tap(this->Path("Scoreboard/Body/NextHand")));
  this->RunUntil([&] { return this->AdShown(); }, 5);  // before the fifth deal in both games
  const std::size_t deals = this->log.deals.size();
  this->Advance(20);
  EXPECT_EQ(this->Status(), "") << "no count-down under the ad";
  EXPECT_EQ(this->log.deals.size(), deals) << "no cards dealt, no bids made under the ad";
  this->Back(0.5);
  EXPECT_FALSE(this->AdShown());
  EXPECT_FALSE(this->BackDialogUp()) << "the key went to the ad alone";
  EXPECT_EQ(this->Status(), "Round start in 3") << "the count-down starts once the ad is closed";
  this->RunUntil([&] { return this->log.deals.size() == deals + 1; }, 5);
}

TYPED_TEST(BackKeyTest, ThePanelsOfTheTableCloseAndTheBackDialogSaysNo) {
  this->OpenTable();
  this->StartFirstDeal();
  this->Advance(4);

  ASSERT_TRUE(this->Tap(this->Path("ScoreboardButton")));
  this->Advance(1.3);
  this->Back();
  EXPECT_EQ(this->BodyY("Scoreboard/Body"), 1500) << "the view during play closes";
  EXPECT_FALSE(this->BackDialogUp());

  ASSERT_TRUE(this->Tap(this->Path("EmojiButton")));
  this->Advance(0.6);
  this->Back();
  EXPECT_FLOAT_EQ(this->BodyY("EmojiPanel"), -240) << "the emoji panel closes";
  EXPECT_FALSE(this->BackDialogUp());

  this->Back();
  EXPECT_TRUE(this->BackDialogUp()) << "with nothing open, the way home";
  EXPECT_EQ(this->Text("BackPanel/Body/Question"), "Go back to mainmenu !!");
  this->Back();
  EXPECT_FALSE(this->BackDialogUp()) << "back on the dialog is no";
  EXPECT_EQ(this->engine.scenes.ActiveSceneName(), TypeParam::kSceneName);
}

TYPED_TEST(BackKeyTest, AtTheEndOfADealItAsksForTheWayHome) {
  this->OpenTable();
  this->StartFirstDeal();
  ASSERT_TRUE(this->PlayDeals(1));
  this->Back();
  EXPECT_TRUE(this->BackDialogUp());
  EXPECT_FLOAT_EQ(this->BodyY("Scoreboard/Body"), TypeParam::kScoreboardShownY) << "the deal's view stays under it";
  ASSERT_TRUE(this->Tap(this->Path("BackPanel/Body/Yes")));
  this->Advance(1);
  EXPECT_EQ(this->engine.scenes.ActiveSceneName(), "Mainmenu");
}

}  // namespace
}  // namespace table::testing
