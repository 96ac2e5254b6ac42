// The score keeping of a table: the seat labels, the scoring of a deal into the
// totals in each game, the end of a game (five Call Break deals; a Call Bridge
// total of 30), and whole games checked deal by deal against the rules.

#include <gtest/gtest.h>

#include "common/NumberText.h"
#include "table/tests/ScoreTableTest.h"

namespace table::testing {
namespace {

// Checks how deals are scored in two ways. The table-driven tests set totals, bids and tricks
// directly on the scorer and call OnAllRoundEnd, while the others play real deals through the
// table and compare the labels, rows and totals with the play log. Typed tests run for both rule
// sets, and the two derived fixtures further down hold what is particular to one game.
// ResetEveryThing keeps totals and the game-over flag, so a case that reuses a scorer must set its
// totals again after the reset and before scoring.
template <class Rules>
class ScoringTest : public ScoreTableTest<Rules> {};
using Games = ::testing::Types<CallBreakRules, CallBridgeRules>;
TYPED_TEST_SUITE(ScoringTest, Games);

// Overloads on the number type let one typed test body serve both games: float for Call Break, int
// for Call Bridge. Labels and rows are compared in the shortest form, the total line with one
// decimal when the type is float.
std::string Shortest(float n) { return Common::ShortestNumber(n); }
std::string Shortest(int n) { return std::to_string(n); }
std::string TotalText(float n) { return Common::OneDecimal(n); }
std::string TotalText(int n) { return std::to_string(n); }

TYPED_TEST(ScoringTest, SeatLabelsShowTricksOverBidInShortestForm) {
  this->OpenTable();
  auto& score = this->TheScore();
  // Looks the text up again on each call, so every check reads the label as it stands after the
  // latest change to the score.
  const auto label = [&](int seat) { return this->Text("Score" + std::to_string(seat) + "/Text"); };
  // Nonzero totals and a raised flag are set before the reset; with zeros and false, the closing
  // checks would pass even if the reset wiped them.
  score.playerTotalScores = {3, -2, 5, 0};
  score.IsGameOver = true;
  score.ResetEveryThing();
  for (int seat = 0; seat < 4; ++seat) EXPECT_EQ(label(seat), "0/0");
  score.SetCurrentRoundBidCall(2, 4);
  EXPECT_EQ(label(2), "0/4");  // a Call Break bid of 4.0 is written 4
  score.HandWin(2);
  EXPECT_EQ(label(2), "1/4");
  // One win came before, so four more make five against a bid of 4: the label goes on counting
  // past the bid.
  for (int i = 0; i < 4; ++i) score.HandWin(2);
  EXPECT_EQ(label(2), "5/4");
  score.SetCurrentRoundBidCall(1, 13);
  EXPECT_EQ(label(1), "0/13");
  EXPECT_EQ(label(0), "0/0");

  // Seats 1 and 2 now hold bids and tricks, so this second reset has something to clear.
  score.ResetEveryThing();
  for (int seat = 0; seat < 4; ++seat) {
    EXPECT_EQ(label(seat), "0/0");
    EXPECT_EQ(score.currentRoundBidCall[static_cast<std::size_t>(seat)], 0);
    EXPECT_EQ(score.currentRoundAchieveBidAmount[static_cast<std::size_t>(seat)], 0);
    EXPECT_FALSE(score.currentRoundBidCallSuccess[static_cast<std::size_t>(seat)]);
  }
  // Totals and flags outlive the deal.
  EXPECT_EQ(score.playerTotalScores, (std::array<typename TypeParam::Number, 4>{3, -2, 5, 0}));
  EXPECT_TRUE(score.IsGameOver);
}

TYPED_TEST(ScoringTest, ABidTurnWritesItsBidOnTheSeatLabel) {
  this->OpenTable();
  this->StartFirstDeal();
  // Plays until a seat other than 0 has bid. Call Bridge has no bids in its first deal, so there
  // this runs on into a later deal.
  ASSERT_TRUE(this->PlayUntil([&] {
    for (const auto& deal : this->log.deals)
      for (const auto& [seat, bid] : deal.bids)
        if (seat != 0) return true;
    return false;
  }));
  // The wait stops at the first such bid, so it lies in the newest deal. No trick has been taken
  // yet, hence the "0/" before each bid.
  for (const auto& [seat, bid] : this->log.deals.back().bids)
    EXPECT_EQ(this->Text("Score" + std::to_string(seat) + "/Text"),
              "0/" + Shortest(static_cast<typename TypeParam::Number>(bid)))
        << "seat " << seat;
}

class ScoringCallBreak : public ScoreTableTest<CallBreakRules> {};

TEST_F(ScoringCallBreak, ADealScoresBidPlusATenthPerOvertrickThirteenFromEightAndMinusTheBidOnAMiss) {
  struct Case {
    float before;
    float bid;
    int tricks;
    float total;
    float points;  // what stays in the bid list afterwards
    bool made;
  };
  // Worked through: bid 3 with 5 tricks gives 3 + 2/10 = 3.2; bid 8 gives a flat 13 whether 8 or
  // 13 tricks are taken; bid 13 with 12 tricks takes 2.5 to -10.5. After a miss the bid list still
  // holds the bid as a positive number.
  const Case cases[] = {
      {0, 3, 5, 3.2f, 3.2f, true},
      {0, 3, 3, 3, 3, true},
      {0, 8, 8, 13, 13, true},
      {0, 8, 13, 13, 13, true},
      {10, 12, 12, 23, 13, true},
      {0, 4, 3, -4, 4, false},
      {2.5f, 13, 12, -10.5f, 13, false},
      {0, 1, 13, 2.2f, 2.2f, true},  // the human's bid of 1 with every trick
      {0, 7, 13, 7.6f, 7.6f, true},
      // Summed as (total + b) + (t - b) / 10 in 32-bit float: grouping otherwise,
      // or in double, gives a different float here.
      {0.1f, 1, 4, (0.1f + 1.0f) + 3.0f / 10.0f, 1.0f + 3.0f / 10.0f, true},
      {0.3f, 1, 5, (0.3f + 1.0f) + 4.0f / 10.0f, 1.0f + 4.0f / 10.0f, true},
  };
  OpenTable();
  auto& score = TheScore();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "before " << c.before << ", bid " << c.bid << ", tricks " << c.tricks);
    // The same case is run in each seat in turn, so a result that depended on the seat would show.
    for (int seat = 0; seat < 4; ++seat) {
      score.ResetEveryThing();
      score.playerTotalScores = {};
      score.playerTotalScores[static_cast<std::size_t>(seat)] = c.before;
      BidAndTake(seat, c.bid, c.tricks);
      score.OnAllRoundEnd();
      const auto s = static_cast<std::size_t>(seat);
      // Compared exactly, not within a tolerance: the grouping cases differ from other orders of
      // summing only by float rounding.
      EXPECT_EQ(score.playerTotalScores[s], c.total) << "seat " << seat;
      EXPECT_EQ(score.currentRoundBidCall[s], c.points) << "seat " << seat;
      EXPECT_EQ(score.currentRoundBidCallSuccess[s], c.made) << "seat " << seat;
      EXPECT_FALSE(score.IsGameOver) << "a Call Break game ends by its deals, not its totals";
    }
  }
  // The grouping cases above only test something if the groupings differ.
  EXPECT_NE((0.1f + 1.0f) + 3.0f / 10.0f, 0.1f + (1.0f + 3.0f / 10.0f));
  EXPECT_NE((0.1f + 1.0f) + 3.0f / 10.0f, static_cast<float>(0.1 + 1.0 + 0.3));
  EXPECT_NE((0.3f + 1.0f) + 4.0f / 10.0f, 0.3f + (1.0f + 4.0f / 10.0f));
  // The float 0.3f is widened instead of writing 0.3, so the starting value is the same and only
  // the precision of the sum differs.
  EXPECT_NE((0.3f + 1.0f) + 4.0f / 10.0f, static_cast<float>(static_cast<double>(0.3f) + 1.0 + 0.4));
}

