#pragma once
// The tables of the game, as configured.

#include <string>
#include <vector>

#include "common/GameProfile.h"

namespace Common {

// Every table, cheapest first; each id equals its position.
std::vector<GameProfile> TableProfiles();
// The name a table's theme is shown by ("Las Vegas", "King of the World").
std::string TableName(GameProfileType theme);
// The name of a theme's pictures ("Lasvegas", "KingOfWorld"); "Default" for a theme no table has.
std::string TablePictureName(GameProfileType theme);

}  // namespace Common
