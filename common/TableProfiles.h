#pragma once
// The tables of the game, as configured.

#include <vector>

#include "common/GameProfile.h"

namespace Common {

// Every table, cheapest first; each id equals its position.
std::vector<GameProfile> TableProfiles();

}  // namespace Common