TEST_F(ScoringCallBreak, TheFifthDealEndsTheGameWhenItIsDealtNotBefore) {
  OpenTable();
  StartFirstDeal();
  ASSERT_TRUE(PlayDeals(4));
  EXPECT_FALSE(TheScore().IsGameOver);
  ASSERT_TRUE(Tap(Path("Scoreboard/Body/NextHand")));
  // The wait's outcome is not looked at here; if the ad never opens, the asserted tap on its close
  // button fails.
  RunUntil([&] { return engine.ui.Find("Overlay/Interstitial") != nullptr; }, 5);  // the ad before the fifth deal
  ASSERT_TRUE(Tap("Overlay/Interstitial/Close"));
  RunUntil([&] { return Status() == "Round start in 1"; }, 5);
  EXPECT_FALSE(TheScore().IsGameOver) << "during the fifth count-down";
  RunUntil([&] { return log.deals.size() == 5; }, 5);
  // The flag is already up while the fifth deal is still to be played, so it means that no further
  // deal follows, not that play has stopped.
  EXPECT_TRUE(TheScore().IsGameOver) << "once the fifth deal is dealt";
  ASSERT_TRUE(PlayToGameEnd());
  ASSERT_EQ(log.deals.size(), 5u);
  // The index counts from zero, so d == 4 is the fifth deal, the only one whose first bid finds
  // the flag raised.
  for (std::size_t d = 0; d < 5; ++d) EXPECT_EQ(log.deals[d].gameOverAtFirstBid, d == 4) << "deal " << d + 1;
}

