#pragma once
// A coverage image (0 = outside, 1 = inside, kept in 8 bits as 0..255) that
// shapes are rasterised into with anti-aliased edges, from signed distances
// measured at pixel centres.
// A mask covers an area of the picture (its origin and size) and takes
// picture coordinates, so it can stay as small as what it holds. Shapes add
// to the mask (union) or cut it; masks combine and blur, and a canvas fills a
// mask with a paint.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "app/art/Box.h"

namespace art {

// How a shape combines with what the mask holds.
enum class Op { Add, Cut };

class Mask {
 public:
  // An empty mask over the area of whole pixels with its top-left at (x, y).
  Mask(int x, int y, int width, int height);
  // An empty mask over the whole pixels the box touches.
  explicit Mask(Box area);

  // The covered area: origin and size.
  int X() const { return x_; }
  int Y() const { return y_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Coverage of a picture pixel, 0..1; 0 outside the mask's area.
  float At(int x, int y) const;
  // Sets a whole row from 8-bit alphas, `step` bytes apart.
  void SetRow(int row, const std::uint8_t* alpha, int step);
  // The coverage values (0..255) of the mask's row `row` (0 is its top row).
  const std::uint8_t* Row(int row) const {
    return &values_[static_cast<std::size_t>(row) * static_cast<std::size_t>(width_)];
  }
  // Coverage 0..1 as kept.
  static std::uint8_t Quantise(float coverage) { return static_cast<std::uint8_t>(coverage * 255.0f + 0.5f); }
  // How a new coverage combines with a kept one.
  static void Combine(std::uint8_t& kept, float coverage, Op op) {
    kept = op == Op::Add ? std::max(kept, Quantise(coverage))
                         : static_cast<std::uint8_t>(static_cast<float>(kept) * (1 - coverage) + 0.5f);
  }
  // The columns [first, second) of a row outside which coverage is zero, so
  // that filling a large, mostly empty mask costs only what it holds.
  std::pair<int, int> Span(int row) const {
    return {starts_[static_cast<std::size_t>(row)], ends_[static_cast<std::size_t>(row)]};
  }
  // Moves the mask (and what it holds) so that its origin is at (x, y).
  Mask& MoveTo(int x, int y);

  // A rectangle with corners rounded by radius.
  Mask& RoundedRect(Box box, float radius, Op op = Op::Add);
  // The outline of a rounded rectangle, width wide, centred on its edge.
  Mask& RoundedRectStroke(Box box, float radius, float width, Op op = Op::Add);
  // A rounded rectangle whose edge fades out over `softness` pixels (half
  // inside, half outside): a soft shadow or glow without a blur.
  Mask& SoftRoundedRect(Box box, float radius, float softness);
  // An ellipse with the given radii.
  Mask& Ellipse(Point centre, Point radii, Op op = Op::Add);
  // A circle.
  Mask& Circle(Point centre, float radius, Op op = Op::Add);
  // A circle's outline, width wide, centred on the radius.
  Mask& Ring(Point centre, float radius, float width, Op op = Op::Add);
  // A filled polygon (any winding; self-intersections fill by even-odd).
  Mask& Polygon(std::span<const Point> points, Op op = Op::Add);
  // Several polygons in one pass, filled together by the even-odd rule.
  Mask& Polygons(std::span<const std::vector<Point>> contours, Op op = Op::Add);
  // A thick line with round ends.
  Mask& Line(Point from, Point to, float width, Op op = Op::Add);
  // Thick lines through the points, with round joins.
  Mask& Polyline(std::span<const Point> points, float width, Op op = Op::Add);
  // A circular arc between two angles (radians, clockwise from +x), width wide.
  Mask& Arc(Point centre, float radius, float fromAngle, float toAngle, float width, Op op = Op::Add);
  // Any shape given by its signed distance (negative inside, in pixels) at a
  // picture position, evaluated over the bounds.
  template <class Distance>
  Mask& Shape(Box bounds, Distance distance, Op op = Op::Add);
  // What another mask holds, where it lies.
  Mask& Stamp(const Mask& other, Op op = Op::Add);

  // Keeps only what both masks cover.
  Mask& Intersect(const Mask& other);
  // A copy with a blur of the given radius (about 2 sigma), grown so that the
  // softened edge fits.
  Mask Blurred(float radius) const;
  // A copy turned half a turn about the centre of the area (0, 0, width,
  // height), as a card's lower index is.
  Mask Rotated180(int areaWidth, int areaHeight) const;
  // A copy cut down to its ink bounds, in the same place.
  Mask Trimmed() const;
  // The smallest box holding every covered pixel, in picture coordinates
  // (empty, at the origin, when nothing is covered).
  Box InkBounds() const;

 private:
  std::uint8_t* Row(int row) { return &values_[static_cast<std::size_t>(row) * static_cast<std::size_t>(width_)]; }
  // The box the row spans cover, in picture coordinates.
  Box SpanBounds() const;
  // Widens a row's span to hold the columns [from, to).
  void Touch(int row, int from, int to);
  // Marks every row as possibly covered throughout.
  void TouchAll();
  // Rasterises a shape row by row between half widths about a centre.
  template <class Outer, class Inner, class Distance>
  void Rows(Point centre, Outer outer, Inner inner, bool fillCore, Op op, Distance distance);
  // Rasterises a rounded rectangle's outline region: distances only within
  // margin of the outline, the core filled when asked.
  template <class Distance>
  void RoundedRows(Box box, float radius, float margin, bool fillCore, Op op, Distance distance);
  // One horizontal or vertical pass of a running box filter.
  void BoxPass(int radius, bool horizontal);

  int x_;
  int y_;
  int width_;
  int height_;
  std::vector<std::uint8_t> values_;
  std::vector<int> starts_;
  std::vector<int> ends_;
};

template <class Distance>
Mask& Mask::Shape(Box bounds, Distance distance, Op op) {
  // Local pixel ranges of the bounds, one pixel larger for the soft edge.
  const int x0 = std::max(0, static_cast<int>(std::floor(bounds.x)) - 1 - x_);
  const int y0 = std::max(0, static_cast<int>(std::floor(bounds.y)) - 1 - y_);
  const int x1 = std::min(width_, static_cast<int>(std::ceil(bounds.Right())) + 1 - x_);
  const int y1 = std::min(height_, static_cast<int>(std::ceil(bounds.Bottom())) + 1 - y_);
  for (int y = y0; y < y1; ++y) {
    std::uint8_t* row = Row(y);
    const float py = static_cast<float>(y + y_) + 0.5f;
    for (int x = x0; x < x1; ++x) {
      // Coverage of a pixel whose centre lies at distance d from the edge.
      Combine(row[x], std::clamp(0.5f - distance(static_cast<float>(x + x_) + 0.5f, py), 0.0f, 1.0f), op);
    }
    if (op == Op::Add) Touch(y, x0, x1);
  }
  return *this;
}

}  // namespace art
