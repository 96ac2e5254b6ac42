#include "table/CallBridgeSaveSystem.h"

#include "engine/Engine.h"

namespace table {

void CallBridgeSaveSystem::SaveRoundData(const std::array<int, 4>& playerTotalScores, int rounCount) {
  // One write for the five values: a crash never leaves a half-saved game.
  std::array<std::pair<std::string_view, int>, 5> values;
  for (std::size_t i = 0; i < playerTotalScores.size(); ++i) values[i] = {playerScoreKey[i], playerTotalScores[i]};
  values[4] = {roundCountKey, rounCount};
  engine_.Store().SetInts(values);
}

void CallBridgeSaveSystem::DeleteKey() {
  // One batch: a saved game is never left half deleted.
  auto& store = engine_.Store();
  auto batch = store.BeginTransaction();
  for (const auto& key : playerScoreKey)
    if (store.HasKey(key)) store.DeleteKey(key);
  if (store.HasKey(roundCountKey)) store.DeleteKey(roundCountKey);
  batch.Commit();
}

}  // namespace table
