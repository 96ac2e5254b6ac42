// The entry panel of both tables: the title chosen by the profile's game flag,
// the two prizes of the table's cost, and the first deal, which starts once
// the panel has slid away and only once however often its button is pressed.

#include <gtest/gtest.h>

#include "table/tests/ScoreTableTest.h"

namespace table::testing {
namespace {

template <class Rules>
class EntryPanelTest : public ScoreTableTest<Rules> {
 protected:
  float BodyY() const { return this->NodeAt("EntryPanel/Body")->AnchoredPosition().y; }
  bool DimOn() const { return this->NodeAt("EntryPanel/Background/Dim")->ActiveInHierarchy(); }
};
using Games = ::testing::Types<CallBreakRules, CallBridgeRules>;
TYPED_TEST_SUITE(EntryPanelTest, Games);

TYPED_TEST(EntryPanelTest, TheTitleFollowsTheProfilesGameFlag) {
  for (const bool isCallBreak : {true, false}) {
    SCOPED_TRACE(::testing::Message() << "isCallBreak " << isCallBreak);
    this->OpenTableAs(0, isCallBreak);
    EXPECT_EQ(this->Shown("EntryPanel/Body/Content/CallBreakTitle"), isCallBreak);
    EXPECT_EQ(this->Shown("EntryPanel/Body/Content/CallBridgeTitle"), !isCallBreak);
  }
}

TYPED_TEST(EntryPanelTest, ThePrizesAreThreeTimesTheCostAndTheCost) {
  struct Case {
    int profile;
    const char* first;
    const char* second;
  };
  // Costs of the tables: 100, 500 and 50000.
  const Case cases[] = {{0, "300", "100"}, {1, "1500", "500"}, {7, "150000", "50000"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "profile " << c.profile);
    this->OpenTable(c.profile);
    EXPECT_EQ(this->Text("EntryPanel/Body/Content/FirstPrize"), c.first);
    EXPECT_EQ(this->Text("EntryPanel/Body/Content/SecondPrize"), c.second);
  }
}

TYPED_TEST(EntryPanelTest, TheFirstDealStartsWhenThePanelHasSlidAway) {
  this->OpenTable();
  this->Advance(1);  // the circle uncovers the table
  EXPECT_TRUE(this->DimOn());
  EXPECT_EQ(this->BodyY(), 0);
  const int shuffles = this->TheManager().numberOfShuffleCount;
  this->audio->Clear();
  ASSERT_TRUE(this->Tap(this->Path("EntryPanel/Body/Content/Start")));
  EXPECT_EQ(this->audio->ClipsPlayed(), (std::vector<std::string>{"Click"}));

  this->Advance(0.55);
  EXPECT_FALSE(this->DimOn()) << "the overlay has faded out in 0.5 s";
  EXPECT_GT(this->BodyY(), 0);
  EXPECT_LT(this->BodyY(), 1500);
  EXPECT_EQ(this->Status(), "") << "no count-down while the panel moves";
  EXPECT_EQ(this->TheManager().numberOfShuffleCount, shuffles);

  this->Advance(0.1);
  EXPECT_EQ(this->BodyY(), 1500);
  EXPECT_EQ(this->Status(), "Round start in 3");
  EXPECT_TRUE(this->log.deals.empty());
  this->Advance(3);
  EXPECT_EQ(this->log.deals.size(), 1u);
}

TYPED_TEST(EntryPanelTest, OnePressStartsOneDeal) {
  this->OpenTable();
  this->Advance(1);
  ASSERT_TRUE(this->Tap(this->Path("EntryPanel/Body/Content/Start")));
  for (int i = 0; i < 3; ++i) {
    this->Advance(0.1);
    this->Tap(this->Path("EntryPanel/Body/Content/Start"));  // may miss the moving button; must do nothing
  }
  this->Advance(10);
  EXPECT_EQ(this->log.deals.size(), 1u);
  EXPECT_EQ(this->TheManager().numberOfShuffleCount, 1);
  EXPECT_EQ(this->engine.log.Count(engine::LogLevel::Error, "A deal is already under way; not starting another"), 0u)
      << "the panel asked for a second deal";
}

}  // namespace
}  // namespace table::testing
