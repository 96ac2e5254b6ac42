#pragma once
// One row of the scoreboard: the deal's number and each seat's points in it.

#include <array>

namespace engine {
class TextLabel;
}

namespace table {

template <class Rules>
class RoundScoreListingT {
 public:
  using Number = typename Rules::Number;
  RoundScoreListingT(engine::TextLabel& round, std::array<engine::TextLabel*, 4> scores)
      : roundText(&round), playerScoreTexts(scores) {}

  engine::TextLabel* roundText;
  std::array<engine::TextLabel*, 4> playerScoreTexts;

  void SetRoundText(int roundNo);
  void SetPlayerScoreText(int playerNo, Number playerScore);
};

}  // namespace table
