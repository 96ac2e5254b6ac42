// The deck of both games: which orders may be dealt (only the human's thirteen
// cards count), the reshuffle limit and its log lines, and which deck
// positions each seat receives.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "table/tests/CardCases.h"

namespace table::testing {
namespace {

template <class Rules>
class DeckTest : public CardCaseTest<Rules> {
 protected:
  DeckT<Rules>& TheDeck() { return *this->TheManager().deck; }
  std::size_t ReshuffleLines() const { return this->engine.log.Count("ReSuffle"); }
};
using Games = ::testing::Types<CallBreakRules, CallBridgeRules>;
TYPED_TEST_SUITE(DeckTest, Games);

// Thirteen cards for the human: these spades, then diamonds and clubs from the 2 up.
Codes SeatZero(const Codes& spades) {
  Codes cards = spades;
  for (const char suit : {'D', 'C'})
    for (int value = 2; value <= 14 && cards.size() < 13; ++value) cards.push_back(suit + std::to_string(value));
  return cards;
}
// Thirteen hearts: a bot without a spade.
Codes AllHearts() {
  Codes cards;
  for (int value = 2; value <= 14; ++value) cards.push_back(std::string("H").append(std::to_string(value)));
  return cards;
}
Codes Then(Codes first, const Codes& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

struct ValidityCase {
  const char* name;
  Codes top;  // the top of the deck; deck positions 0 to 12 go to the human
  bool valid;
};

TYPED_TEST(DeckTest, OnlyTheHumansSpadesDecideWhetherAnOrderMayBeDealt) {
  const ValidityCase cases[] = {
      {"two low spades", SeatZero({"S2", "S3"}), true},
      {"three low spades", SeatZero({"S2", "S3", "S4"}), true},
      {"one spade, the queen", SeatZero({"S12"}), true},
      {"one spade, the king", SeatZero({"S13"}), true},
      {"one spade, the ace", SeatZero({"S14"}), true},
      {"one spade, the jack", SeatZero({"S11"}), false},
      {"one spade, the 2", SeatZero({"S2"}), false},
      // The spades of the pack lie right behind the human's cards, with the bots.
      {"no spade", SeatZero({}), false},
      {"no spade, the high spades with the bot after", Then(SeatZero({}), {"S14", "S13", "S12"}), false},
      {"two low spades, the next seat without a spade", Then(SeatZero({"S2", "S3"}), AllHearts()), true},
      {"the queen alone, the next seat without a spade", Then(SeatZero({"S12"}), AllHearts()), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    this->ArrangeDeck(c.top);
    ASSERT_EQ(this->DeckCodes(0, 13), Codes(c.top.begin(), c.top.begin() + 13));
    EXPECT_EQ(this->TheDeck().CheckIfShuffleIsValidForPlaying(), c.valid);
  }
}

TYPED_TEST(DeckTest, ASingleSpadeCountsWhereverItLiesAmongTheHumansCards) {
  for (const std::string spade : {"S11", "S12"}) {
    for (std::size_t at = 0; at < 13; ++at) {
      SCOPED_TRACE(spade + " at position " + std::to_string(at));
      Codes top = SeatZero({});
      top.pop_back();
      top.insert(top.begin() + static_cast<std::ptrdiff_t>(at), spade);
      this->ArrangeDeck(top);
      EXPECT_EQ(this->TheDeck().CheckIfShuffleIsValidForPlaying(), spade == "S12");
    }
  }
}

TYPED_TEST(DeckTest, ADeckThatNeverPassesIsDealtAfterElevenPasses) {
  auto& cards = this->TheDeck().allCards;
  std::erase_if(cards, [](const Card* card) { return card->cardType == 0; });
  ASSERT_EQ(cards.size(), 39u);
  const auto before = cards;
  this->engine.log.Clear();
  this->TheDeck().ShuffleCard();
  EXPECT_EQ(this->TheDeck().ShufflePasses(), 11);
  EXPECT_EQ(this->engine.log.Count(engine::LogLevel::Debug, "ReSuffle"), kIsCallBreak<TypeParam> ? 10u : 0u);
  EXPECT_EQ(this->ReshuffleLines(), kIsCallBreak<TypeParam> ? 10u : 0u);
  // Shuffling only reorders: the same 39 cards, and seat 0 can still be dealt.
  EXPECT_TRUE(std::is_permutation(cards.begin(), cards.end(), before.begin(), before.end()));
  auto& hand = this->HandOf(0);
  hand.ResetEverythingForNextRound();
  this->TheDeck().DistributeCards(0, hand);
  EXPECT_EQ(this->HandCodes(0), this->DeckCodes(0, 13));
}

TYPED_TEST(DeckTest, ADeckThatAlwaysPassesIsShuffledOnce) {
  auto& cards = this->TheDeck().allCards;
  std::erase_if(cards, [](const Card* card) { return card->cardType != 0; });
  ASSERT_EQ(cards.size(), 13u);
  this->engine.log.Clear();
  this->TheDeck().ShuffleCard();
  EXPECT_EQ(this->TheDeck().ShufflePasses(), 1);
  EXPECT_EQ(this->ReshuffleLines(), 0u);
}

TYPED_TEST(DeckTest, ReshufflingStopsAtTheFirstOrderThatPasses) {
  auto& deck = this->TheDeck();
  int reshuffledDeals = 0;
  for (int deal = 0; deal < 300; ++deal) {
    SCOPED_TRACE("deal " + std::to_string(deal));
    this->engine.log.Clear();
    deck.ShuffleCard();
    const int passes = deck.ShufflePasses();
    ASSERT_GE(passes, 1);
    ASSERT_LE(passes, 11);
    if (passes < 11) {
      EXPECT_TRUE(deck.CheckIfShuffleIsValidForPlaying());
    }
    EXPECT_EQ(this->ReshuffleLines(), kIsCallBreak<TypeParam> ? static_cast<std::size_t>(passes - 1) : 0u);
    reshuffledDeals += passes > 1;
  }
  EXPECT_GT(reshuffledDeals, 0) << "no deal needed a second pass; the check above saw no reshuffle";
}

TYPED_TEST(DeckTest, EachDealShufflesTheOrderTheLastDealLeft) {
  auto& deck = this->TheDeck();
  this->engine.random.Seed(99);
  deck.ShuffleCard();
  const Codes first = this->DeckCodes(0, 52);
  // The same random numbers again: only the starting order differs.
  this->engine.random.Seed(99);
  deck.ShuffleCard();
  EXPECT_NE(this->DeckCodes(0, 52), first);
}

TYPED_TEST(DeckTest, APassMayLeaveTheLastCardWhereItIs) {
  // Every position may keep its card in a pass; in particular the draw for the
  // last position may pick that position itself.
  auto& cards = this->TheDeck().allCards;
  std::erase_if(cards, [](const Card* card) { return card->cardType != 0; });  // always passes: one pass per deal
  int stayed = 0;
  for (int deal = 0; deal < 200; ++deal) {
    const Card* last = cards.back();
    this->TheDeck().ShuffleCard();
    stayed += cards.back() == last;
  }
  EXPECT_GT(stayed, 0);
  EXPECT_LT(stayed, 200);
}

TYPED_TEST(DeckTest, EachSeatReceivesItsThirteenDeckPositionsInOrder) {
  const struct {
    int seat;
    std::size_t first;
  } cases[] = {{0, 0}, {1, 13}, {2, 26}, {3, 39}};
  this->TheDeck().ShuffleCard();
  for (const auto& c : cases) {
    SCOPED_TRACE("seat " + std::to_string(c.seat));
    auto& hand = this->HandOf(c.seat);
    hand.ResetEverythingForNextRound();
    this->TheDeck().DistributeCards(c.seat, hand);
    EXPECT_EQ(this->HandCodes(c.seat), this->DeckCodes(c.first, c.first + 13));
    EXPECT_EQ(this->TheDeck().allCards.size(), 52u);  // dealing removes nothing from the deck
  }
}

}  // namespace
}  // namespace table::testing
