/*
 * Matches a name exactly and case-sensitively against a fixed list, so "GoldOne" passes while
 * "goldone", "Gold" and an empty name do not.
 */
#include "server/LeagueStatistics.h"

#include <algorithm>
#include <array>

namespace server {

bool IsLeagueStatistic(std::string_view name) {
  static constexpr std::array<std::string_view, 13> kNames = {
      "BronzeOne", "BronzeTwo", "BronzeThree", "SilverOne", "SilverTwo",   "SilverThree", "GoldOne",
      "GoldTwo",   "GoldThree", "MasterOne",   "MasterTwo", "MasterThree", "Legendary"};
  return std::find(kNames.begin(), kNames.end(), name) != kNames.end();
}

}  // namespace server
