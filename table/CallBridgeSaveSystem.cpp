#include "table/CallBridgeSaveSystem.h"

#include <algorithm>

#include "engine/Engine.h"

namespace table {
namespace {

// Why the stored value under the key is refused ("P1CBDScore is not a whole number from -13 to 13"); the
// value itself is read through the store's checked path, which logs what it refused.
std::string Refusal(const std::string& key, int min, int max) {
  return key + " is not a whole number from " + std::to_string(min) + " to " + std::to_string(max);
}

}  // namespace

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

std::optional<SavedCallBridgeGame> CallBridgeSaveSystem::ReadSavedGame(const engine::KeyValueStore& store,
                                                                       engine::Log& log) {
  if (!store.HasKey(roundCountKey)) return std::nullopt;
  SavedCallBridgeGame saved;
  std::string refusal;
  if (const auto count = store.GetInt(roundCountKey, {0, kMaxDealsFinished - 1}))
    saved.roundCount = *count;
  else
    refusal = Refusal(roundCountKey, 0, kMaxDealsFinished - 1);
  // Used only once the deal counter has passed, so these stay small.
  const int deals = refusal.empty() ? saved.roundCount + 1 : 0;
  const int lowest = -kMaxDealPoints * deals;
  const int highest = std::min(kMaxDealPoints * deals, kMaxSavedTotal);
  for (std::size_t seat = 0; seat < playerScoreKey.size() && refusal.empty(); ++seat) {
    const std::string& key = playerScoreKey[seat];
    if (!store.HasKey(key)) continue;  // a missing total reads as 0
    if (const auto total = store.GetInt(key, {lowest, highest}))
      saved.totals[seat] = *total;
    else
      refusal = Refusal(key, lowest, highest);
  }
  if (refusal.empty()) return saved;
  log.Error("The saved Call Bridge game is refused (" + refusal + "); it is not offered, and a new game starts");
  return std::nullopt;
}

}  // namespace table
