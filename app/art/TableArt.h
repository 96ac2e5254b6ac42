#pragma once
// The card tables: a felt with a padded rail seen from above, in each
// theme's colours, with its emblem and title printed faintly so that the
// middle, where the cards lie, stays calm. Also each table's icon for the
// table selection: the same table small, with its emblem and title bold.

#include "app/art/Canvas.h"
#include "app/art/EmblemArt.h"
#include "app/art/Fonts.h"
#include "app/art/TableTheme.h"

namespace art {

class TableArt {
 public:
  // The table at the canvas size; the icon at 1.5 times its 400x300 node.
  static constexpr int kWidth = 1920;
  static constexpr int kHeight = 1080;
  static constexpr int kIconWidth = 600;
  static constexpr int kIconHeight = 450;

  // Draws titles with the fonts, pictures into the arena's memory; both must
  // outlive it.
  TableArt(Fonts& fonts, PixelArena& arena);

  // The table behind a whole game screen of the given size (its rail along the screen's edges).
  SurfacePtr Table(const TableTheme& theme, int width, int height);
  // The table's icon (4:3) with transparent rounded corners.
  SurfacePtr Icon(const TableTheme& theme);
  // How a table's emblem and title are printed: their height as a share of
  // the table's shorter side, and their opacity (0 for none).
  struct Mark {
    float share;
    float opacity;
  };

  // The table drawn into a box of a canvas (ads show tables too), details
  // scaled by scale.
  void DrawTable(Canvas& canvas, const TableTheme& theme, Box table, float scale, Mark mark);

 private:
  // The padded rail around the table and its shadow on the room.
  void DrawRail(Canvas& canvas, const TableTheme& theme, Box table, float radius, float rail, float scale);
  // The cloth inside the rail, its shade and its inlaid line.
  void DrawFelt(Canvas& canvas, const TableTheme& theme, Box felt, float radius, float scale);
  // The emblem and the title centred at a point, at an opacity.
  void DrawMark(Canvas& canvas, const TableTheme& theme, Point centre, float size, float opacity);
  // A title with its letters spread apart.
  Mask Title(const TableTheme& theme, int pixels);

  Fonts& fonts_;
  PixelArena& arena_;
  EmblemArt emblems_;
};

}  // namespace art