class ScoringCallBridge : public ScoreTableTest<CallBridgeRules> {};

TEST_F(ScoringCallBridge, ADealScoresTheExactBidThirteenAboveSevenAndTheTricksInTheFirstDeal) {
  struct Case {
    int dealsFinished;
    int before;
    int bid;
    int tricks;
    int total;
    int points;  // what stays in the bid list afterwards
    bool made;
  };
  // Worked through: 10 with bid 7 and 13 tricks gives 17, as overtricks add nothing; 5 with bid 13
  // made gives 18; 3 with bid 2 missed gives 1. With no deals finished, 5 tricks score 5 and the
  // bid list stays at 0.
  const Case cases[] = {
      {1, 0, 4, 6, 4, 4, true},  // overtricks count nothing
      {1, 0, 4, 4, 4, 4, true},
      {3, 10, 7, 13, 17, 7, true},
      {1, 0, 8, 9, 13, 13, true},
      {2, 5, 13, 13, 18, 13, true},
      {1, 0, 5, 4, -5, 5, false},
      {1, 3, 2, 0, 1, 2, false},
      // The first deal of a new game has no bids: every seat scores its tricks.
      {0, 0, 0, 5, 5, 0, true},
      {0, 0, 0, 0, 0, 0, true},
      {0, 0, 0, 13, 13, 0, true},
  };
  OpenTable();
  auto& score = TheScore();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "deals finished " << c.dealsFinished << ", before " << c.before << ", bid "
                                    << c.bid << ", tricks " << c.tricks);
    for (int seat = 0; seat < 4; ++seat) {
      score.ResetEveryThing();
      score.playerTotalScores = {};
      score.playerTotalScores[static_cast<std::size_t>(seat)] = c.before;
      // Must be set before scoring: a count of 0 marks the bidless first deal, where tricks count
      // instead of bids.
      TheBoard().AllCardPlayCount = c.dealsFinished;
      BidAndTake(seat, c.bid, c.tricks);
      // The log keeps growing over the cases, so the count before scoring is subtracted below. A
      // miss must add exactly one line, which also shows that the three seats with no bid and no
      // tricks are not counted as misses.
      const auto misses = engine.log.Count(engine::LogLevel::Debug, "Cant Achive Bid Call");
      score.OnAllRoundEnd();
      const auto s = static_cast<std::size_t>(seat);
      EXPECT_EQ(score.playerTotalScores[s], c.total) << "seat " << seat;
      EXPECT_EQ(score.currentRoundBidCall[s], c.points) << "seat " << seat;
      EXPECT_EQ(score.currentRoundBidCallSuccess[s], c.made) << "seat " << seat;
      EXPECT_EQ(engine.log.Count(engine::LogLevel::Debug, "Cant Achive Bid Call") - misses, c.made ? 0u : 1u)
          << "seat " << seat;
    }
  }
}

