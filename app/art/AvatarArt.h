#pragma once
// The players' avatars: sixteen round portraits of simple, friendly people,
// each with its own backdrop, skin, hair and a detail or two, so that they
// tell apart at a glance even when small.

#include "app/art/Canvas.h"

namespace art {

class AvatarArt {
 public:
  // Drawn at twice the 150 px node; sixteen to choose from.
  static constexpr int kSize = 300;
  static constexpr int kCount = 16;

  // Draws into the arena's memory, which must outlive it.
  explicit AvatarArt(PixelArena& arena) : arena_(arena) {}

  // Avatar 0..kCount-1; others give nullptr.
  SurfacePtr Person(int index) const;
  // The round backdrop every portrait (people and bots) sits on.
  static void Backdrop(Canvas& canvas, Rgba colour);
  // Trims a finished portrait to its circle.
  static void Round(Canvas& canvas);

 private:
  PixelArena& arena_;
};

}  // namespace art
