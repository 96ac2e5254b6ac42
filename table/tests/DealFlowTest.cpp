// A whole deal of each game through the real scene: the count-down, the deal
// and its animation, the bid turns, thirteen tricks and the scoreboard.

#include <gtest/gtest.h>

#include "table/tests/TableFixture.h"

namespace table::testing {
namespace {

template <class Rules>
class DealFlowTest : public TableTest<Rules> {};
using Games = ::testing::Types<CallBreakRules, CallBridgeRules>;
TYPED_TEST_SUITE(DealFlowTest, Games);

TYPED_TEST(DealFlowTest, ADealRunsFromTheCountDownToTheScoreboard) {
  this->OpenTable();
  this->StartFirstDeal();
  AutoplayerT<TypeParam> player(this->engine, 7);
  std::vector<std::string> statuses;
  const auto watch = [&] {
    const std::string s = this->Status();
    if (!s.empty() && (statuses.empty() || statuses.back() != s)) statuses.push_back(s);
    return false;
  };
  for (int step = 0; step < 200 && this->TheBoard().AllCardPlayCount == 0; ++step) {
    this->loop.RunUntil([&] { watch(); return player.CanAct() || this->TheBoard().AllCardPlayCount > 0; }, 60);
    if (this->TheBoard().AllCardPlayCount > 0) break;
    player.Act();
  }
  EXPECT_EQ(this->TheBoard().AllCardPlayCount, 1);
  EXPECT_EQ(this->TheBoard().RowCount(), 1u);
  EXPECT_EQ(this->TheGame().dealerIndex, 1);
  ASSERT_GE(statuses.size(), 3u);
  EXPECT_EQ(statuses[0], "Round start in 3");
  EXPECT_EQ(statuses[1], "Round start in 2");
  EXPECT_EQ(statuses[2], "Round start in 1");
  for (const auto& s : statuses) std::printf("  %s\n", s.c_str());
}

// The autoplayer waits on the table's cues instead of looking after every
// event: a moment at which seat 0 can act but was not cued would stall a run.
TYPED_TEST(DealFlowTest, EveryMomentSeatZeroCanActWasCued) {
  for (const auto mode : {engine::ClockMode::FixedStep, engine::ClockMode::Fast}) {
    SCOPED_TRACE(mode == engine::ClockMode::Fast ? "fast clock" : "fixed step");
    this->loop.SetMode(mode);
    this->OpenTable();
    AutoplayerT<TypeParam> player(this->engine, 11);
    player.resumeSavedGames = false;  // the second pass finds the first one's game saved
    int uncued = 0, taps = 0;
    const int deals = this->TheBoard().AllCardPlayCount + 2;
    for (int step = 0; step < 400 && this->TheBoard().AllCardPlayCount < deals; ++step) {
      const bool waited = this->loop.RunUntil(
          [&] {
            const bool cued = player.Cued();
            if (player.CanAct() && !cued) ++uncued;
            return cued || this->TheBoard().AllCardPlayCount >= deals;
          },
          120);
      ASSERT_TRUE(waited) << "the table stalled after " << taps << " taps";
      if (this->TheBoard().AllCardPlayCount >= deals) break;
      ASSERT_TRUE(player.Act());
      ++taps;
    }
    EXPECT_EQ(this->TheBoard().AllCardPlayCount, deals);
    EXPECT_EQ(uncued, 0);
    // Two deals hold at least 26 card taps, each waited for through a cue.
    EXPECT_GT(taps, 2 * 13);
  }
}

}  // namespace
}  // namespace table::testing
