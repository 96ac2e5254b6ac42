// The open-hands solver against a plain search of every card of the seat on
// small endgames (any seat, at the start of a trick and in its middle, the
// others playing by the Normal rules), its give-up past its work, the runs of
// cards it tries once, and the objective it values deals by.

#include <gtest/gtest.h>

#include <cmath>

#include "table/DealSolver.h"
#include "table/ViewOfDeal.h"
#include "table/tests/CoreDeals.h"

namespace table::testing {
namespace {

template <class Rules>
class DealSolverTest : public ::testing::Test {
 protected:
  using Tricks = std::array<std::int8_t, 4>;

  // Every legal card of the seat tried, the others' cards by the Normal rules, nothing remembered.
  static double BruteForce(const OpenDeal& deal, const DealObjective& objective, Tricks won, std::uint64_t draws) {
    const int turn = deal.trick.Turn();
    const CardSet hand = deal.hands[static_cast<std::size_t>(turn)];
    if (!hand) return objective.Value(won);
    CardSet cards = RulesCore<Rules>::LegalPlays(hand, deal.trick);
    if (turn != objective.seat) cards = Bit(OpenPlays<Rules>::NormalBotCard(deal, draws));
    double best = -1e300;
    for (CardSet rest = cards; rest; rest &= rest - 1) {
      OpenDeal child = deal;
      Tricks after = won;
      const int winner = OpenPlays<Rules>::Play(child, LowestOf(rest));
      if (winner >= 0) ++after[static_cast<std::size_t>(winner)];
      best = std::max(best, BruteForce(child, objective, after, draws));
    }
    return best;
  }

