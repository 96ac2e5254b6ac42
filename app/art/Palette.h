#pragma once
// The colours shared across the art, so that cards, tables and controls read
// as one game: deep green felt, gold accents, warm reds.

#include "app/art/Rgba.h"

namespace art::palette {

inline constexpr Rgba kCardRed = Rgba::Hex(0xd0202f);
inline constexpr Rgba kCardBlack = Rgba::Hex(0x1c1c26);
inline constexpr Rgba kGold = Rgba::Hex(0xf2c14e);
inline constexpr Rgba kGoldDeep = Rgba::Hex(0xb8862b);
inline constexpr Rgba kGoldPale = Rgba::Hex(0xffe7a3);
inline constexpr Rgba kWhite = Rgba::Hex(0xffffff);

}  // namespace art::palette
