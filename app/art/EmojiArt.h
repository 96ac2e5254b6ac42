#pragma once
// The sixteen reaction emoji. With the colour emoji font they are the font's
// own pictures; without it, simple drawn faces of the same moods. Happy ones
// are 1, 2, 5, 6, 8, 9, 12 and 14; unhappy 0, 3, 4, 7, 10, 11, 12 and 15
// (12 is a sweat smile, both); 13 is thinking, neither.

#include "app/art/Canvas.h"
#include "app/art/Fonts.h"

namespace art {

class EmojiArt {
 public:
  // Sixteen emoji, square at the colour font's own bitmap width.
  static constexpr int kCount = 16;
  static constexpr int kSize = 136;

  // Draws with the fonts into the arena's memory; both must outlive it.
  EmojiArt(Fonts& fonts, PixelArena& arena);

  // Emoji 0..kCount-1 as a square picture; nullptr for other numbers.
  SurfacePtr Emoji(int index);
  // The emoji's text (one code point, UTF-8) that the font draws.
  static const char* Text(int index);

 private:
  // The font's picture centred on a square, or nullptr.
  SurfacePtr FromFont(int index);
  // A face drawn by hand for the emoji's mood.
  SurfacePtr Drawn(int index) const;

  Fonts& fonts_;
  PixelArena& arena_;
};

}  // namespace art
