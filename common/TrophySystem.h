#pragma once
// The player's trophy count and the thirteen leagues it places the player in.
// The league is never stored: it follows from the count on every request.

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Instance.h"

namespace Common {

class TrophySystem : public engine::Component, public engine::ServiceInstance<TrophySystem> {
 public:
  // A service with the built-in league tables.
  explicit TrophySystem(engine::Engine& engine);

  // Claims the instance, then loads the count.
  void Awake() override;
  // Reads the count again, as on a first start.
  void ReloadFromStore() override;

  // Reads the stored count, or stores 0 on a first run (or over an unreadable value).
  void LoadTrophyAtStart();
  // Adds trophies and stores the count; isWin changes nothing.
  void AddTrophy(int trophyAmount, bool isWin);
  // Takes trophies away (the count may go below zero) and stores the count.
  void DeductTrophy(int trophyAmount);
  // The trophy count.
  int GetCurrentTrophy() const { return currentTrophy; }
  // The last league whose starting count the player has reached; 0 below the first.
  int GetCurrentLeagueNo() const;
  // Internal name of the current league, also the leaderboard statistic's name.
  std::string GetCurrentLeagueName() const;

  // Trophy count from which each league begins.
  std::vector<int> playerLeagueUpperBound;
  // League names shown to the player.
  std::vector<std::string> playerLeagueNameForUi;
  // Coins of the daily bonus in each league.
  std::vector<int> playerDailyGift;

 private:
  // Stores the count under TrophyKey.
  void Save();

  // Key of the stored trophy count.
  const std::string TrophyKey = "TrophyKey";
  // The trophy count; may be negative.
  int currentTrophy = 0;
  // Internal league names, used as statistic names.
  std::vector<std::string> playerLeagueName;
};

}  // namespace Common
