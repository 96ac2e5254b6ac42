#pragma once
// The small pictures: round badge buttons (back, scoreboard, emoji, sound,
// close, plus and minus, settings, rules, rate, leaderboard, edit, ok,
// info), the gold crown, coin, trophy and padlock, and the ring framing
// avatars.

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
  // The body of a badge: green felt with a gold ring for most, red (close)
  // and bright green (ok) with a white ring.
  enum class Tone { Felt, Red, Green };
  // A round badge with a symbol in white.
  Canvas Badge(int size, Mask (*symbol)(float size), Tone tone = Tone::Felt) const;
  // The badge with a gold star (rating the game).
  SurfacePtr RateBadge() const;
  // The scoreboard's gold crown for a winner.
  SurfacePtr Crown() const;
  // A coin on its own.
  SurfacePtr CoinPicture() const;
  // A gold cup.
  SurfacePtr Trophy() const;
  // A gold padlock (locked tables).
  SurfacePtr Lock() const;
  // A gold ring whose inside meets an avatar.
  SurfacePtr AvatarFrame() const;

  PixelArena& arena_;
};

}  // namespace art
