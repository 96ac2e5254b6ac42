// The play button of the interstitial that comes before some deals: it closes
// the ad, asks whether to leave the game for the promoted table, and yes goes
// home with the table selection asked for there.

#include <gtest/gtest.h>

#include "common/HouseInterstitial.h"
#include "menu/SceneOpener.h"
#include "table/tests/ScoreTableTest.h"

namespace table::testing {
namespace {

template <class Rules>
class AdPlayTest : public ScoreTableTest<Rules> {
 protected:
  // Plays up to the interstitial before the fifth deal.
  void PlayToTheAd() {
    this->OpenTable();
    this->StartFirstDeal();
    ASSERT_TRUE(this->PlayDeals(4));
    ASSERT_TRUE(this->Tap(this->Path("Scoreboard/Body/NextHand")));
    this->RunUntil([&] { return this->engine.ui.Find("Overlay/Interstitial") != nullptr; }, 5);
  }
  std::string Question() const { return this->Text("BackPanel/Body/Question"); }
};
using Games = ::testing::Types<CallBreakRules, CallBridgeRules>;
TYPED_TEST_SUITE(AdPlayTest, Games);

TYPED_TEST(AdPlayTest, PlayClosesTheAdAndNoKeepsTheGameGoing) {
  this->PlayToTheAd();
  EXPECT_FALSE(this->Tap("Overlay/Interstitial/Play")) << "not at once: a tap meant for Next Hand must not land on it";
  this->Advance(Common::HouseInterstitial::kPlayDelaySeconds);
  ASSERT_TRUE(this->Tap("Overlay/Interstitial/Play"));
  this->Advance(0.7);
  EXPECT_EQ(this->engine.ui.Find("Overlay/Interstitial"), nullptr) << "the ad has gone";
  EXPECT_EQ(this->Question(), "Leave this game for King of the World?");
  ASSERT_TRUE(this->Tap(this->Path("BackPanel/Body/No")));
  const std::size_t deals = this->log.deals.size();
  this->RunUntil([&] { return this->log.deals.size() == deals + 1; }, 5);
  EXPECT_EQ(this->engine.scenes.ActiveSceneName(), TypeParam::kSceneName);
  EXPECT_FALSE(Mainmenu::SceneOpener::instance->TakeTableSelection()) << "nothing asked of the menu";
}

TYPED_TEST(AdPlayTest, YesGoesHomeWithTheTableSelectionAskedForAtThePromotedTable) {
  this->PlayToTheAd();
  this->Advance(Common::HouseInterstitial::kPlayDelaySeconds);
  ASSERT_TRUE(this->Tap("Overlay/Interstitial/Play"));
  this->Advance(0.7);
  ASSERT_TRUE(this->Tap(this->Path("BackPanel/Body/Yes")));
  this->Advance(1);
  EXPECT_EQ(this->engine.scenes.ActiveSceneName(), "Mainmenu");
  const auto asked = Mainmenu::SceneOpener::instance->TakeTableSelection();
  ASSERT_TRUE(asked);
  EXPECT_EQ(asked->isCallBreak, TypeParam::kIsCallBreak);
  EXPECT_EQ(asked->tables, (std::vector<Common::GameProfileType>{Common::GameProfileType::KingOfWorld}));
}

}  // namespace
}  // namespace table::testing
