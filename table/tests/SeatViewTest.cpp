// What a seat can know mid-deal, as the table builds it for the bots that
// decide from it: its own hand, and of the others only what was shown.

#include <gtest/gtest.h>

#include "table/tests/TableFixture.h"

namespace table::testing {
namespace {

template <class Rules>
class SeatViewTest : public TableTest<Rules> {};
using Games = ::testing::Types<CallBreakRules, CallBridgeRules>;
TYPED_TEST_SUITE(SeatViewTest, Games);

TYPED_TEST(SeatViewTest, ASeatSeesItsHandAndOnlyWhatTheTableShowed) {
  this->OpenTable();
  this->StartFirstDeal();
  AutoplayerT<TypeParam> player(this->engine, 3);
  auto& game = this->TheGame();
  // Into the sixth trick, with two cards on the board.
  for (int step = 0; step < 400 && !(game.roundCount == 5 && game.currentCardsOnBoard.size() == 2); ++step) {
    this->loop.RunUntil([&] { return player.CanAct() || (game.roundCount == 5 && game.currentCardsOnBoard.size() == 2); },
                        60);
    if (game.roundCount == 5 && game.currentCardsOnBoard.size() == 2) break;
    player.Act();
  }
  ASSERT_EQ(game.currentCardsOnBoard.size(), 2u);
  for (int seat = 0; seat < 4; ++seat) {
    SCOPED_TRACE("seat " + std::to_string(seat));
    const SeatView view = game.ViewOf(seat);
    CardSet others = 0;
    for (int s = 0; s < 4; ++s) {
      const CardSet hand = this->HandOf(s).cards;
      EXPECT_EQ(view.handSizes[static_cast<std::size_t>(s)], CountOf(hand));
      EXPECT_EQ(hand & view.cannotHold[static_cast<std::size_t>(s)], 0u) << "seat " << s << " holds what it showed it lacks";
      if (s != seat) others |= hand;
    }
    EXPECT_EQ(view.hand, this->HandOf(seat).cards);
    EXPECT_EQ(view.Hidden(), others) << "the hidden cards are exactly the other hands";
    EXPECT_EQ(CountOf(view.memory.played), 5 * 4 + 2);
    EXPECT_EQ(view.trick.count, 2);
    EXPECT_EQ(view.tricksDone, 5);
    int won = 0;
    for (int s = 0; s < 4; ++s) won += view.tricksWon[static_cast<std::size_t>(s)];
    EXPECT_EQ(won, 5);
  }
}

}  // namespace
}  // namespace table::testing
