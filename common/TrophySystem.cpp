/*
 * Keeps the trophy count in memory and writes it to the store after each change, so the two agree.
 * Awake must run before the count is used, as it loads the stored value. The league is found by
 * comparing the count with the starting bounds.
 */
#include "common/TrophySystem.h"

#include "common/SaturatingAdd.h"

namespace Common {

// The four lists run in parallel: index i is the same league in each, so they must keep the same
// length and order, with the bounds ascending.
TrophySystem::TrophySystem(engine::Engine& engine)
    : engine::Component(engine),
      playerLeagueUpperBound{0, 50, 100, 150, 250, 350, 500, 650, 800, 1000, 2000, 5000, 10000},
      playerLeagueNameForUi{"Bronze 1", "Bronze 2", "Bronze 3", "Silver 1", "Silver 2", "Silver 3", "Gold 1",
                            "Gold 2",   "Gold 3",   "Master 1", "Master 2", "Master 3", "Legendary"},
      playerDailyGift{500, 2000, 2500, 4000, 5000, 6000, 7000, 10000, 12000, 14000, 16000, 20000, 50000},
      playerLeagueName{"BronzeOne", "BronzeTwo", "BronzeThree", "SilverOne",   "SilverTwo",
                       "SilverThree", "GoldOne", "GoldTwo",     "GoldThree",   "MasterOne",
                       "MasterTwo",   "MasterThree", "Legendary"} {}

void TrophySystem::Awake() {
  ClaimInstance(this);
  LoadTrophyAtStart();
}

void TrophySystem::ReloadFromStore() {
  // Cleared first, because with no stored key the load saves the count in memory, which would
  // carry the old one over.
  currentTrophy = 0;
  LoadTrophyAtStart();
}

void TrophySystem::LoadTrophyAtStart() {
  auto& store = engine_.Store();
  if (!store.HasKey(TrophyKey)) {
    Save();
    return;
  }
  if (const auto stored = store.GetInt(TrophyKey, engine::kAnyInt)) {
    currentTrophy = *stored;
    return;
  }
  engine_.log.Error("TrophyKey does not hold a number; the trophy count starts again at 0");
  currentTrophy = 0;
  Save();
}

void TrophySystem::AddTrophy(int trophyAmount, bool /*isWin*/) {
  currentTrophy = SaturatingAdd(currentTrophy, trophyAmount);
  Save();
}

void TrophySystem::DeductTrophy(int trophyAmount) {
  // Widened before the negation, since the lowest int has no positive counterpart.
  currentTrophy = SaturatingAdd(currentTrophy, -static_cast<std::int64_t>(trophyAmount));
  Save();
}

int TrophySystem::GetCurrentLeagueNo() const {
  int result = 0;
  for (std::size_t i = 0; i < playerLeagueUpperBound.size(); ++i) {
    // Stops at the first bound not reached: 120 trophies pass 0, 50 and 100 but not 150, giving
    // league 2.
    if (currentTrophy < playerLeagueUpperBound[i]) break;
    result = static_cast<int>(i);
  }
  return result;
}

std::string TrophySystem::GetCurrentLeagueName() const {
  const auto no = static_cast<std::size_t>(GetCurrentLeagueNo());
  // The lists are public settings; a shortened name list must not be read past its end.
  if (no >= playerLeagueName.size()) return playerLeagueName.empty() ? std::string() : playerLeagueName.back();
  return playerLeagueName[no];
}

void TrophySystem::Save() { engine_.Store().SetInt(TrophyKey, currentTrophy); }

}  // namespace Common
