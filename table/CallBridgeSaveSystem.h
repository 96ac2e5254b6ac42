#pragma once
// The saved Call Bridge game: the four totals and a deal counter, written after
// every deal so that an unfinished game can be resumed on the next visit, and
// the points of each finished deal, so that the resumed scoreboard shows every
// row (kept under a key of its own: a game saved without it still resumes).

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Instance.h"
#include "table/Rules.h"

namespace engine {
class KeyValueStore;
class Log;
}  // namespace engine

namespace table {

// The points of each finished deal in seat order, in deal order: the scoreboard's rows.
using DealRows = std::vector<std::array<int, 4>>;

// A saved Call Bridge game as read back from the store, every value checked.
struct SavedCallBridgeGame {
  // The game totals in seat order, a missing one read as 0.
  std::array<int, 4> totals{};
  // The deal counter: deals finished minus one.
  int roundCount = 0;
  // Every finished deal's points; empty when they were not saved or do not
  // add up to the totals (the game still resumes, without its earlier rows).
  DealRows rows;
};

class CallBridgeSaveSystem : public engine::Component, public engine::ScreenInstance<CallBridgeSaveSystem> {
 public:
  using Component::Component;
  void Awake() override { ClaimInstance(this); }

  static inline const std::array<std::string, 4> playerScoreKey{"P1CBDScore", "P2CBDScore", "P3CBDScore", "P4CBDScore"};
  static inline const std::string roundCountKey = "CBDRoundNoKey";
  static inline const std::string roundRowsKey = "CBDRowsKey";

  // Stores the totals, the deal counter (deals finished minus one) and the
  // finished deals' points, in one batch.
  void SaveRoundData(const std::array<int, 4>& playerTotalScores, int rounCount, const DealRows& rows = {});
  // The deals' points as stored: "3,-2,0,4;2,2,-3,5" (a deal's seats by commas, deals by semicolons).
  static std::string RowsText(const DealRows& rows);
  // Reads them back; nullopt for text that is not of that form.
  static std::optional<DealRows> ReadRows(const std::string& text);
  static const std::string& PlayerScoreSavingKey(int playerIndex) {
    return playerScoreKey[static_cast<std::size_t>(playerIndex & 3)];
  }
  static const std::string& GetRoundCountKey() { return roundCountKey; }
  // Removes the saved game.
  void DeleteKey();

  // What a saved game can hold. A deal moves a total by at most 13 (a made bid
  // above 7, a missed bid of 13, or 13 tricks in the first deal), and the game
  // ends in the deal in which a total reaches 30; so after n finished deals an
  // unfinished game's totals lie within [-13 n, min(29, 13 n)] (the lower end
  // has a deal to spare: the first deal scores no losses). Games have no deal
  // limit, but the longest of 5,000 simulated ones took 22 deals: a thousand
  // is far beyond any game played (a longer one is not offered again).
  static constexpr int kMaxDealPoints = 13;
  static constexpr int kMaxSavedTotal = CallBridgeRules::kGameEndingTotal - 1;
  static constexpr int kMaxDealsFinished = 1000;
  // The saved game; nullopt when there is none, or when a stored value is one no
  // unfinished game can hold (logged, and then not offered).
  static std::optional<SavedCallBridgeGame> ReadSavedGame(const engine::KeyValueStore& store, engine::Log& log);
};

}  // namespace table
