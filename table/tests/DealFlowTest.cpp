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

}  // namespace
}  // namespace table::testing
