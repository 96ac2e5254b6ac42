#pragma once
// One table the player can sit at: its entry cost, unlock level, trophy stakes
// in each game and its pictures. The table scene reads the very record the
// profile list holds, including the game chosen for it.

#include <string>

#include "common/GameProfileType.h"

namespace Common {

struct GameProfile {
  // The table's theme.
  GameProfileType MyGameProfileType = GameProfileType::Default;
  // Matched by GameProfileSystem::SetCurrentGameProfile; equals the position in the list.
  int id = 0;
  // Carried with the profile.
  bool isOffline = true;
  // Entry cost in coins; the first prize is three times it, the second prize returns it.
  int GameCost = 0;
  // Trophies needed: the table is locked below this count.
  int UnLockAt = 0;
  // Picture name of the table screen's background.
  std::string background;
  // Picture name of the table in the selection panel.
  std::string iconSprite;
  // The game played at this table now: true for Call Break, false for Call Bridge.
  bool isCallBreak = true;
  // Trophies added for first place in Call Break.
  int CallBreakWinningTrophyAmount = 0;
  // Trophies taken for second place or lower in Call Break.
  int CallBreakLosingTrophyAmount = 0;
  // Trophies added for first place in Call Bridge.
  int CallBridgeWinningTrophyAmount = 0;
  // Trophies taken for second place or lower in Call Bridge.
  int CallBridgeLosingTrophyAmount = 0;
};

}  // namespace Common
