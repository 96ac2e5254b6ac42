#pragma once
// The pictures of the main menu and its panels: the backdrop, the sunburst
// behind the logo and the winner, the games' tiles, the start screen's
// cards, the daily bonus chest and the leaderboard's podium. The card
// pictures come from the caller, so that fans show the very cards the
// table draws.

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "app/art/Canvas.h"
#include "app/art/Fonts.h"

namespace art {

class MenuArt {
 public:
  // The picture of a card by its name ("card/S14"), or nullptr.
  using Cards = std::function<const SDL_Surface*(const std::string& name)>;

  // Draws numbers with the fonts, pictures into the arena's memory; both
  // must outlive it.
  MenuArt(Fonts& fonts, PixelArena& arena, Cards cards);

  // The picture for a name after "ui/", or nullptr when it is not one of these.
  SurfacePtr Draw(std::string_view item) const;
  // The menu's backdrop, opaque, for a screen of the given size: the same
  // in its middle 1920x1080 whatever the size, extended around it.
  SurfacePtr Backdrop(int width, int height) const;
  // The names after "ui/" that Draw knows.
  static std::span<const std::string_view> Names();

 private:
  // Golden rays from the middle, fading out before the edge (it turns).
  SurfacePtr Rays() const;
  // How a game's tile looks: its felt, the suits in its corners (top left,
  // top right, bottom left, bottom right) and its fan.
  struct Tile {
    Rgba feltCentre;
    Rgba feltEdge;
    const char* corners[4];
    std::span<const char* const> cards;
    float spread;
    float scale;
  };
  // A game's tile: a framed felt with a fan of cards in a glow.
  SurfacePtr GameTile(const Tile& tile) const;
  // An open chest heaped with coins.
  SurfacePtr Chest() const;
  // Four aces fanned in a golden glow.
  SurfacePtr LoginCards() const;
  // Three steps, the winner's in the middle.
  SurfacePtr Podium() const;
  // The cards fanned about a pivot below them: the first on the left and
  // at the bottom of the pile, `spread` radians between neighbours.
  void Fan(Canvas& canvas, std::span<const char* const> cards, Point pivot, float reach, float spread,
           float scale) const;

  Fonts& fonts_;
  PixelArena& arena_;
  Cards cards_;
};

}  // namespace art
