#include "common/TableProfiles.h"

#include <string>

namespace Common {
namespace {

// The settings of one table; pictures are named after the theme.
struct TableRow {
  GameProfileType theme;
  const char* pictureName;
  int cost;
  int unlockAt;
  int callBreakWin;
  int callBreakLoss;
  int callBridgeWin;
  int callBridgeLoss;
};

// Costs rise faster than the prizes a player can win below them, and each
// table opens around the start of a league. Call Bridge games run longer
// (to 30 points), so they carry larger stakes.
constexpr TableRow kTables[] = {
    {GameProfileType::Goa, "Goa", 100, 0, 10, 5, 12, 6},
    {GameProfileType::Dubai, "Dubai", 500, 50, 15, 8, 18, 9},
    {GameProfileType::Singapore, "Singapore", 1000, 150, 20, 10, 24, 12},
    {GameProfileType::Shanghai, "Shanghai", 2500, 350, 25, 12, 30, 15},
    {GameProfileType::Lasvegas, "Lasvegas", 5000, 650, 30, 15, 36, 18},
    {GameProfileType::Greece, "Greece", 10000, 1000, 40, 20, 48, 24},
    {GameProfileType::Paris, "Paris", 25000, 2000, 50, 25, 60, 30},
    {GameProfileType::KingOfWorld, "KingOfWorld", 50000, 5000, 60, 30, 72, 36},
};

}  // namespace

std::string TableName(GameProfileType theme) {
  switch (theme) {
    case GameProfileType::Goa: return "Goa";
    case GameProfileType::Dubai: return "Dubai";
    case GameProfileType::Singapore: return "Singapore";
    case GameProfileType::Shanghai: return "Shanghai";
    case GameProfileType::Lasvegas: return "Las Vegas";
    case GameProfileType::Greece: return "Greece";
    case GameProfileType::Paris: return "Paris";
    case GameProfileType::KingOfWorld: return "King of the World";
    case GameProfileType::Default: break;
  }
  return "Table";
}

std::string TablePictureName(GameProfileType theme) {
  for (const TableRow& row : kTables)
    if (row.theme == theme) return row.pictureName;
  return "Default";
}

std::vector<GameProfile> TableProfiles() {
  std::vector<GameProfile> profiles;
  for (const TableRow& row : kTables) {
    GameProfile profile;
    profile.MyGameProfileType = row.theme;
    profile.id = static_cast<int>(profiles.size());
    profile.isOffline = true;
    profile.GameCost = row.cost;
    profile.UnLockAt = row.unlockAt;
    profile.background = std::string("table/") + row.pictureName;
    profile.iconSprite = std::string("icon/") + row.pictureName;
    profile.CallBreakWinningTrophyAmount = row.callBreakWin;
    profile.CallBreakLosingTrophyAmount = row.callBreakLoss;
    profile.CallBridgeWinningTrophyAmount = row.callBridgeWin;
    profile.CallBridgeLosingTrophyAmount = row.callBridgeLoss;
    profiles.push_back(profile);
  }
  return profiles;
}

}  // namespace Common
