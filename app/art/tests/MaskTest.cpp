/*
 * Checks coverage masks in two ways: against a reference built from a plain distance function, and
 * against areas and positions worked out by hand. Shapes are drawn, cut, moved or blurred, then
 * read back by picture position through At or by the mask's own rows through Row. The tests share
 * a check on the row spans, because a mask can hold the right coverage and still record a span too
 * narrow to fill from.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "app/art/Mask.h"

namespace art {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Sums coverage, so a half-covered pixel counts as half a pixel of area. At takes picture
// coordinates, hence the mask's own X and Y are added to the local ones.
double Area(const Mask& mask) {
  double sum = 0;
  for (int y = 0; y < mask.Height(); ++y)
    for (int x = 0; x < mask.Width(); ++x) sum += mask.At(x + mask.X(), y + mask.Y());
  return sum;
}

// Every covered pixel must lie inside its row's span, or filling would miss it.
void ExpectSpansHoldTheCoverage(const Mask& mask) {
  for (int y = 0; y < mask.Height(); ++y) {
    // The span is half-open and, like Row, uses columns local to the mask: first is inside it,
    // last is one past the end.
    const auto [first, last] = mask.Span(y);
    for (int x = 0; x < mask.Width(); ++x)
      if (mask.Row(y)[x] > 0) {
        ASSERT_TRUE(x >= first && x < last) << "pixel " << x << "," << y;
      }
  }
}

// The plain rounded-box distance, evaluated everywhere: what the banded
// rasterisers must reproduce.
Mask Reference(Box area, Box box, float radius, float width, Op op, const Mask* start) {
  Mask mask(area);
  // The starting coverage goes in first, so that the operation combines with the same pixels as in
  // the banded mask.
  if (start != nullptr) mask.Stamp(*start);
  mask.Shape(
      area,
      [&](float x, float y) {
        const float d = box.RoundedDistance({x, y}, radius);
        // An outline is the band within half its width of the edge. With width 6, a point 2 px
        // inside the box has d = -2 and gives 2 - 3 = -1, inside the band; one 5 px outside gives
        // 5 - 3 = 2, beyond it.
        return width > 0 ? std::abs(d) - width / 2 : d;
      },
      op);
  return mask;
}

struct RoundedCase {
  Box box;
  float radius;
  float width;  // 0 for a filled box, else an outline of that width
  Op op;
};

TEST(MaskTest, BandedRoundedBoxesMatchTheirDistanceEverywhere) {
  // The cases cover fractional origins, square corners, radii of half the box's shorter side (20
  // wide with radius 10, 130 high with radius 65), a box running off the top left of the area, and
  // a very small one.
  const RoundedCase cases[] = {
      {{10.3f, 12.7f, 180, 90}, 30, 0, Op::Add}, {{10, 10, 180, 90}, 0, 0, Op::Add},
      {{40, 20, 20, 120}, 10, 0, Op::Add},       {{5, 5, 190, 130}, 65, 0, Op::Add},
      {{10.5f, 12, 180, 90}, 30, 0, Op::Cut},    {{20, 20, 160, 100}, 40, 6, Op::Add},
      {{20, 20, 160, 100}, 40, 13.5f, Op::Add},  {{20, 20, 160, 100}, 2, 3, Op::Cut},
      {{-30, -20, 200, 120}, 50, 0, Op::Add},    {{30, 30, 8, 8}, 3, 0, Op::Add},
  };
  const Box area{0, 0, 200, 140};
  Mask start(area);
  // Without coverage to begin with, the Cut cases would have nothing to remove and would pass on
  // blank masks.
  start.Circle({100, 70}, 60);
  for (const RoundedCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.box.x << "," << c.box.y << " " << c.box.w << "x" << c.box.h << " r" << c.radius
                                    << " w" << c.width);
    Mask banded(area);
    banded.Stamp(start);
    if (c.width > 0) {
      banded.RoundedRectStroke(c.box, c.radius, c.width, c.op);
    } else {
      banded.RoundedRect(c.box, c.radius, c.op);
    }
    const Mask reference = Reference(area, c.box, c.radius, c.width, c.op, &start);
    const Mask& drawn = banded;
    for (int y = 0; y < drawn.Height(); ++y)
      for (int x = 0; x < drawn.Width(); ++x)
        ASSERT_NEAR(drawn.Row(y)[x], reference.Row(y)[x], 1) << "pixel " << x << "," << y;
    ExpectSpansHoldTheCoverage(banded);
  }
}

TEST(MaskTest, ShapesCoverTheirArea) {
  struct Case {
    const char* shape;
    double area;
    Mask mask;
  };
  std::vector<Case> cases;
  const Box area{0, 0, 240, 200};
  cases.push_back({"circle", kPi * 70 * 70, Mask(area)});
  cases.back().mask.Circle({120.4f, 99.6f}, 70);
  cases.push_back({"ellipse", kPi * 90 * 40, Mask(area)});
  cases.back().mask.Ellipse({120, 100}, {90, 40});
  // Radius 60 is the middle of the band, which runs from 55 to 65: pi * (65² - 55²) equals 2 * pi
  // * 60 * 10.
  cases.push_back({"ring", kPi * 2 * 60 * 10, Mask(area)});
  cases.back().mask.Ring({120, 100}, 60, 10);
  cases.push_back({"triangle", 0.5 * 160 * 120, Mask(area)});
  cases.back().mask.Polygon(std::vector<Point>{{40, 160}, {200, 160}, {90.5f, 40}});
  // The corners lie 70.7107 px from the centre, which makes each side 100 px long.
  cases.push_back({"turned square", 100 * 100, Mask(area)});
  cases.back().mask.Polygon(
      std::vector<Point>{{120, 30}, {190.7107f, 100.7107f}, {120, 171.4214f}, {49.2893f, 100.7107f}});
  cases.push_back({"two squares", 2 * 50 * 50, Mask(area)});
  cases.back().mask.Polygons(std::vector<std::vector<Point>>{{{10, 10}, {60, 10}, {60, 60}, {10, 60}},
                                                             {{100, 100}, {150, 100}, {150, 150}, {100, 150}}});
  // Both outlines run the same way round, so the inner one must become a hole without being listed
  // in reverse.
  cases.push_back({"square with a hole", 100 * 100 - 40 * 40, Mask(area)});
  cases.back().mask.Polygons(std::vector<std::vector<Point>>{{{50, 50}, {150, 50}, {150, 150}, {50, 150}},
                                                             {{80, 80}, {120, 80}, {120, 120}, {80, 120}}});
  // The ends are round: two half circles of radius 4 add pi * 16 to the 100 by 8 body.
  cases.push_back({"line", 100 * 8 + kPi * 16, Mask(area)});
  cases.back().mask.Line({60, 100}, {160, 100}, 8);
  cases.push_back({"circle less a circle", kPi * (70 * 70 - 30 * 30), Mask(area)});
  cases.back().mask.Circle({120, 100}, 70).Circle({120, 100}, 30, Op::Cut);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape);
    // The slack of 1% plus 2 px allows for softened edges. For the line, about 850 px in area,
    // that is roughly 10.5 px.
    EXPECT_NEAR(Area(c.mask), c.area, c.area * 0.01 + 2);
    ExpectSpansHoldTheCoverage(c.mask);
  }
}

TEST(MaskTest, MasksKeepTheirPlaceInThePicture) {
  Mask mask(100, 50, 40, 30);
  mask.Circle({110, 60}, 5);
  EXPECT_EQ(mask.At(110, 60), 1.0f);
  // A position outside the mask's 40x30 area reads as uncovered.
  EXPECT_EQ(mask.At(0, 0), 0.0f);
  const Box ink = mask.InkBounds();
  // The bounds may round out to whole pixels, so the centre can be off by about half a pixel.
  EXPECT_NEAR(ink.Centre().x, 110, 0.6);
  EXPECT_NEAR(ink.Centre().y, 60, 0.6);
  // Turned about a 300x200 picture's centre, the circle lands opposite.
  const Mask turned = mask.Rotated180(300, 200);
  EXPECT_EQ(turned.At(190, 140), 1.0f);
  EXPECT_EQ(turned.At(110, 60), 0.0f);
  ExpectSpansHoldTheCoverage(turned);
  // Stamped into a bigger mask, it keeps its place.
  Mask big(0, 0, 300, 200);
  big.Stamp(turned);
  EXPECT_EQ(big.At(190, 140), 1.0f);
  EXPECT_NEAR(Area(big), Area(mask), 1e-3);
  ExpectSpansHoldTheCoverage(big);
  // The circle is 10 px across, so trimming the 300 px wide mask must leave 10 to 12 columns.
  EXPECT_NEAR(big.Trimmed().Width(), 11, 1);
}

TEST(MaskTest, BlurSpreadsCoverageWithoutLosingIt) {
  Mask mask(0, 0, 60, 60);
  mask.RoundedRect({20, 20, 20, 20}, 0);
  const Mask soft = mask.Blurred(8);
  // The 20x20 square has 400 px of coverage, and blurring may change the sum by 4 at most.
  EXPECT_NEAR(Area(soft), Area(mask), Area(mask) * 0.01);
  EXPECT_LT(soft.At(30, 30), 1.0f);
  EXPECT_GT(soft.At(30, 30), 0.5f);
  EXPECT_GT(soft.At(17, 30), 0.0f);                       // beyond the old edge
  EXPECT_LT(soft.InkBounds().x, mask.InkBounds().x - 3);  // room kept for the soft edge
  ExpectSpansHoldTheCoverage(soft);
}

TEST(MaskTest, SoftBoxesFadeAcrossTheirEdge) {
  Mask mask(0, 0, 200, 100);
  mask.SoftRoundedRect({40, 20, 120, 60}, 10, 20);
  EXPECT_EQ(mask.At(100, 50), 1.0f);
  // The fade of 20 px is centred on the edge at x = 40, so it runs from about 30 to 50. Coverage
  // is near half on the edge, and x = 25 lies wholly outside.
  EXPECT_NEAR(mask.At(40, 50), 0.5f, 0.05f);
  EXPECT_GT(mask.At(45, 50), mask.At(40, 50));
  EXPECT_GT(mask.At(40, 50), mask.At(35, 50));
  EXPECT_EQ(mask.At(25, 50), 0.0f);
  ExpectSpansHoldTheCoverage(mask);
}

}  // namespace
}  // namespace art
