/*
 * Holds the table list and answers which table is current, which are locked and what the cheapest
 * open one costs. Selection searches by id, while the lock test goes by position, so both mean the
 * same table only while ids equal positions. CheckProfiles logs a mismatch but changes nothing.
 */
#include "common/GameProfileSystem.h"

#include <string>
#include <utility>

#include "common/TableProfiles.h"

namespace Common {

GameProfileSystem::GameProfileSystem(engine::Engine& engine) : GameProfileSystem(engine, TableProfiles()) {}

GameProfileSystem::GameProfileSystem(engine::Engine& engine, std::vector<GameProfile> profiles)
    : engine::Component(engine), allGameProfile(std::move(profiles)) {}

void GameProfileSystem::Awake() {
  if (ClaimInstance(this)) CheckProfiles();
}

void GameProfileSystem::CheckProfiles() {
  if (allGameProfile.empty()) engine_.log.Error("No table profiles are configured");
  for (std::size_t i = 0; i < allGameProfile.size(); ++i) {
    if (allGameProfile[i].id != static_cast<int>(i))
      engine_.log.Error("Table profile at position " + std::to_string(i) + " has id " +
                        std::to_string(allGameProfile[i].id));
  }
}

void GameProfileSystem::SetCurrentGameProfile(int gameId) {
  for (std::size_t i = 0; i < allGameProfile.size(); ++i) {
    if (allGameProfile[i].id == gameId) {
      currentGameProfile = i;
      return;
    }
  }
  engine_.log.Error("No table profile has id " + std::to_string(gameId));
}

GameProfile* GameProfileSystem::GetCurrentGameProfile() {
  // Checked on each call, since the public list may have shrunk since the choice.
  if (!currentGameProfile || *currentGameProfile >= allGameProfile.size()) return nullptr;
  return &allGameProfile[*currentGameProfile];
}

bool GameProfileSystem::IsLocked(std::size_t position, int trophies) const {
  // A position past the end also counts as unlocked, so callers keep within the list.
  if (position == 0 || position >= allGameProfile.size()) return false;
  return trophies < allGameProfile[position].UnLockAt;
}

int GameProfileSystem::CheapestOpenCost(int trophies) const {
  int cheapest = 0;
  bool found = false;
  for (std::size_t i = 0; i < allGameProfile.size(); ++i) {
    if (IsLocked(i, trophies)) continue;
    // The found flag, not a zero cost, marks the first candidate, so a free table can be cheapest;
    // an empty list gives 0.
    if (!found || allGameProfile[i].GameCost < cheapest) cheapest = allGameProfile[i].GameCost;
    found = true;
  }
  return cheapest;
}

}  // namespace Common
