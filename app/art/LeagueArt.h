#pragma once
// The badges of the thirteen leagues, lowest first: Bronze, Silver, Gold
// and Master in three steps each (one, two, three stars), then Legendary.
// Each tier has its own metal, field colour and shape (a plain shield,
// laurels, wings, a cut gem, a crown), so that tiers tell apart by colour
// and outline and steps by their stars even at 100 px.

#include "app/art/Canvas.h"
#include "app/art/Fonts.h"

namespace art {

class LeagueArt {
 public:
  // Drawn at 400 px: the 300 node of the league list, crisp at 100..120.
  static constexpr int kSize = 400;
  static constexpr int kCount = 13;

  // Draws the suit with the fonts, the badges into the arena's memory; both
  // must outlive it.
  LeagueArt(Fonts& fonts, PixelArena& arena) : fonts_(fonts), arena_(arena) {}

  // League 0..kCount-1; others give nullptr.
  SurfacePtr Badge(int league);

 private:
  Fonts& fonts_;
  PixelArena& arena_;
};

}  // namespace art
