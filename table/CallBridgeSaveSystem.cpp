#include "table/CallBridgeSaveSystem.h"

#include "engine/Engine.h"

namespace table {

void CallBridgeSaveSystem::SaveRoundData(const std::array<int, 4>& playerTotalScores, int rounCount) {
  auto& store = engine_.Store();
  for (std::size_t i = 0; i < playerTotalScores.size(); ++i) store.SetInt(playerScoreKey[i], playerTotalScores[i]);
  store.SetInt(roundCountKey, rounCount);  // written last: its presence alone says a saved game exists
}

void CallBridgeSaveSystem::DeleteKey() {
  auto& store = engine_.Store();
  for (const auto& key : playerScoreKey)
    if (store.HasKey(key)) store.DeleteKey(key);
  if (store.HasKey(roundCountKey)) store.DeleteKey(roundCountKey);
}

}  // namespace table
