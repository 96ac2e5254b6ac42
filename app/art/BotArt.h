#pragma once
// The computer players' portraits: ten friendly robots on round backdrops,
// differing in head shape, eyes, mouth, antenna and colours.

#include "app/art/Canvas.h"

namespace art {

class BotArt {
 public:
  // Drawn at twice the 150 px node; ten in the pool.
  static constexpr int kSize = 300;
  static constexpr int kCount = 10;

  // Draws into the arena's memory, which must outlive it.
  explicit BotArt(PixelArena& arena) : arena_(arena) {}

  // Bot 0..kCount-1; others give nullptr.
  SurfacePtr Robot(int index) const;

 private:
  PixelArena& arena_;
};

}  // namespace art
