// The Easy bot: always a legal card, every legal card within reach of the
// caller's draw, and the Normal estimate as its bid.

#include <gtest/gtest.h>

#include "table/EasyBot.h"
#include "table/ViewOfDeal.h"
#include "table/tests/CoreDeals.h"

namespace table::testing {
namespace {

template <class Rules>
class EasyBotTest : public ::testing::Test {};
using Games = ::testing::Types<CallBreakRules, CallBridgeRules>;
TYPED_TEST_SUITE(EasyBotTest, Games);

TYPED_TEST(EasyBotTest, PlaysOnlyLegalCardsAndReachesEachOfThem) {
  using Core = RulesCore<TypeParam>;
  BotRandom random(11);
  for (int n = 0; n < 300; ++n) {
    const DealState deal = RandomDealAt<TypeParam>(random, random.Below(52));
    const SeatView view = ViewOfDeal(deal, deal.Turn());
    const CardSet legal = Core::LegalPlays(view.hand, view.trick);
    CardSet chosen = 0;
    // Draws in the middle of each of `count` even slices of the 64-bit range pick every legal card once.
    const int count = CountOf(legal);
    const std::uint64_t slice = ~std::uint64_t{0} / static_cast<std::uint64_t>(count);
    for (int i = 0; i < count; ++i) {
      const std::uint64_t draw = slice * static_cast<std::uint64_t>(i) + slice / 2;
      const int card = EasyBot<TypeParam>::Card(view, draw);
      ASSERT_NE(card, kNoCard);
      ASSERT_TRUE(legal & Bit(card)) << "an illegal card";
      chosen |= Bit(card);
    }
    EXPECT_EQ(chosen, legal);
    ASSERT_TRUE(legal & Bit(EasyBot<TypeParam>::Card(view, random.Next())));
  }
}

TYPED_TEST(EasyBotTest, BidsTheEstimateAndHasNoCardWithoutAHand) {
  BotRandom random(5);
  for (int n = 0; n < 50; ++n) {
    const CardSet hand = ShuffledDeal(random, 0).hands[0];
    EXPECT_EQ(EasyBot<TypeParam>::Bid(hand), RulesCore<TypeParam>::BidEstimate(hand));
  }
  EXPECT_EQ(EasyBot<TypeParam>::Card(SeatView{}, 7), kNoCard);
}

}  // namespace
}  // namespace table::testing
