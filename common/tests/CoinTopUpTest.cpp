// The free top-up of a player whose coins pay for no open table: how much it
// gives, how long the wait is (across a restart, a clock set back, a damaged
// stored time), and that one is taken at most once per interval.

#include "common/CoinTopUp.h"

#include <gtest/gtest.h>

#include <memory>

#include "common/CoinSystem.h"
#include "common/GameProfileSystem.h"
#include "common/TrophySystem.h"
#include "engine/FixedLocalClock.h"
#include "engine/testing/EngineTest.h"

namespace Common {
namespace {

constexpr std::int64_t kNoon = 1780000000;

class CoinTopUpTest : public engine::testing::EngineTest {
 protected:
  CoinTopUpTest() {
    auto fixed = std::make_unique<engine::FixedLocalClock>(engine::FromEpochSeconds(kNoon, 3600));
    clock = fixed.get();
    engine.SetLocalClock(std::move(fixed));
    engine.services.Add<CoinSystem>();
    engine.services.Add<TrophySystem>();
    engine.services.Add<GameProfileSystem>();
  }
  // The balance set to exactly this.
  void Balance(int coins) { CoinSystem::instance->DeductCoin(CoinSystem::instance->GetCurrentBalance() - coins); }
  int Balance() const { return CoinSystem::instance->GetCurrentBalance(); }
  int Cheapest() const { return GameProfileSystem::instance->allGameProfile[0].GameCost; }

  engine::FixedLocalClock* clock = nullptr;
};

TEST_F(CoinTopUpTest, ItGivesWhatTheBalanceLacksOfTheCheapestOpenTable) {
  struct Case {
    int balance;
    int trophies;
    int amount;
  };
  // Below zero trophies only the first table is open; the first table is also the cheapest.
  for (const Case& c : {Case{0, 0, Cheapest()}, Case{Cheapest() - 1, -5, 1}, Case{Cheapest(), -5, 0},
                        Case{10000, 0, 0}, Case{-30, 0, Cheapest() + 30}}) {
    Balance(c.balance);
    TrophySystem::instance->DeductTrophy(TrophySystem::instance->GetCurrentTrophy() - c.trophies);
    EXPECT_EQ(CoinTopUp(engine).Amount(), c.amount) << c.balance << " coins, " << c.trophies << " trophies";
  }
}

TEST_F(CoinTopUpTest, OneTopUpPerIntervalAndTheWaitOutlastsARestart) {
  Balance(20);
  CoinTopUp topUp(engine);
  EXPECT_TRUE(topUp.Ready()) << "the first one is there at once";
  ASSERT_TRUE(topUp.Take());
  EXPECT_EQ(Balance(), Cheapest());
  EXPECT_FALSE(topUp.Take()) << "the balance pays for a table now";

  Balance(0);
  EXPECT_EQ(topUp.Amount(), Cheapest());
  EXPECT_EQ(topUp.SecondsUntilNext(), CoinTopUp::kIntervalSeconds);
  EXPECT_FALSE(topUp.Take());
  EXPECT_EQ(Balance(), 0);

  clock->Advance(CoinTopUp::kIntervalSeconds - 1);
  EXPECT_EQ(CoinTopUp(engine).SecondsUntilNext(), 1) << "read back from the store";
  clock->Advance(1);
  EXPECT_TRUE(topUp.Take());
  EXPECT_EQ(Balance(), Cheapest());
}

TEST_F(CoinTopUpTest, AClockSetBackOrADamagedTimeNeverLocksThePlayerOutForLonger) {
  Balance(0);
  ASSERT_TRUE(CoinTopUp(engine).Take());
  Balance(0);
  clock->Advance(-10 * CoinTopUp::kIntervalSeconds);
  EXPECT_EQ(CoinTopUp(engine).SecondsUntilNext(), CoinTopUp::kIntervalSeconds);

  engine.Store().SetString(CoinTopUp::LastTopUpKey, "noon");
  EXPECT_EQ(CoinTopUp(engine).SecondsUntilNext(), 0);
  EXPECT_TRUE(CoinTopUp(engine).Take());
  EXPECT_EQ(engine.Store().GetString(CoinTopUp::LastTopUpKey).value_or(""),
            std::to_string(kNoon - 10 * CoinTopUp::kIntervalSeconds));
}

TEST(CoinTopUpWaitTest, TheWaitReadsHoursMinutesAndSeconds) {
  EXPECT_EQ(CoinTopUp::WaitText(4 * 3600), "4:00:00");
  EXPECT_EQ(CoinTopUp::WaitText(3600 + 61), "1:01:01");
  EXPECT_EQ(CoinTopUp::WaitText(59), "0:00:59");
  EXPECT_EQ(CoinTopUp::WaitText(-3), "0:00:00");
}

}  // namespace
}  // namespace Common
