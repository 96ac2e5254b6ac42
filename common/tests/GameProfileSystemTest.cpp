// The table list and the table being played.

#include "common/GameProfileSystem.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "common/TableProfiles.h"
#include "engine/testing/EngineTest.h"

namespace Common {
namespace {

// Checks the list of tables and the choice of the current one. A test adds the service to the
// fixture's engine, with its default list or one of its own, chooses a table by id and reads the
// outcome through the returned pointer or through allGameProfile. Both lead to the same records,
// so a change made through the pointer shows in the list. Unknown and doubled ids are also looked
// up in the engine's log.
class GameProfileSystemTest : public engine::testing::EngineTest {
 protected:
  GameProfileSystem& System() { return engine.services.Add<GameProfileSystem>(); }
};

TEST(TableProfilesTest, TablesRiseInCostAndLevelWithTheirOwnThemeAndPictures) {
  const auto tables = TableProfiles();
  // An assertion rather than an expectation: a short list ends the test before tables[0] is read.
  ASSERT_GE(tables.size(), 6u);
  EXPECT_LE(tables[0].GameCost, 100);
  EXPECT_EQ(tables[0].UnLockAt, 0);
  std::set<GameProfileType> themes;
  for (std::size_t i = 0; i < tables.size(); ++i) {
    const GameProfile& t = tables[i];
    SCOPED_TRACE(t.background);
    EXPECT_EQ(t.id, static_cast<int>(i));
    EXPECT_NE(t.MyGameProfileType, GameProfileType::Default);
    EXPECT_TRUE(themes.insert(t.MyGameProfileType).second);
    if (i > 0) {
      EXPECT_GT(t.GameCost, tables[i - 1].GameCost);
      EXPECT_GT(t.UnLockAt, tables[i - 1].UnLockAt);
    }
    EXPECT_EQ(t.background.rfind("table/", 0), 0u);
    // Cutting the 5 characters of "icon/" and the 6 of "table/" leaves the picture's own name,
    // which must match.
    EXPECT_EQ(t.iconSprite.substr(5), t.background.substr(6));  // "icon/X" beside "table/X"
    EXPECT_GT(t.CallBreakWinningTrophyAmount, 0);
    EXPECT_GT(t.CallBreakLosingTrophyAmount, 0);
    EXPECT_GT(t.CallBridgeWinningTrophyAmount, 0);
    EXPECT_GT(t.CallBridgeLosingTrophyAmount, 0);
  }
}

TEST_F(GameProfileSystemTest, NoTableIsCurrentUntilOneIsChosen) {
  auto& system = System();
  EXPECT_EQ(system.GetCurrentGameProfile(), nullptr);
  EXPECT_FALSE(system.firstLoadDone);
  system.SetCurrentGameProfile(2);
  ASSERT_NE(system.GetCurrentGameProfile(), nullptr);
  EXPECT_EQ(system.GetCurrentGameProfile(), &system.allGameProfile[2]);
}

TEST_F(GameProfileSystemTest, AnUnknownIdKeepsThePreviousTable) {
  auto& system = System();
  system.SetCurrentGameProfile(1);
  for (const int id : {-1, 999}) {
    system.SetCurrentGameProfile(id);
    EXPECT_EQ(system.GetCurrentGameProfile()->id, 1);
  }
  EXPECT_TRUE(engine.log.Mentions("No table profile has id 999"));
}

TEST_F(GameProfileSystemTest, TheEarlierOfTwoProfilesWithOneIdIsChosen) {
  // Positions 0, 1 and 2 hold ids 0, 1 and 1, so the cost tells which record was chosen: 100 for
  // position 1, 900 for position 2.
  std::vector<GameProfile> tables(3);
  tables[0].id = 0;
  tables[1].id = 1;
  tables[1].GameCost = 100;
  tables[2].id = 1;
  tables[2].GameCost = 900;
  auto& system = engine.services.Add<GameProfileSystem>(tables);
  system.SetCurrentGameProfile(1);
  EXPECT_EQ(system.GetCurrentGameProfile()->GameCost, 100);
  EXPECT_TRUE(engine.log.Mentions("position 2 has id 1"));
}

TEST_F(GameProfileSystemTest, TheChosenGameIsWrittenIntoTheSharedRecord) {
  auto& system = System();
  system.SetCurrentGameProfile(0);
  // Set to false first, so that the true read at the end can only come from the later write,
  // whatever the default is.
  system.GetCurrentGameProfile()->isCallBreak = false;
  system.SetCurrentGameProfile(0);
  system.GetCurrentGameProfile()->isCallBreak = true;
  EXPECT_TRUE(system.allGameProfile[0].isCallBreak);
}

TEST_F(GameProfileSystemTest, TheFirstTableIsOpenAtAnyTrophyCountAndTheOthersFromTheirUnlockCount) {
  auto& system = System();
  struct Case {
    std::size_t table;
    int trophies;
    bool locked;
  };
  const int dubai = system.allGameProfile[1].UnLockAt;
  // Reaching the unlock count opens a table, one trophy less does not. Table 0 is open even at -5,
  // below its unlock count of 0, so the comparison does not apply to it.
  for (const Case& c : {Case{0, -5, false}, Case{0, INT32_MIN, false}, Case{1, dubai - 1, true}, Case{1, dubai, false},
                        Case{1, -5, true}, Case{99, -5, false}}) {
    EXPECT_EQ(system.IsLocked(c.table, c.trophies), c.locked) << "table " << c.table << " at " << c.trophies;
  }
  EXPECT_EQ(system.CheapestOpenCost(-5), system.allGameProfile[0].GameCost);
}

}  // namespace
}  // namespace Common