  // A deal after `plays` random legal cards, with the objective of the seat to solve for.
  static OpenDeal EndgameOf(BotRandom& random, int plays, int seat, DealObjective& objective, Tricks& won) {
    DealState deal = RandomDealAt<Rules>(random, plays);
    SeatView view = ViewOfDeal(deal, seat);
    view.totals = {static_cast<float>(random.Below(20)), static_cast<float>(random.Below(20)),
                   static_cast<float>(random.Below(20)), static_cast<float>(random.Below(20))};
    view.dealsFinished = random.Below(5);
    objective = DealObjective::For<Rules>(view);
    won = deal.tricksWon;
    return OpenDeal{deal.hands, deal.trick, deal.memory.trumpedSuits};
  }
};
using Games = ::testing::Types<CallBreakRules, CallBridgeRules>;
TYPED_TEST_SUITE(DealSolverTest, Games);

TYPED_TEST(DealSolverTest, SolvesSmallEndgamesAsAPlainSearchOfEverySeatsCardDoes) {
  BotRandom random(11);
  DealSolver<TypeParam> solver(1 << 8);  // a small table: positions collide in it
  for (int n = 0; n < 300; ++n) {
    // Three to five tricks left, from the start of a trick or with cards on the board.
    DealObjective objective;
    typename TestFixture::Tricks won{};
    const OpenDeal deal = TestFixture::EndgameOf(random, 32 + random.Below(12), random.Below(4), objective, won);
    const std::uint64_t draws = random.Next();
    solver.SetLeadDraws(draws);
    const double expected = TestFixture::BruteForce(deal, objective, won, draws);
    ASSERT_DOUBLE_EQ(solver.Best(deal, objective, won), expected) << "case " << n;
  }
}

TYPED_TEST(DealSolverTest, GivesUpPastItsWorkAndIsRightAgainAfterwards) {
  BotRandom random(13);
  DealSolver<TypeParam> solver;
  DealObjective objective;
  typename TestFixture::Tricks won{};
  const OpenDeal deal = TestFixture::EndgameOf(random, 0, 0, objective, won);
  EXPECT_TRUE(std::isnan(solver.Best(deal, objective, won, 10))) << "a whole deal cannot be solved in ten positions";
  const OpenDeal small = TestFixture::EndgameOf(random, 40, 1, objective, won);
  EXPECT_DOUBLE_EQ(solver.Best(small, objective, won), TestFixture::BruteForce(small, objective, won, 0));
}

TYPED_TEST(DealSolverTest, TriesOneCardOfEachRunThatNoOtherCardSplits) {
  OpenDeal deal;
  deal.hands[0] = CardsOf({"H14", "H13", "H11", "H9", "H8", "C5", "C2"});
  deal.hands[1] = CardsOf({"H12", "D3", "D4", "D5", "D6", "D7", "D8"});
  deal.hands[2] = CardsOf({"H10", "D9", "D10", "D11", "D12", "D13", "D14"});
  deal.hands[3] = CardsOf({"C3", "C4", "C6", "C7", "C8", "C9", "C10"});
  deal.trick.Clear(0);
  // The queen splits the ace-king from the jack, the ten the jack from the nine-eight;
  // the four of clubs lies between the five and the two.
  EXPECT_EQ(OpenPlays<TypeParam>::Distinct(deal), CardsOf({"H13", "H11", "H8", "C5", "C2"}));
  // A card on the board splits runs too: the ten led lies between the nine and the jack.
  OpenDeal onBoard = deal;
  onBoard.trick.Clear(2);
  OpenPlays<TypeParam>::Play(onBoard, CardOf("H10"));
  OpenPlays<TypeParam>::Play(onBoard, CardOf("C3"));
  const CardSet expected = TypeParam::kFollowerMustBeat ? CardsOf({"H13", "H11"}) : CardsOf({"H13", "H11", "H8"});
  EXPECT_EQ(OpenPlays<TypeParam>::Distinct(onBoard), expected);
}

TYPED_TEST(DealSolverTest, TheObjectiveScoresTheDealAndItsBoundIsNeverBeaten) {
  // Seat 1 bid 4, the totals 10, 12, 11, 3: Call Break's fifth deal (the last), a later deal of Call Bridge.
  SeatView view;
  view.seat = 1;
  view.bids = {3, 4, 2, 3};
  view.totals = {10, 12, 11, 3};
  view.dealsFinished = TypeParam::kIsCallBreak ? 4 : 3;
  const DealObjective objective = DealObjective::For<TypeParam>(view);
  const double made = TypeParam::kIsCallBreak ? 4.1 : 4;
  // Five tricks make the bid; the others' points, the best of them 11 + 2, set the lead.
  EXPECT_NEAR(objective.Value({3, 5, 2, 3}), made + (12 + made - 13) + (TypeParam::kIsCallBreak ? 10 : 0), 1e-5);
  // Three tricks miss it: -4, and seat 0's 10 + 3 leads.
  EXPECT_NEAR(objective.Value({3, 3, 2, 5}), -4 + (12 - 4 - 13), 1e-5);
  BotRandom random(3);
  for (int n = 0; n < 2000; ++n) {
    std::array<std::int8_t, 4> least{}, tricks{};
    int left = 13;
    for (int s = 0; s < 4; ++s) {
      least[static_cast<std::size_t>(s)] = static_cast<std::int8_t>(random.Below(left / 2 + 1));
      left -= least[static_cast<std::size_t>(s)];
    }
    const int most = least[1] + random.Below(left + 1);
    tricks = least;
    tricks[1] = static_cast<std::int8_t>(least[1] + random.Below(most - least[1] + 1));
    for (int rest = 13 - tricks[0] - tricks[1] - tricks[2] - tricks[3]; rest > 0; --rest) {
      const int s = random.Below(4);
      if (s != 1) ++tricks[static_cast<std::size_t>(s)];
      else if (tricks[1] < most) ++tricks[1];
      else ++tricks[0];
    }
    ASSERT_LE(objective.Value(tricks), objective.Bound(most, least) + 1e-9) << "case " << n;
  }
}

}  // namespace
}  // namespace table::testing
