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

struct EstimateCase {
  const char* name;
  Codes hand;
  int estimate;
};

const EstimateCase kEstimates[] = {
    {"honours 4, diamonds and clubs short while spare lasts",
     {"S14", "S13", "S12", "S9", "S5", "S3", "H14", "H4", "H2", "D13", "D7", "C6", "C4"}, 6},
    {"no ace, no king, two spades", {"S12", "S5", "H12", "H11", "H10", "H9", "D12", "D11", "D10", "C12", "C11", "C10", "C9"}, 2},
    {"eight honours, one spare spade, clubs short",
     {"S14", "S13", "S12", "H14", "H13", "H12", "H11", "D14", "D13", "D12", "D11", "C14", "C13"}, 8},
    {"no honour, seven spare spades, three short suits",
     {"S12", "S11", "S10", "S9", "S8", "S7", "S6", "D2", "D3", "C2", "C3", "H2", "H3"}, 3},
    {"spare runs down to 2 after diamonds",
     {"S14", "S13", "S9", "S8", "S7", "D5", "C5", "H14", "H12", "H11", "H10", "H9", "H8"}, 4},
    {"estimate 1 raised to 2", {"S12", "S11", "S10", "S9", "S8", "D5", "C12", "C11", "C10", "C9", "H12", "H11", "H10"}, 2},
    {"void side suits are short; the spade ace and king are no spare",
     {"S14", "S13", "S2", "S3", "S4", "S5", "S6", "C14", "C2", "C3", "C4", "C5", "C6"}, 5},
    {"three honours, no spare", {"S14", "S2", "S3", "D13", "D2", "D3", "C14", "C2", "C3", "H2", "H3", "H4", "H5"}, 3},
    {"three spare spades cover one short suit only",
     {"S2", "S3", "S4", "D2", "D3", "C14", "C2", "H14", "H13", "H2", "H3", "H4", "H5"}, 4},
    {"three cards are not short", {"S14", "S13", "S2", "S3", "S4", "S5", "S6", "D14", "D2", "D3", "C13", "C2", "C3"}, 5},
    {"kings count like aces", {"S13", "D13", "C13", "H13", "S2", "D2", "C2", "H2", "S3", "D3", "C3", "H3", "H4"}, 4},
};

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
