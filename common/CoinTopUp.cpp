/*
 * Works out how many free coins the player is due and credits them once the wait is over. Amount
 * compares the balance with the cheapest open table, and SecondsUntilNext compares the clock with
 * the stored time. Take checks both itself, so it needs no earlier call to Ready.
 */
#include "common/CoinTopUp.h"

#include <algorithm>
#include <cstdint>

#include "common/CoinSystem.h"
#include "common/GameProfileSystem.h"
#include "common/TrophySystem.h"
#include "engine/Engine.h"

namespace Common {

int CoinTopUp::Amount() const {
  const auto* coins = CoinSystem::instance.get();
  const auto* tables = GameProfileSystem::instance.get();
  const auto* trophies = TrophySystem::instance.get();
  if (!coins || !tables || !trophies) return 0;
  const int cheapest = tables->CheapestOpenCost(trophies->GetCurrentTrophy());
  // Widened first, as a balance far below zero would overflow int: cost 500 with balance -200
  // lacks 700.
  const std::int64_t missing = static_cast<std::int64_t>(cheapest) - coins->GetCurrentBalance();
  return missing > 0 ? static_cast<int>(std::min<std::int64_t>(missing, INT32_MAX)) : 0;
}

bool CoinTopUp::LastTopUp(std::int64_t& at) const {
  const auto time = engine_.Store().GetInt64Text(LastTopUpKey, 0, INT64_MAX);
  if (time) at = *time;
  return time.has_value();
}

std::int64_t CoinTopUp::SecondsUntilNext() const {
  std::int64_t last = 0;
  if (!LastTopUp(last)) return 0;
  const std::int64_t now = engine_.LocalTime().Now().epochSeconds;
  // A time ahead of the clock (the clock was set back) waits one interval from now at most.
  const std::int64_t since = now >= last ? now - last : 0;
  // After 1000 of the 14400 seconds, 13400 remain.
  return since >= kIntervalSeconds ? 0 : kIntervalSeconds - since;
}

bool CoinTopUp::Take() {
  const int amount = Amount();
  if (amount <= 0 || SecondsUntilNext() > 0) return false;
  // One batch, so the coins are never stored without the time that starts the next wait.
  auto batch = engine_.Store().BeginTransaction();
  engine_.Store().SetString(LastTopUpKey, std::to_string(engine_.LocalTime().Now().epochSeconds));
  CoinSystem::instance->AddCoin(amount, false);
  batch.Commit();
  engine_.log.Info("free coins: " + std::to_string(amount) + " added");
  return true;
}

std::string CoinTopUp::WaitText(std::int64_t seconds) {
  seconds = std::max<std::int64_t>(0, seconds);
  const auto two = [](std::int64_t n) { return (n < 10 ? "0" : "") + std::to_string(n); };
  // 14347 seconds give 3:59:07; hours are neither padded nor wrapped.
  return std::to_string(seconds / 3600) + ":" + two(seconds / 60 % 60) + ":" + two(seconds % 60);
}

}  // namespace Common
