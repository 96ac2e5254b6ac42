#pragma once
// The pictures of the controls: dialog panels, glossy buttons, bars and
// plates, the menu's top bar, the plain shapes the renderer tints (dim,
// circle, blocker). Light captions are drawn over them by the renderer, so
// bodies stay rich enough for white text; the text field alone is light,
// for the dark text typed into it. Icons are IconArt's.

#include <span>
#include <string_view>

#include "app/art/Canvas.h"

namespace art {

class UiArt {
 public:
  // Draws into the arena's memory, which must outlive it.
  explicit UiArt(PixelArena& arena) : arena_(arena) {}

  // The picture for a name after "ui/", or nullptr when it is not one of these.
  SurfacePtr Draw(std::string_view item) const;
  // The names after "ui/" that Draw knows.
  static std::span<const std::string_view> Names();

  // Borders that nine-slicing keeps, in picture pixels, per axis.
  struct Insets {
    int x = 0;
    int y = 0;
  };
  // The borders of a stretchable control (both zero for the others).
  static Insets StretchInsets(std::string_view item);

  // A glossy rounded button body with a ledge beneath, filling the box.
  static void Button(Canvas& canvas, Box box, float radius, Rgba colour);

 private:
  // A dialog body: green gradient, gold frame, soft shadow.
  SurfacePtr Panel() const;
  // A wide button of a colour.
  SurfacePtr ColouredButton(Rgba colour) const;
  // A bid tile.
  SurfacePtr BidButton() const;
  // A dark pill-shaped bar (toast, status line) at an opacity.
  SurfacePtr Bar(int width, int height, float opacity, bool border) const;
  // A dark plate for a seat's label.
  SurfacePtr Plate() const;
  // A faint stripe for a table row.
  SurfacePtr Row() const;
  // A light, rounded text field, sunk a little into its panel.
  SurfacePtr Field() const;
  // The dark see-through bar along the menu's top, edged in gold below.
  SurfacePtr TopBar() const;
  // A white square or circle, or a clear square, for the renderer to tint.
  SurfacePtr Plain(int size, bool round, float alpha) const;

  PixelArena& arena_;
};

}  // namespace art
