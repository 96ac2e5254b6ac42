#pragma once
// The small pictures: round badge buttons (back, scoreboard, emoji, sound,
// close), the gold crown, coin and trophy, and the ring framing avatars.

#include <span>
#include <string_view>

#include "app/art/Canvas.h"

namespace art {

class IconArt {
 public:
  // Draws into the arena's memory, which must outlive it.
  explicit IconArt(PixelArena& arena) : arena_(arena) {}

  // The picture for a name after "ui/", or nullptr when it is not one of these.
  SurfacePtr Draw(std::string_view item) const;
  // The names after "ui/" that Draw knows.
  static std::span<const std::string_view> Names();

  // A gold coin filling the box (ads reuse it).
  static void Coin(Canvas& canvas, Box box);

 private:
  // A round badge with a symbol in white; red for warnings (close).
  Canvas Badge(int size, Mask (*symbol)(float size), bool red) const;
  // The scoreboard's gold crown for a winner.
  SurfacePtr Crown() const;
  // A coin on its own.
  SurfacePtr CoinPicture() const;
  // A gold cup.
  SurfacePtr Trophy() const;
  // A gold ring whose inside meets an avatar.
  SurfacePtr AvatarFrame() const;

  PixelArena& arena_;
};

}  // namespace art
