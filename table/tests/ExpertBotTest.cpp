// The Expert bot: legal cards through whole deals, decisions that depend on
// the view alone (hidden hands changed as the view cannot tell leave its
// deals and its card the same), the same card and bid for the same seed
// whether thought in one slice or in many, the clear answer of endgames that
// have one, bids in the game's range and by the hand's strength, and its bid
// odds read only from a whole, well-formed table.

#include <gtest/gtest.h>

#include "table/ExpertBot.h"
#include "table/tests/SearchBotCases.h"

namespace table::testing {
namespace {

// Small budgets keep the tests short; the decisions are the same kind.
ExpertBudget Small() {
  ExpertBudget budget;
  budget.work = 20000;
  budget.worlds = 8;
  budget.bidDeals = 40;
  budget.bidTries = 20;
  return budget;
}

template <class Rules>
class ExpertBotTest : public ::testing::Test {
 protected:
  using Core = RulesCore<Rules>;
  using Bot = ExpertBot<Rules>;
};
using Games = ::testing::Types<CallBreakRules, CallBridgeRules>;
TYPED_TEST_SUITE(ExpertBotTest, Games);

TYPED_TEST(ExpertBotTest, PlaysOnlyLegalCardsThroughWholeDeals) {
  BotRandom random(21);
  typename TestFixture::Bot bot(Small());
  ExpectOnlyLegalCardsThroughWholeDeals<TypeParam>(bot, random, 6, [&random](SeatView& view) {
    view.estimateBidders = static_cast<std::uint8_t>(random.Below(16));
  });
}

TYPED_TEST(ExpertBotTest, DecidesOnTheViewAloneNeverOnTheHiddenCards) {
  BotRandom random(42);
  typename TestFixture::Bot bot(Small());
  for (int n = 0; n < 16; ++n) {
    const DealState deal = RandomDealAt<TypeParam>(random, 4 + random.Below(36));
    const int seat = deal.Turn();
    const DealState other = SwapHiddenCards(deal, seat, random);
    ASSERT_NE(deal.hands, other.hands) << "the swaps changed nothing";
    SeatView a = ViewOfDeal(deal, seat), b = ViewOfDeal(other, seat);
    // Seats that bid by the estimate steer which deals are kept: the view tells it alike.
    a.estimateBidders = b.estimateBidders = 0xF;
    ASSERT_TRUE(SameView(a, b));
    for (int w = 0; w < 4; ++w) EXPECT_EQ(bot.WorldOf(a, 77, w), bot.WorldOf(b, 77, w));
    EXPECT_EQ(bot.Card(a, 77), bot.Card(b, 77));
    EXPECT_EQ(bot.Bid(a, 78), bot.Bid(b, 78));
  }
}

TYPED_TEST(ExpertBotTest, OneSliceOrManyComeToTheSameCardAndBid) {
  BotRandom random(5);
  for (int n = 0; n < 10; ++n) {
    const DealState deal = RandomDealAt<TypeParam>(random, n == 0 ? 0 : random.Below(44));
    const SeatView view = ViewOfDeal(deal, deal.Turn());
    const std::uint64_t seed = random.Next();
    typename TestFixture::Bot whole(Small()), sliced(Small());
    const int card = whole.Card(view, seed);
    sliced.BeginCard(view, seed);
    int slices = 1;
    while (!sliced.Think(1 + n * 300)) ++slices;
    EXPECT_EQ(sliced.Decision(), card);
    EXPECT_EQ(sliced.Worlds(), whole.Worlds());
    EXPECT_EQ(sliced.Work(), whole.Work());
    if (whole.Worlds() > 1) {
      EXPECT_GT(slices, 1) << "small slices take several";
    }
    const int bid = whole.Bid(view, seed);
    sliced.BeginBid(view, seed);
    while (!sliced.Think(60)) {
    }
    EXPECT_EQ(sliced.Decision(), bid);
  }
}

TYPED_TEST(ExpertBotTest, TakesTheTrickItNeedsAndKeepsItsMasterCard) {
  for (const auto& f : EndFixtures()) {
    SCOPED_TRACE(f.name);
    typename TestFixture::Bot bot(Small());
    EXPECT_EQ(bot.Card(ViewOfEndgame(f), 9), CardOf(f.best));
  }
}

TYPED_TEST(ExpertBotTest, BidsWithinTheGamesRangeAndByTheHandsStrength) {
  BotRandom random(17);
  typename TestFixture::Bot bot(Small());
  for (int n = 0; n < 12; ++n) {
    const DealState deal = ShuffledDeal(random, n % 4);
    const int bid = bot.Bid(ViewOfDeal(deal, n % 4), random.Next());
    EXPECT_GE(bid, TypeParam::kLowestBid);
    EXPECT_LE(bid, 13);
  }
  SeatView view;
  view.seat = 2;
  view.trick.Clear(2);
  view.dealsFinished = 1;  // a deal with bids in both games
  view.hand = SuitCards(kTrumpSuit);  // every trump: every trick
  EXPECT_GE(bot.Bid(view, 1), 8) << "a sure thirteen tricks bids for the 13 points";
  view.hand = CardsOf({"S2", "D2", "D3", "D4", "D5", "C2", "C3", "C4", "C5", "H2", "H3", "H4", "H5"});
  EXPECT_EQ(bot.Bid(view, 1), TypeParam::kLowestBid) << "a hand of twos to fives expects nothing";
}

TEST(ExpertBidOdds, TheBuiltInTableIsWholeAndEachRowSumsToOne) {
  const ExpertBidOdds& odds = ExpertBidOdds::BuiltIn();
  for (bool callBreak : {true, false})
    for (int strong = 0; strong < ExpertBidOdds::kStrongSeats; ++strong)
      for (int bin = 0; bin < ExpertBidOdds::kBins; ++bin) {
        double sum = 0;
        for (float p : odds.Of(callBreak, strong, bin)) sum += p;
        ASSERT_NEAR(sum, 1, 1e-3) << callBreak << " " << strong << " " << bin;
      }
  // A stronger hand expects more tricks.
  const auto mean = [&](int bin) {
    double m = 0;
    for (int t = 0; t <= 13; ++t) m += t * odds.Of(true, 3, bin)[static_cast<std::size_t>(t)];
    return m;
  };
  EXPECT_LT(mean(ExpertBidOdds::BinOf(1.5)), mean(ExpertBidOdds::BinOf(4.5)));
}

TEST(ExpertBidOdds, ATableWithAnyFaultIsRefusedWithItsReason) {
  // A whole table: every row at bin 0's odds.
  std::string whole;
  for (const char* game : {"callbreak", "callbridge"})
    for (int strong = 0; strong < 4; ++strong)
      for (int bin = 0; bin < ExpertBidOdds::kBins; ++bin)
        whole += std::string(game) + " " + std::to_string(strong) + " " + std::to_string(bin) +
                 " 0.5 0.5 0 0 0 0 0 0 0 0 0 0 0 0\n";
  std::string error;
  ASSERT_TRUE(ExpertBidOdds::Parse(whole, error)) << error;
  const std::string row = "callbreak 0 0 0.5 0.5 0 0 0 0 0 0 0 0 0 0 0 0\n";
  const struct {
    std::string text;
    const char* reason;
  } cases[] = {
      {whole.substr(row.size()), "a row is missing"},
      {whole + row, "a row given twice"},
      {"spades 0 0 1 0 0 0 0 0 0 0 0 0 0 0 0 0\n" + whole, "not a game"},
      {"callbreak 4 0 1 0 0 0 0 0 0 0 0 0 0 0 0 0\n" + whole, "not a game"},
      {"callbreak 0 53 1 0 0 0 0 0 0 0 0 0 0 0 0 0\n" + whole, "not a game"},
      {"callbreak 0 0 1 0 0\n" + whole.substr(row.size()), "needs 14 odds"},
      {"callbreak 0 0 1.5 -0.5 0 0 0 0 0 0 0 0 0 0 0 0\n" + whole.substr(row.size()), "none below 0"},
      {"callbreak 0 0 0.5 0 0 0 0 0 0 0 0 0 0 0 0 0\n" + whole.substr(row.size()), "must sum to 1"},
      {"callbreak 0 0 1 0 0 0 0 0 0 0 0 0 0 0 0 0 7\n" + whole.substr(row.size()), "more than 14 odds"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    EXPECT_FALSE(ExpertBidOdds::Parse(c.text, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace table::testing
