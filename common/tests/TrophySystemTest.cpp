// Trophies and the league they place the player in.

#include "common/TrophySystem.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/testing/EngineTest.h"

namespace Common {
namespace {

class TrophySystemTest : public engine::testing::EngineTest {
 protected:
  // Adds the service on first use, not in a constructor, so a test can fill the store before the
  // service reads its count from it.
  TrophySystem& Trophies() {
    if (!TrophySystem::instance) engine.services.Add<TrophySystem>();
    return *TrophySystem::instance;
  }
  // The league of a count, as the scan gives it.
  int LeagueOf(int trophies) {
    auto& t = Trophies();
    // Taking away the whole current count leaves exactly 0, so the add below lands on the wanted
    // count, even at either limit of int.
    t.DeductTrophy(t.GetCurrentTrophy());
    t.AddTrophy(trophies, true);
    return t.GetCurrentLeagueNo();
  }
};

TEST_F(TrophySystemTest, LeaguesAreTheConfiguredTable) {
  struct Row {
    int begins;
    const char* name;
    const char* shown;
    int gift;
  };
  const Row rows[] = {{0, "BronzeOne", "Bronze 1", 500},        {50, "BronzeTwo", "Bronze 2", 2000},
                      {100, "BronzeThree", "Bronze 3", 2500},   {150, "SilverOne", "Silver 1", 4000},
                      {250, "SilverTwo", "Silver 2", 5000},     {350, "SilverThree", "Silver 3", 6000},
                      {500, "GoldOne", "Gold 1", 7000},         {650, "GoldTwo", "Gold 2", 10000},
                      {800, "GoldThree", "Gold 3", 12000},      {1000, "MasterOne", "Master 1", 14000},
                      {2000, "MasterTwo", "Master 2", 16000},   {5000, "MasterThree", "Master 3", 20000},
                      {10000, "Legendary", "Legendary", 50000}};
  auto& t = Trophies();
  // The loop indexes all three lists with the same league number, so a wrong size has to end the
  // test first.
  ASSERT_EQ(t.playerLeagueUpperBound.size(), 13u);
  ASSERT_EQ(t.playerLeagueNameForUi.size(), 13u);
  ASSERT_EQ(t.playerDailyGift.size(), 13u);
  for (std::size_t no = 0; no < 13; ++no) {
    SCOPED_TRACE(no);
    // Despite its name, the list holds the count at which each league begins: entry 1 is 50, and
    // 49 trophies are still league 0.
    EXPECT_EQ(t.playerLeagueUpperBound[no], rows[no].begins);
    EXPECT_EQ(t.playerLeagueNameForUi[no], rows[no].shown);
    EXPECT_EQ(t.playerDailyGift[no], rows[no].gift);
    // This also moves the shared service to the row's count, which the name check below relies on;
    // swapping the two would compare the previous row's league.
    EXPECT_EQ(LeagueOf(rows[no].begins), static_cast<int>(no));
    EXPECT_EQ(t.GetCurrentLeagueName(), rows[no].name);
  }
}

TEST_F(TrophySystemTest, LeagueBoundsBelongToTheLeagueTheyStart) {
  struct Case {
    int trophies;
    int league;
  };
  // Values on both sides of a bound: 149 is still league 2, which begins at 100, and 150 is
  // already league 3. Counts below 0 fall in the first league, and anything from 10000 up in the
  // last.
  const Case cases[] = {{std::numeric_limits<int>::min(), 0},
                        {-10, 0},
                        {0, 0},
                        {49, 0},
                        {50, 1},
                        {149, 2},
                        {150, 3},
                        {999, 8},
                        {9999, 11},
                        {10000, 12},
                        {25000, 12},
                        {std::numeric_limits<int>::max(), 12}};
  for (const auto& c : cases) EXPECT_EQ(LeagueOf(c.trophies), c.league) << c.trophies;
}

TEST_F(TrophySystemTest, FirstRunStoresZeroAndLaterRunsReadTheCount) {
  auto& t = Trophies();
  EXPECT_EQ(t.GetCurrentTrophy(), 0);
  EXPECT_EQ(engine.Store().GetInt("TrophyKey"), 0);
  EXPECT_EQ(t.GetCurrentLeagueName(), "BronzeOne");
  // Changing the store does not touch the running service; the new count takes effect with the
  // load below. 640 lies between 500 and 650, hence league 6.
  engine.Store().SetInt("TrophyKey", 640);
  t.LoadTrophyAtStart();
  EXPECT_EQ(t.GetCurrentTrophy(), 640);
  EXPECT_EQ(t.GetCurrentLeagueNo(), 6);
}

TEST_F(TrophySystemTest, LosingBelowZeroIsStoredAndStaysInTheFirstLeague) {
  auto& t = Trophies();
  t.AddTrophy(20, false);  // isWin changes nothing
  // 20 - 30 gives -10, which is kept and stored as it is, not raised to 0.
  t.DeductTrophy(30);
  EXPECT_EQ(t.GetCurrentTrophy(), -10);
  EXPECT_EQ(engine.Store().GetInt("TrophyKey"), -10);
  EXPECT_EQ(t.GetCurrentLeagueNo(), 0);
}

TEST_F(TrophySystemTest, CrossingAStartingCountChangesLeagueGiftAndStatistic) {
  auto& t = Trophies();
  // 140 lies in the league from 100 to 149. Adding 20 gives 160, past the bound at 150, and losing
  // 11 gives 149, one short of it, so the league drops back at once.
  t.AddTrophy(140, true);
  EXPECT_EQ(t.GetCurrentLeagueNo(), 2);
  t.AddTrophy(20, true);
  EXPECT_EQ(t.GetCurrentLeagueNo(), 3);
  // The league number is the index into the gift list, so the gift changes with the league.
  EXPECT_EQ(t.playerDailyGift[static_cast<std::size_t>(t.GetCurrentLeagueNo())], 4000);
  EXPECT_EQ(t.GetCurrentLeagueName(), "SilverOne");
  t.DeductTrophy(11);
  EXPECT_EQ(t.GetCurrentLeagueName(), "BronzeThree");
}

TEST_F(TrophySystemTest, AnUnreadableStoredCountStartsAgainAtZero) {
  // Has to come before the first Trophies() call, because the count is read when the service is
  // added.
  engine.Store().SetString("TrophyKey", "many");
  auto& t = Trophies();
  EXPECT_EQ(t.GetCurrentTrophy(), 0);
  // The unreadable text is replaced in the store too, so a later load finds a number.
  EXPECT_EQ(engine.Store().GetInt("TrophyKey"), 0);
  EXPECT_TRUE(engine.log.Mentions("TrophyKey does not hold a number"));
}

TEST_F(TrophySystemTest, ASecondCopyLeavesTheFirstInstance) {
  auto& first = Trophies();
  // The second copy asks for its own removal, which takes effect only at the flush below; the size
  // is 1 only after that.
  engine.services.Add<TrophySystem>();
  engine.FlushDestroyed();
  EXPECT_EQ(TrophySystem::instance.get(), &first);
  EXPECT_EQ(engine.services.Size(), 1u);
}

}  // namespace
}  // namespace Common
