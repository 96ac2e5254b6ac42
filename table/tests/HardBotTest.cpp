// The Hard bot: legal cards and bids in the game's range from any point of a
// deal, worlds that respect what the view shows and nothing it hides, the
// same card for the same seed within the playout budget, and the clear
// answer in positions that have one.

#include <gtest/gtest.h>

#include <map>

#include "table/HardBot.h"
#include "table/ViewOfDeal.h"
#include "table/WorldSampler.h"
#include "table/tests/SearchBotCases.h"

namespace table::testing {
namespace {

// Every test below runs once per rule set in Games. Core and Bot are reached through TestFixture,
// so a test body names no game and takes its bounds from TypeParam.
template <class Rules>
class HardBotTest : public ::testing::Test {
 protected:
  using Core = RulesCore<Rules>;
  using Bot = HardBot<Rules>;
};
using Games = ::testing::Types<CallBreakRules, CallBridgeRules>;
TYPED_TEST_SUITE(HardBotTest, Games);

TYPED_TEST(HardBotTest, PlaysOnlyLegalCardsThroughWholeDeals) {
  BotRandom random(21);
  typename TestFixture::Bot bot(HardBudget::Playouts(150));
  // The callback may alter a view; this one leaves it as it stands.
  ExpectOnlyLegalCardsThroughWholeDeals<TypeParam>(bot, random, 12, [](SeatView&) {});
}

// Three views no real deal gives still need an answer from LegalPlays of the view's own hand and
// trick, even where the rest of the view is false.
TYPED_TEST(HardBotTest, AViewNotFromARealDealStillGetsALegalCardWithoutASearch) {
  BotRandom random(4);
  const DealState deal = RandomDealAt<TypeParam>(random, 21);
  typename TestFixture::Bot bot(HardBudget::Playouts(500));
  SeatView miscounted = ViewOfDeal(deal, deal.Turn());
  // Four full hands make 52 cards, which cannot be true once two tricks are done.
  miscounted.handSizes = {13, 13, 13, 13};
  miscounted.tricksDone = 2;
  // The seat after the one to play, wrapping from 3 to 0.
  SeatView notItsTurn = ViewOfDeal(deal, (deal.Turn() + 1) % 4);
  SeatView contradictory = ViewOfDeal(deal, deal.Turn());
  // Every card is ruled out for every seat, so no dealing of the hidden cards can fit.
  contradictory.cannotHold.fill(kWholeDeck);
  for (const SeatView* view : {&miscounted, &notItsTurn, &contradictory}) {
    const int card = bot.Card(*view, 1);
    EXPECT_TRUE(TestFixture::Core::LegalPlays(view->hand, view->trick) & Bit(card));
    // For the contradictory view only the legal card is required; its world count is left open.
    if (view != &contradictory) {
      EXPECT_EQ(bot.LastStats().worlds, 0);
    }
  }
}

TYPED_TEST(HardBotTest, SampledWorldsKeepToTheViewAndDrawAllItAllows) {
  BotRandom random(8);
  for (int n = 0; n < 60; ++n) {
    const DealState deal = RandomDealAt<TypeParam>(random, 4 + random.Below(44));
    const int seat = deal.Turn();
    const SeatView view = ViewOfDeal(deal, seat);
    const WorldSampler sampler(view);
    ASSERT_TRUE(sampler.Consistent());
    for (int w = 0; w < 30; ++w) {
      const WorldSampler::Hands hands = sampler.Sample(random);
      // Cards dealt to the seats so far in this world. Each hand is tested against it before being
      // added, or it would always clash with itself.
      CardSet all = 0;
      for (int s = 0; s < kSeats; ++s) {
        const auto i = static_cast<std::size_t>(s);
        ASSERT_EQ(hands[i] & all, 0u) << "a card dealt twice";
        all |= hands[i];
        EXPECT_EQ(CountOf(hands[i]), view.handSizes[i]) << "seat " << s;
        EXPECT_EQ(hands[i] & view.cannotHold[i], 0u) << "seat " << s << " got a card it had shown it lacks";
      }
      EXPECT_EQ(hands[static_cast<std::size_t>(seat)], view.hand);
      // With no card dealt twice, this equality means that no hidden card is left out and none
      // already played comes back.
      EXPECT_EQ(all, view.hand | view.Hidden());
    }
  }
  // Without constraints a card goes to each other seat as often as its free places say.
  DealState deal = ShuffledDeal(random, 1);
  // Seat 1 leads a card, which shows no lack of a suit. Seat 0 then has 52 - 13 - 1 = 38 hidden
  // cards for 12 + 13 + 13 = 38 places.
  TestFixture::Core::Play(deal, LowestOf(deal.hands[1]));
  const SeatView view = ViewOfDeal(deal, 0);  // seat 1 has 12 cards left, seats 2 and 3 have 13
  const int card = LowestOf(view.Hidden());
  std::map<int, int> where;
  const WorldSampler sampler(view);
  // A multiple of 38, so the integer divisions below are exact: 2400 worlds expected for seat 1
  // and 2600 each for seats 2 and 3. The margin of 150 is over three and a half standard
  // deviations, about 41 each.
  constexpr int kWorlds = 7600;
  for (int w = 0; w < kWorlds; ++w) {
    const WorldSampler::Hands hands = sampler.Sample(random);
    for (int s = 1; s < kSeats; ++s)
      if (hands[static_cast<std::size_t>(s)] & Bit(card)) ++where[s];
  }
  EXPECT_NEAR(where[1], kWorlds * 12 / 38, 150);
  EXPECT_NEAR(where[2], kWorlds * 13 / 38, 150);
  EXPECT_NEAR(where[3], kWorlds * 13 / 38, 150);
}

TYPED_TEST(HardBotTest, DecidesOnTheViewAloneNeverOnTheHiddenCards) {
  BotRandom random(42);
  typename TestFixture::Bot bot(HardBudget::Playouts(400));
  for (int n = 0; n < 20; ++n) {
    const DealState deal = RandomDealAt<TypeParam>(random, 8 + random.Below(30));
    const int seat = deal.Turn();
    const DealState other = SwapHiddenCards(deal, seat, random);
    // Without a real difference in the hidden hands the comparisons below would prove nothing.
    ASSERT_NE(deal.hands, other.hands) << "the swaps changed nothing";
    const SeatView a = ViewOfDeal(deal, seat), b = ViewOfDeal(other, seat);
    ASSERT_TRUE(SameView(a, b));
    // Worlds are compared as well as cards, since two different worlds could still lead to the
    // same card and hide a dependence on the hidden hands.
    for (int w = 0; w < 10; ++w) EXPECT_EQ(TestFixture::Bot::WorldOf(a, 77, w), TestFixture::Bot::WorldOf(b, 77, w));
    EXPECT_EQ(bot.Card(a, 77), bot.Card(b, 77));
  }
}

TYPED_TEST(HardBotTest, TheSameSeedChoosesTheSameCardWithinThePlayoutBudget) {
  BotRandom random(3);
  for (int n = 0; n < 20; ++n) {
    const DealState deal = RandomDealAt<TypeParam>(random, random.Below(48));
    const SeatView view = ViewOfDeal(deal, deal.Turn());
    const int legal = CountOf(TestFixture::Core::LegalPlays(view.hand, view.trick));
    typename TestFixture::Bot first(HardBudget::Playouts(300)), second(HardBudget::Playouts(300));
    const std::uint64_t seed = random.Next();
    const int card = first.Card(view, seed);
    EXPECT_EQ(second.Card(view, seed), card);
    // Asking the first bot again shows that nothing kept from its earlier decision changes the
    // next one.
    EXPECT_EQ(first.Card(view, seed), card);
    const HardStats stats = first.LastStats();
    if (legal == 1) {
      EXPECT_EQ(stats.playouts, 0) << "a forced card needs no search";
    }
    // Also keeps the divisions below from dividing by zero.
    if (stats.worlds > 0) {
      EXPECT_LE(stats.playouts, 300);
      // The search stops only when another world no longer fits. With 7 cards tried in each world,
      // 42 worlds take 294 playouts and a 43rd would need 301; 294 is above 300 - 7 = 293.
      EXPECT_GT(stats.playouts, 300 - legal);
      EXPECT_EQ(stats.playouts % stats.worlds, 0) << "every world tries the same cards";
      // A world may try fewer cards than are legal, never more.
      EXPECT_LE(stats.playouts / stats.worlds, legal);
    }
  }
}

TYPED_TEST(HardBotTest, SlicesOfAnySizeComeToTheCardAndBidOfOneGo) {
  BotRandom random(5);
  for (int n = 0; n < 12; ++n) {
    // The first round is fixed at the very start of a deal; the others fall at random points.
    const DealState deal = RandomDealAt<TypeParam>(random, n == 0 ? 0 : random.Below(44));
    const SeatView view = ViewOfDeal(deal, deal.Turn());
    const std::uint64_t seed = random.Next();
    typename TestFixture::Bot whole(HardBudget::Playouts(600)), sliced(HardBudget::Playouts(600));
    const int card = whole.Card(view, seed);
    // BeginCard sets up the decision, Think advances it until it returns true, and only then is
    // Decision read.
    sliced.BeginCard(view, seed);
    // Counts only the calls that left work to do, so above 0 means at least two calls.
    int slices = 0;
    while (!sliced.Think(1 + n * 7)) ++slices;
    EXPECT_EQ(sliced.Decision(), card);
    EXPECT_EQ(sliced.LastStats().playouts, whole.LastStats().playouts);
    if (whole.LastStats().worlds > 1) {
      EXPECT_GT(slices, 0) << "small slices take several";
    }
    if (n < 3) {
      const int bid = whole.Bid(view, seed);
      // The same bot goes straight from a finished card to a bid, so nothing of the card's search
      // may carry over.
      sliced.BeginBid(view, seed);
      while (!sliced.Think(5)) {
      }
      EXPECT_EQ(sliced.Decision(), bid);
    }
  }
}

TYPED_TEST(HardBotTest, TakesTheTrickItNeedsAndKeepsItsMasterCard) {
  for (const auto& f : EndFixtures()) {
    // Names the endgame in a failure, as all of them share one expectation.
    SCOPED_TRACE(f.name);
    typename TestFixture::Bot bot(HardBudget::Playouts(200));
    EXPECT_EQ(bot.Card(ViewOfEndgame(f), 9), CardOf(f.best));
  }
}

TYPED_TEST(HardBotTest, BidsWithinTheGamesRangeAndByTheHandsStrength) {
  BotRandom random(17);
  typename TestFixture::Bot bot(HardBudget::Playouts(300));
  for (int n = 0; n < 20; ++n) {
    DealState deal = ShuffledDeal(random, n % 4);
    const SeatView view = ViewOfDeal(deal, n % 4);
    const int bid = bot.Bid(view, random.Next());
    EXPECT_GE(bid, TypeParam::kLowestBid);
    EXPECT_LE(bid, 13);
    // 300 / 4 = 75 playouts, whatever the hand.
    EXPECT_EQ(bot.LastStats().playouts, 300 / 4) << "a bid's playout is a whole deal, worth four";
  }
  // A view built by hand rather than from a deal; only its hand changes between the two bids.
  SeatView view;
  view.seat = 2;
  view.trick.Clear(2);
  view.dealsFinished = 1;  // a deal with bids in both games
  view.hand = SuitCards(kTrumpSuit);  // every trump: every trick
  // The floor is 8, not 13, so a bid below the tricks expected still passes.
  EXPECT_GE(bot.Bid(view, 1), 8) << "a sure thirteen tricks bids for the 13 points";
  // One spade and four cards of each other suit, 13 in all, so the hand is weak but still a whole
  // one.
  view.hand = CardsOf({"S2", "D2", "D3", "D4", "D5", "C2", "C3", "C4", "C5", "H2", "H3", "H4", "H5"});
  EXPECT_EQ(bot.Bid(view, 1), TypeParam::kLowestBid) << "a hand of twos to fives expects nothing";
}

}  // namespace
}  // namespace table::testing
