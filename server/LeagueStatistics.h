#pragma once
// The statistics the boards keep: one per league.

#include <string_view>

namespace server {

// Whether the name is one of the thirteen league statistics, BronzeOne to Legendary.
bool IsLeagueStatistic(std::string_view name);

}  // namespace server
