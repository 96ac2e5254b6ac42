#pragma once
// The ad unit ids of the game's advertising account.

#include <string>

namespace Common {

struct AdConfig {
  // The placement of the banner on the table screens.
  std::string bannerAdUnitId = "house-banner-table-top";
  // The placement of the full-screen ad between deals.
  std::string interstitialAdUnitId = "house-interstitial-between-deals";
};

}  // namespace Common
