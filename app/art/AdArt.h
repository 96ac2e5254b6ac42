#pragma once
// The house ads: our own promotions of the game's tables. A banner strip
// across the top of the screen and a full-screen interstitial (its close
// control is drawn by the game in the top-right corner, kept clear here).

#include <string_view>

#include "app/art/Canvas.h"
#include "app/art/Fonts.h"
#include "app/art/TableArt.h"

namespace art {

class AdArt {
 public:
  // The sizes drawn: the banner strip and the full screen.
  static constexpr int kBannerWidth = 1920;
  static constexpr int kBannerHeight = 110;
  static constexpr int kScreenWidth = 1920;
  static constexpr int kScreenHeight = 1080;

  // Draws with these fonts and tables into the arena's memory; all must
  // outlive it.
  AdArt(Fonts& fonts, TableArt& tables, PixelArena& arena);

  // The picture for a name after "ad/", or nullptr when it is not one.
  SurfacePtr Draw(std::string_view item);

 private:
  // The strip: three tables, the pitch, coins and a play button.
  SurfacePtr Banner();
  // The full screen: a title, the richest table in rays of light, play now.
  SurfacePtr Interstitial();
  // Text with a dark outline, its ink centred on a point, in a paint.
  void Title(Canvas& canvas, std::string_view text, int pixels, Point centre, const Paint& paint);
  // A green button with a caption, filling the box.
  void PlayButton(Canvas& canvas, Box box, std::string_view caption, int pixels);

  Fonts& fonts_;
  TableArt& tables_;
  PixelArena& arena_;
};

}  // namespace art
