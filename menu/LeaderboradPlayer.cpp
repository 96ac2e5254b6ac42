/*
 * Binds the labels and the picture of one list row by child name and later writes a player's
 * values through the kept pointers. OfRow does the lookups and Fill only writes, so the row's
 * nodes must outlive the object made from them.
 */
#include "menu/LeaderboradPlayer.h"

namespace Mainmenu {

LeaderboradPlayer::LeaderboradPlayer(engine::TextLabel& name, engine::TextLabel& rank, engine::TextLabel& amount,
                                     engine::Image& image)
    : playerName(&name), playerRank(&rank), playerWinningCoinAmount(&amount), playerImage(&image) {}

std::optional<LeaderboradPlayer> LeaderboradPlayer::OfRow(engine::Node& row) {
  const auto text = [&row](const char* child) -> engine::TextLabel* {
    const engine::Node* node = row.Find(child);
    return node ? node->GetText() : nullptr;
  };
  engine::TextLabel* name = text(NameChild);
  engine::TextLabel* rank = text(RankChild);
  engine::TextLabel* amount = text(AmountChild);
  const engine::Node* avatar = row.Find(AvatarChild);
  engine::Image* image = avatar ? avatar->GetImage() : nullptr;
  // All four parts are checked before the constructor takes them as references, which is why Fill
  // writes without null checks.
  if (!name || !rank || !amount || !image) return std::nullopt;
  return LeaderboradPlayer(*name, *rank, *amount, *image);
}

void LeaderboradPlayer::Fill(const std::string& name, int rank, int amount, const std::string& picture) {
  playerName->SetText(name);
  playerRank->SetText(std::to_string(rank));
  playerWinningCoinAmount->SetText(std::to_string(amount));
  playerImage->SetPicture(picture);
}

}  // namespace Mainmenu
