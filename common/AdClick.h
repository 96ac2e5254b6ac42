#pragma once
// A tap on an ad's call to play: what the ad promotes, for the game to lead the player there.

#include <vector>

#include "common/GameProfileType.h"

namespace Common {

struct AdClick {
  // The tables the ad shows, in its order.
  std::vector<GameProfileType> tables;
};

}  // namespace Common
