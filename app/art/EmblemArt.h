#pragma once
// The one-colour emblems of the tables (four suits, a palm, a tower, ...),
// drawn as coverage into a square so that the table can print them faintly
// on its felt and the icons can show them boldly.

#include <vector>

#include "app/art/Box.h"
#include "app/art/Fonts.h"
#include "app/art/Mask.h"
#include "app/art/TableTheme.h"

namespace art {

class EmblemArt {
 public:
  // Draws suit symbols with the fonts, which must outlive it.
  explicit EmblemArt(Fonts& fonts);

  // The emblem filling the square box.
  Mask Draw(Emblem emblem, Box box);

  // A five-pointed (or n-pointed) star's outline, first point upwards.
  static std::vector<Point> StarOutline(Point centre, float outer, float inner, int points = 5);
  // A leaf between two points, bending towards bend, widest in its middle.
  static std::vector<Point> LeafOutline(Point from, Point bend, Point to, float width);

 private:
  // Each emblem, drawn into the mask across the box.
  // Four suits in a ring (the classic table).
  void Suits(Mask& mask, Box box);
  // A palm by the sea under the sun (Goa).
  void Palm(Mask& mask, Box box);
  // A stepped tower, a skyline and a crescent moon (Dubai).
  void Tower(Mask& mask, Box box);
  // A crescent and five stars (Singapore).
  void Crescent(Mask& mask, Box box);
  // A pagoda of three storeys (Shanghai).
  void Pagoda(Mask& mask, Box box);
  // A star in a marquee of bulbs (Las Vegas).
  void Star(Mask& mask, Box box);
  // A column between laurel branches (Greece).
  void Column(Mask& mask, Box box);
  // A lattice tower on four legs (Paris).
  void Eiffel(Mask& mask, Box box);
  // A jewelled crown (the top table).
  void Crown(Mask& mask, Box box);

  Fonts& fonts_;
};

}  // namespace art
