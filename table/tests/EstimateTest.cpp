// The hand-strength estimate that the bots bid and the hint button offers:
// aces and kings, plus one for each short side suit while more than two spare
// spades last, and never less than 2; the same in both games, a float bid in
// Call Break and an int in Call Bridge.

#include <gtest/gtest.h>

#include <type_traits>

#include "engine/Image.h"
#include "table/BiddingSystem.h"
#include "table/CBHelper.h"
#include "table/CBPlayer.h"
#include "table/tests/CardCases.h"
#include "table/tests/RuleCases.h"

namespace table::testing {
namespace {

template <class Rules>
class EstimateTest : public CardCaseTest<Rules> {
 protected:
  using Number = typename Rules::Number;
  Number Estimate(const Codes& hand) const { return CBHelperT<Rules>::ReturnBidAmount(this->BoardOf(hand)); }
  CBPlayerT<Rules>& Seat(int seat) const { return *this->TheGame().players[static_cast<std::size_t>(seat)]; }
};
using Games = ::testing::Types<CallBreakRules, CallBridgeRules>;
TYPED_TEST_SUITE(EstimateTest, Games);

TYPED_TEST(EstimateTest, TheWorkedHandsEstimateAsDescribed) {
  static_assert(std::is_same_v<decltype(CBHelperT<TypeParam>::ReturnBidAmount({})), typename TypeParam::Number>);
  for (const auto& c : kEstimates) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.hand.size(), 13u);
    EXPECT_EQ(this->Estimate(c.hand), static_cast<typename TypeParam::Number>(c.estimate));
  }
}

TYPED_TEST(EstimateTest, ABotBidsTheEstimateAndNeverLessThanTwo) {
  static_assert(std::is_same_v<decltype(this->Seat(1).BidCall()), typename TypeParam::Number>);
  for (const auto& c : kEstimates) {
    SCOPED_TRACE(c.name);
    this->GiveHand(2, c.hand);
    auto& seat = this->Seat(2);
    seat.playerBidAmount = 0;
    const auto bid = seat.BidCall();
    EXPECT_EQ(bid, static_cast<typename TypeParam::Number>(c.estimate));
    EXPECT_EQ(seat.playerBidAmount, bid);
    EXPECT_GE(bid, 2);
  }
}

TYPED_TEST(EstimateTest, TheHintSelectsTheHumansEstimateWithoutSendingIt) {
  const struct {
    const char* name;
    Codes hand;
    int bid;
  } cases[] = {
      {"a weak hand is hinted 2, even where the panel offers 1",
       {"S12", "S11", "S10", "S9", "S8", "D5", "C12", "C11", "C10", "C9", "H12", "H11", "H10"}, 2},
      {"the worked hand is hinted 6",
       {"S14", "S13", "S12", "S9", "S5", "S3", "H14", "H4", "H2", "D13", "D7", "C6", "C4"}, 6},
  };
  auto& panel = this->TheBidding();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    this->GiveHand(0, c.hand);
    panel.ShowBidPanel();
    ASSERT_EQ(panel.bidCount, static_cast<typename TypeParam::Number>(TypeParam::kLowestBid));
    panel.OnHintButtonClick();
    EXPECT_EQ(panel.bidCount, static_cast<typename TypeParam::Number>(c.bid));
    EXPECT_EQ(this->Seat(0).playerBidAmount, static_cast<typename TypeParam::Number>(c.bid));
    const std::size_t image = static_cast<std::size_t>(c.bid - TypeParam::kLowestBid);
    for (std::size_t i = 0; i < panel.bidImages.size(); ++i)
      EXPECT_EQ(panel.bidImages[i]->Tint(), i == image ? panel.selectedColor : panel.deSelectedColor) << "image " << i;
    // Not sent: the panel still waits for the bid button and nothing is recorded.
    EXPECT_TRUE(panel.AwaitingBid());
    EXPECT_EQ(this->TheScore().currentRoundBidCall[0], typename TypeParam::Number{});
    panel.HideBidPanel();
  }
}

}  // namespace
}  // namespace table::testing
