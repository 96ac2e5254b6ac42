#pragma once
// The score of a table: tricks taken against bids on the four seat labels, the
// scoring of each finished deal into the game totals, the end of the game, and
// the human's place with its prizes.

#include <array>

#include "engine/Component.h"
#include "engine/Instance.h"

namespace engine {
class TextLabel;
}

namespace table {

template <class Rules>
class CBScoreT : public engine::Component, public engine::ScreenInstance<CBScoreT<Rules>> {
 public:
  using Number = typename Rules::Number;
  explicit CBScoreT(engine::Engine& e) : Component(e) {}
  void Awake() override { this->ClaimInstance(this); }

  std::array<Number, 4> playerTotalScores{};
  std::array<engine::TextLabel*, 4> currentRoundScoreTexts{};
  std::array<int, 4> currentRoundAchieveBidAmount{};
  std::array<Number, 4> currentRoundBidCall{};
  std::array<bool, 4> currentRoundBidCallSuccess{};
  bool IsGameOver = false;
  bool IsPlayerWin = false;

  void SetCurrentRoundBidCall(int playerIndex, Number playerBidCall);
  // Credits one trick to the winner and updates its label.
  void HandWin(int winnerIndex);
  // Scores the finished deal into the totals.
  void OnAllRoundEnd();
  void ResetEveryThing();
  Number GetPlayerScore(int playerIndex) const { return playerTotalScores[static_cast<std::size_t>(playerIndex)]; }
  // The leading seat; once the game is over, also pays the human's prize (once per game).
  int GetHighestScorePlayerIndex();
  void GiveFirstPrice();
  void GiveSecondPrice();
  void GiveLosingPrice();
  const std::array<Number, 4>& GetAllPlayerScore() const { return playerTotalScores; }
  // Call Bridge: the totals of the saved game.
  void LoadPreviousScoreData();
  bool PrizesPaid() const { return prizesPaid_; }

 private:
  void SetLabel(int seat);
  // Seat with the highest total strictly above the running value, among the given seats; ties to the lower seat.
  int Leader(bool skipLeader, int leader) const;
  void ScoreSeat(std::size_t seat, int dealsFinished);
  bool prizesPaid_ = false;
};

}  // namespace table
