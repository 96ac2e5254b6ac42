#pragma once
// The tables our own ads promote: the banner's three and the interstitial's
// one, as their pictures show them. Their play buttons lead to these tables.

#include <array>

#include "common/GameProfileType.h"

namespace Common {

inline constexpr std::array<GameProfileType, 3> kBannerTables{GameProfileType::Paris, GameProfileType::Dubai,
                                                              GameProfileType::KingOfWorld};
inline constexpr std::array<GameProfileType, 1> kInterstitialTables{GameProfileType::KingOfWorld};

}  // namespace Common
