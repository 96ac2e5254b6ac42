#pragma once
// The saved Call Bridge game: the four totals and a deal counter, written after
// every deal so that an unfinished game can be resumed on the next visit.

#include <array>
#include <string>

#include "engine/Component.h"
#include "engine/Instance.h"

namespace table {

class CallBridgeSaveSystem : public engine::Component, public engine::ScreenInstance<CallBridgeSaveSystem> {
 public:
  using Component::Component;
  void Awake() override { ClaimInstance(this); }

  static inline const std::array<std::string, 4> playerScoreKey{"P1CBDScore", "P2CBDScore", "P3CBDScore", "P4CBDScore"};
  static inline const std::string roundCountKey = "CBDRoundNoKey";

  // Stores the totals and the deal counter (deals finished minus one).
  void SaveRoundData(const std::array<int, 4>& playerTotalScores, int rounCount);
  static const std::string& PlayerScoreSavingKey(int playerIndex) {
    return playerScoreKey[static_cast<std::size_t>(playerIndex & 3)];
  }
  static const std::string& GetRoundCountKey() { return roundCountKey; }
  // Removes the saved game.
  void DeleteKey();
};

}  // namespace table
