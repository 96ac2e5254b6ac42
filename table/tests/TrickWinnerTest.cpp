// Who wins a trick: any spade beats every card of another suit, the highest
// spade among several, otherwise the highest card of the led suit; a card that
// neither follows nor trumps never wins, whichever seat played it.

#include <gtest/gtest.h>

#include <string>

#include "table/tests/CardCases.h"

namespace table::testing {
namespace {

template <class Rules>
class TrickWinnerTest : public CardCaseTest<Rules> {};
using Games = ::testing::Types<CallBreakRules, CallBridgeRules>;
TYPED_TEST_SUITE(TrickWinnerTest, Games);

struct TrickCase {
  const char* name;
  int leader;   // the seat of the first card; the others follow in seat order
  Codes cards;  // in playing order
  int winner;
};

const TrickCase kTricks[] = {
    {"hearts led, a single low trump beats higher hearts", 0, {"H10", "H14", "S2", "H13"}, 2},
    {"the same trick led by seat 1", 1, {"H10", "H14", "S2", "H13"}, 3},
    {"hearts led, no trump: the higher heart, not the off-suit ace", 0, {"H3", "C14", "H5", "D13"}, 2},
    {"the same trick led by seat 2", 2, {"H3", "C14", "H5", "D13"}, 0},
    {"an off-suit ace in seat 0 cannot win", 1, {"C5", "C3", "C4", "D14"}, 1},
    {"the led card wins when nobody follows", 3, {"D9", "C14", "H14", "C2"}, 3},
    {"two trumps, hearts led by seat 0", 0, {"H10", "S5", "S12", "H14"}, 2},
    {"two trumps, hearts led by seat 3", 3, {"H10", "S12", "S5", "H14"}, 0},
    {"two trumps, the lower one played later", 2, {"D14", "S13", "D2", "S3"}, 3},
    {"spades led: the highest spade", 1, {"S5", "S14", "S9", "S2"}, 2},
    {"spades led: the off-suit aces cannot win", 0, {"S2", "H14", "D14", "C14"}, 0},
    {"spades led, three spades and a heart", 2, {"S3", "S9", "H14", "S2"}, 3},
    {"a trump from the last seat", 0, {"D14", "D13", "D12", "S2"}, 3},
    {"a trump in seat 0 behind the lead", 3, {"D9", "S2", "D14", "D13"}, 0},
};

TYPED_TEST(TrickWinnerTest, TrumpsBeatTheLedSuitAndOtherSuitsNeverWin) {
  for (const auto& c : kTricks) {
    SCOPED_TRACE(c.name);
    this->FreshDeal();
    this->Lay(c.leader, c.cards);
    ASSERT_EQ(this->TheGame().currentRoundPlayingCardType, SuitOf(c.cards.front()));
    EXPECT_EQ(this->TheGame().TrickWinner(), c.winner);
  }
}

}  // namespace
}  // namespace table::testing