TEST_F(ScoringCallBridge, AGameEndsWithTheDealInWhichATotalReachesThirty) {
  struct Case {
    const char* what;
    std::array<int, 4> before;
    std::array<int, 4> bids;
    std::array<int, 4> tricks;
    bool over;
  };
  // The sums behind the names: 22 + 7 = 29, 23 + 7 = 30, 17 + 13 = 30 for a bid of 8, 34 - 4 = 30
  // and 29 - 3 = 26. The tricks in each case add up to 13, as in a real deal.
  const Case cases[] = {
      {"29 does not end it", {22, 0, 0, 0}, {7, 2, 2, 2}, {7, 2, 2, 2}, false},
      {"30 does", {23, 0, 0, 0}, {7, 2, 2, 2}, {7, 2, 2, 2}, true},
      {"a bot's 30 does", {0, 0, 0, 17}, {2, 2, 2, 8}, {1, 1, 2, 9}, true},
      {"two seats in one deal", {0, 26, 0, 27}, {2, 4, 2, 3}, {2, 4, 2, 5}, true},
      {"a miss can leave 30", {0, 34, 0, 0}, {2, 4, 2, 2}, {5, 3, 3, 2}, true},
      {"a miss from 29", {29, 0, 0, 0}, {3, 2, 2, 2}, {2, 5, 4, 2}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The table is opened anew for each case because the game-over flag outlives a reset, and a
    // true from one case would spoil a later one that expects false.
    OpenTable();
    // Any count above zero would do; it keeps the scorer from treating this as the bidless first
    // deal.
    TheBoard().AllCardPlayCount = 2;
    auto& score = TheScore();
    score.playerTotalScores = c.before;
    for (int seat = 0; seat < 4; ++seat)
      BidAndTake(seat, c.bids[static_cast<std::size_t>(seat)], c.tricks[static_cast<std::size_t>(seat)]);
    score.OnAllRoundEnd();
    EXPECT_EQ(score.IsGameOver, c.over);
  }
}

TEST_F(ScoringCallBridge, TheFirstDealOfANewGameHasNoBidsAndNeverScoresBelowZero) {
  OpenTable();
  StartFirstDeal();
  ASSERT_TRUE(PlayDeals(1));
  ASSERT_EQ(log.deals.size(), 1u);
  EXPECT_TRUE(log.deals[0].bids.empty());
  for (std::size_t seat = 0; seat < 4; ++seat) {
    // Totals start from zero, so after one deal the total, the row and the number of tricks must
    // all agree.
    EXPECT_EQ(TheScore().playerTotalScores[seat], log.deals[0].tricks[seat]) << "seat " << seat;
    EXPECT_EQ(RowText(0, "Score" + std::to_string(seat)), std::to_string(log.deals[0].tricks[seat]));
  }
}

// A whole game played through taps: every deal's row and the totals follow the
// rules from the bids made and the tricks taken, and the game lasts as long as
// its rules say.
TYPED_TEST(ScoringTest, AWholeGameScoresEveryDealByTheRules) {
  using Rules = TypeParam;
  using N = typename TestFixture::Number;
  this->OpenTable();
  this->StartFirstDeal();
  ASSERT_TRUE(this->PlayToGameEnd());
  const auto& deals = this->log.deals;
  ASSERT_FALSE(deals.empty());
  // A second set of books, kept from the log through ScoreByRules. It uses the game's own number
  // type, so the final comparison can be exact even for floats.
  std::array<N, 4> totals{};
  bool reached30 = false;
  for (std::size_t d = 0; d < deals.size(); ++d) {
    SCOPED_TRACE(::testing::Message() << "deal " << d + 1);
    ASSERT_TRUE(deals[d].scored);
    // Tested before this deal is added, so a total may reach 30 in the last deal but in none
    // before it.
    EXPECT_FALSE(reached30) << "the game went on after a total reached 30";
    const bool bidless = Rules::kFirstDealWithoutBids && d == 0;
    EXPECT_EQ(deals[d].bids.size(), bidless ? 0u : 4u);
    int tricks = 0;
    for (int seat = 0; seat < 4; ++seat) {
      const auto s = static_cast<std::size_t>(seat);
      // In a bidless deal no seat has a bid, and 0 stands in for it.
      const N bid = static_cast<N>(deals[d].BidOf(seat).value_or(0));
      // The zero-based index doubles as the number of deals finished before this one, so d = 0
      // selects the first-deal rule.
      const auto r = ScoreByRules(Rules{}, totals[s], bid, deals[d].tricks[s], static_cast<int>(d));
      totals[s] = r.total;
      tricks += deals[d].tricks[s];
      EXPECT_EQ(this->RowText(d, "Score" + std::to_string(seat)), Shortest(r.row)) << "seat " << seat;
      if (Rules::kGameEndingTotal > 0 && r.total >= Rules::kGameEndingTotal) reached30 = true;
    }
    EXPECT_EQ(tricks, 13);
    // The third deal reads "3/5" where the number of deals is fixed and plain "3" where it is not.
    EXPECT_EQ(this->RowText(d, "Round"),
              std::to_string(d + 1) + (Rules::kDealsPerGame > 0 ? "/5" : ""));
  }
  EXPECT_EQ(this->TheScore().playerTotalScores, totals);
  for (int seat = 0; seat < 4; ++seat)
    EXPECT_EQ(this->Text("Scoreboard/Body/Total" + std::to_string(seat)),
              TotalText(totals[static_cast<std::size_t>(seat)]));
  // Each game is held to its own ending: a fixed five deals, or a total that reached 30.
  if constexpr (Rules::kDealsPerGame > 0) EXPECT_EQ(deals.size(), 5u);
  else EXPECT_TRUE(reached30);
  // One row per deal, so a missing or left-over row is caught too.
  EXPECT_EQ(this->Rows().ChildCount(), deals.size());
}

}  // namespace
}  // namespace table::testing
