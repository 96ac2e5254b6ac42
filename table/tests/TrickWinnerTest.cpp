// Who wins a trick: any spade beats every card of another suit, the highest
// spade among several, otherwise the highest card of the led suit; a card that
// neither follows nor trumps never wins, whichever seat played it.

#include <gtest/gtest.h>

#include <string>

#include "table/tests/CardCases.h"
#include "table/tests/RuleCases.h"

namespace table::testing {
namespace {

template <class Rules>
class TrickWinnerTest : public CardCaseTest<Rules> {};
using Games = ::testing::Types<CallBreakRules, CallBridgeRules>;
TYPED_TEST_SUITE(TrickWinnerTest, Games);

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
