#include "table/CallBridgeSaveSystem.h"

#include <algorithm>
#include <charconv>

#include "engine/Engine.h"

namespace table {
namespace {

// Why the stored value under the key is refused ("P1CBDScore is not a whole number from -13 to 13"); the
// value itself is read through the store's checked path, which logs what it refused.
std::string Refusal(const std::string& key, int min, int max) {
  return key + " is not a whole number from " + std::to_string(min) + " to " + std::to_string(max);
}

}  // namespace

void CallBridgeSaveSystem::SaveRoundData(const std::array<int, 4>& playerTotalScores, int rounCount,
                                         const DealRows& rows) {
  // One batch for every value: a crash never leaves a half-saved game.
  auto& store = engine_.Store();
  auto batch = store.BeginTransaction();
  std::array<std::pair<std::string_view, int>, 5> values;
  for (std::size_t i = 0; i < playerTotalScores.size(); ++i) values[i] = {playerScoreKey[i], playerTotalScores[i]};
  values[4] = {roundCountKey, rounCount};
  store.SetInts(values);
  store.SetString(roundRowsKey, RowsText(rows));
  batch.Commit();
}

std::string CallBridgeSaveSystem::RowsText(const DealRows& rows) {
  std::string text;
  for (const auto& row : rows) {
    if (!text.empty()) text += ';';
    for (std::size_t seat = 0; seat < row.size(); ++seat) text += (seat ? "," : "") + std::to_string(row[seat]);
  }
  return text;
}

std::optional<DealRows> CallBridgeSaveSystem::ReadRows(const std::string& text) {
  DealRows rows;
  if (text.empty()) return rows;
  std::size_t start = 0;
  for (;;) {
    const std::size_t stop = std::min(text.find(';', start), text.size());
    // One deal: four whole numbers a deal can score, by commas.
    std::array<int, 4> row{};
    const char* at = text.data() + start;
    const char* const end = text.data() + stop;
    for (std::size_t seat = 0; seat < row.size(); ++seat) {
      if (seat > 0) {
        if (at == end || *at != ',') return std::nullopt;
        ++at;
      }
      const auto [next, error] = std::from_chars(at, end, row[seat]);
      if (error != std::errc() || row[seat] < -kMaxDealPoints || row[seat] > kMaxDealPoints) return std::nullopt;
      at = next;
    }
    if (at != end) return std::nullopt;
    rows.push_back(row);
    if (stop == text.size()) return rows;
    start = stop + 1;
  }
}

void CallBridgeSaveSystem::DeleteKey() {
  // One batch: a saved game is never left half deleted.
  auto& store = engine_.Store();
  auto batch = store.BeginTransaction();
  for (const auto& key : playerScoreKey)
    if (store.HasKey(key)) store.DeleteKey(key);
  if (store.HasKey(roundCountKey)) store.DeleteKey(roundCountKey);
  if (store.HasKey(roundRowsKey)) store.DeleteKey(roundRowsKey);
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
  if (!refusal.empty()) {
    log.Error("The saved Call Bridge game is refused (" + refusal + "); it is not offered, and a new game starts");
    return std::nullopt;
  }
  if (const auto text = store.GetString(roundRowsKey)) {
    auto rows = ReadRows(*text);
    std::array<int, 4> sums{};
    if (rows)
      for (const auto& row : *rows)
        for (std::size_t seat = 0; seat < sums.size(); ++seat) sums[seat] += row[seat];
    if (rows && static_cast<int>(rows->size()) == saved.roundCount + 1 && sums == saved.totals)
      saved.rows = std::move(*rows);
    else
      log.Error(roundRowsKey + " does not hold the saved game's deals; it resumes without its earlier rows");
  }
  return saved;
}

}  // namespace table
