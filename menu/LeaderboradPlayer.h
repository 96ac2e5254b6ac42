#pragma once
// One copied row of the leaderboard's list: the player's rank, avatar, name
// and the coins won this month. The row template carries the four parts under
// fixed child names, so every copy can be read back the same way.

#include <optional>
#include <string>

#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/TextLabel.h"

namespace Mainmenu {

class LeaderboradPlayer {
 public:
  // Child names of the row's parts.
  static constexpr const char* NameChild = "Name";
  static constexpr const char* RankChild = "Rank";
  static constexpr const char* AmountChild = "Amount";
  static constexpr const char* AvatarChild = "Avatar/Picture";

  // A row over its four parts.
  LeaderboradPlayer(engine::TextLabel& name, engine::TextLabel& rank, engine::TextLabel& amount,
                    engine::Image& image);
  // The row laid out under row, or nothing when one of its parts is missing.
  static std::optional<LeaderboradPlayer> OfRow(engine::Node& row);

  // Writes one place: the name, the rank, the amount and the avatar picture.
  void Fill(const std::string& name, int rank, int amount, const std::string& picture);

  // The shown name.
  engine::TextLabel* playerName;
  // The place, counted from 1.
  engine::TextLabel* playerRank;
  // The coins won this month.
  engine::TextLabel* playerWinningCoinAmount;
  // The avatar.
  engine::Image* playerImage;
};

}  // namespace Mainmenu
