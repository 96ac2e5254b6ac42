/*
 * Turns shapes into 8-bit coverage by three routes that share one pixel rule, Combine. Rounded
 * rectangles, ellipses and circles go through Rows, which measures distances near the edge and
 * fills the core outright; rings and thick lines go through Shape, which measures each pixel of a
 * bounding box; polygons are scan-converted into exact horizontal coverage. Next to the values,
 * each row keeps a span of columns outside which coverage is zero. Adding must widen that span
 * through Touch, while cutting may leave it alone because coverage can only fall. Stamp, Blurred,
 * Trimmed and InkBounds rely on these spans to skip empty parts.
 */
#include "app/art/Mask.h"

#include <algorithm>
#include <cmath>

namespace art {
namespace {

float Length(float x, float y) { return std::sqrt(x * x + y * y); }

// Squared distance from p to the segment a-b.
float SegmentDistanceSquared(float px, float py, Point a, Point b) {
  // The floor under the squared length keeps a segment of zero length from dividing by zero: t
  // becomes 0 and the result is the distance to a.
  const float ex = b.x - a.x;
  const float ey = b.y - a.y;
  const float wx = px - a.x;
  const float wy = py - a.y;
  const float t = std::clamp((wx * ex + wy * ey) / std::max(ex * ex + ey * ey, 1e-9f), 0.0f, 1.0f);
  const float dx = wx - ex * t;
  const float dy = wy - ey * t;
  return dx * dx + dy * dy;
}

// The box around the points, grown by margin.
Box BoundsOf(std::span<const Point> points, float margin) {
  // The first point seeds the box, so the span must not be empty; callers return early for that.
  float x0 = points.front().x, y0 = points.front().y, x1 = x0, y1 = y0;
  for (const Point& p : points) {
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
  return {x0 - margin, y0 - margin, x1 - x0 + 2 * margin, y1 - y0 + 2 * margin};
}

// The corner radius a box can hold.
float Clamped(Box box, float radius) { return std::clamp(radius, 0.0f, std::min(box.w, box.h) / 2); }

}  // namespace

// Members initialise in their declared order, so the clamped width_ and height_ are ready when the
// vectors are sized. A row starts with the span [width_, 0), which reads as empty and lets Touch
// widen it with plain min and max.
Mask::Mask(int x, int y, int width, int height)
    : x_(x),
      y_(y),
      width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      values_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0),
      starts_(static_cast<std::size_t>(height_), width_),
      ends_(static_cast<std::size_t>(height_), 0) {}

// The left and top round down, the right and bottom round up. A box from x = 2.3 to 6.3 gives
// columns 2 to 6, a width of 5.
Mask::Mask(Box area)
    : Mask(static_cast<int>(std::floor(area.x)), static_cast<int>(std::floor(area.y)),
           static_cast<int>(std::ceil(area.Right())) - static_cast<int>(std::floor(area.x)),
           static_cast<int>(std::ceil(area.Bottom())) - static_cast<int>(std::floor(area.y))) {}

float Mask::At(int x, int y) const {
  const int col = x - x_, row = y - y_;
  if (col < 0 || row < 0 || col >= width_ || row >= height_) return 0;
  return static_cast<float>(Row(row)[col]) * (1.0f / 255.0f);
}

// Replaces the row instead of combining with it. The caller must supply width_ alphas at the given
// step. The span can grow here but not shrink, so after overwriting a fuller row it may be wider
// than the ink, which costs time but stays correct.
void Mask::SetRow(int row, const std::uint8_t* alpha, int step) {
  if (row < 0 || row >= height_) return;
  std::uint8_t* values = Row(row);
  int first = width_, last = 0;
  for (int x = 0; x < width_; ++x) {
    const std::uint8_t a = alpha[static_cast<std::ptrdiff_t>(x) * step];
    values[x] = a;
    if (a != 0) {
      first = std::min(first, x);
      last = x + 1;
    }
  }
  // A row of zeros leaves first at width_ and last at 0, which Touch ignores.
  Touch(row, first, last);
}

// The row is not checked, so it must lie within the mask; the columns may reach past either side
// and are clipped.
void Mask::Touch(int row, int from, int to) {
  if (from >= to) return;
  int& start = starts_[static_cast<std::size_t>(row)];
  int& end = ends_[static_cast<std::size_t>(row)];
  start = std::min(start, std::max(from, 0));
  end = std::max(end, std::min(to, width_));
}

void Mask::TouchAll() {
  std::fill(starts_.begin(), starts_.end(), 0);
  std::fill(ends_.begin(), ends_.end(), width_);
}

// Spans and values are kept in local columns and rows, so moving the origin leaves them valid.
Mask& Mask::MoveTo(int x, int y) {
  x_ = x;
  y_ = y;
  return *this;
}

// The caller's outer width must take in every pixel with some coverage, and its inner width must
// stay where coverage is full (or nil for an outline), since pixels outside the first or inside
// the second are never measured.
template <class Outer, class Inner, class Distance>
void Mask::Rows(Point centre, Outer outer, Inner inner, bool fillCore, Op op, Distance distance) {
  // Row by row: outer(dy) and inner(dy) give the half widths, about the
  // centre, of the region that may be partly covered and of the core that is
  // surely inside (negative when the row misses them). Distances are only
  // needed between the two; the core is filled outright when asked.
  const std::uint8_t core = op == Op::Add ? 255 : 0;
  for (int y = 0; y < height_; ++y) {
    const float py = static_cast<float>(y + y_) + 0.5f;
    const float dy = std::abs(py - centre.y);
    const float reach = outer(dy);
    if (reach < 0) continue;
    const float hollow = inner(dy);
    // Pixel index ranges: [l0, l1) and [r0, r1) by distance, [l1, r0) inside.
    const auto index = [&](float x) { return std::clamp(static_cast<int>(std::ceil(x - 0.5f)) - x_, 0, width_); };
    // index gives the first column whose centre is at or right of x. With centre 10, reach 4.2 and
    // origin 0, the ends 5.8 and 14.2 give [6, 14), the pixels with centres 6.5 to 13.5.
    const int l0 = index(centre.x - reach), r1 = index(centre.x + reach);
    // Without a core both inner limits become r1, so the first evaluate covers the whole row and
    // the second gets an empty range.
    const int l1 = hollow > 0 ? index(centre.x - hollow) : r1;
    const int r0 = hollow > 0 ? index(centre.x + hollow) : r1;
    std::uint8_t* row = Row(y);
    const auto evaluate = [&](int from, int to) {
      for (int x = from; x < to; ++x)
        Combine(row[x], std::clamp(0.5f - distance(static_cast<float>(x + x_) + 0.5f, py), 0.0f, 1.0f), op);
    };
    evaluate(l0, l1);
    // Writing 255 or 0 directly equals combining with full coverage. An outline passes fillCore as
    // false, so its interior keeps what it held.
    if (fillCore && r0 > l1) std::fill(row + l1, row + r0, core);
    evaluate(std::max(r0, l1), r1);
    if (op == Op::Add) Touch(y, l0, r1);
  }
}

template <class Distance>
void Mask::RoundedRows(Box box, float radius, float margin, bool fillCore, Op op, Distance distance) {
  // Only the pixels within margin of the outline need their distance.
  const Point half{box.w / 2, box.h / 2};
  // Moving the outline out or in by margin changes the half sizes and the corner radius by the
  // same amount, so the band keeps an even width round the corners.
  const Point grown{half.x + margin, half.y + margin};
  const Point shrunk{half.x - margin, half.y - margin};
  // A box no thicker than twice the margin has no core; the -1 below then makes Rows measure the
  // full width.
  const bool hollow = shrunk.x > 0 && shrunk.y > 0;
  Rows(
      box.Centre(), [&](float dy) { return Box::RoundedRowHalfWidth(dy, grown, radius + margin); },
      [&](float dy) { return hollow ? Box::RoundedRowHalfWidth(dy, shrunk, std::max(radius - margin, 0.0f)) : -1.0f; },
      fillCore, op, distance);
}

Mask& Mask::RoundedRect(Box box, float radius, Op op) {
  // Coverage changes only for distances from -0.5 to 0.5, so a margin of 1 holds the whole edge
  // with half a pixel to spare.
  const float r = Clamped(box, radius);
  RoundedRows(box, r, 1, true, op, [&](float x, float y) { return box.RoundedDistance({x, y}, r); });
  return *this;
}

Mask& Mask::RoundedRectStroke(Box box, float radius, float width, Op op) {
  const float r = Clamped(box, radius);
  // The absolute distance turns the edge into a band. With width 4, a pixel 1 inside the edge gets
  // 1 - 2 = -1 and is covered, one 5 inside gets 3 and is not.
  RoundedRows(box, r, width / 2 + 1, false, op, [&](float x, float y) {
    return std::abs(box.RoundedDistance({x, y}, r)) - width / 2;
  });
  return *this;
}

Mask& Mask::SoftRoundedRect(Box box, float radius, float softness) {
  const float r = Clamped(box, radius);
  // The lower limit keeps the division by 2 * m valid and leaves an ordinary one-pixel edge when
  // softness is 0.
  const float m = std::max(softness / 2, 0.5f);
  // Smoothstep from full coverage at -m to none at +m, passed to the
  // rasteriser as the distance that gives that coverage.
  RoundedRows(box, r, m + 1, true, Op::Add, [&](float x, float y) {
    // Rows computes 0.5 minus the returned value, so returning 0.5 - c yields coverage c. On the
    // edge itself t is 0.5, the smoothstep is 0.5, and the returned 0 gives half coverage.
    const float t = std::clamp((m - box.RoundedDistance({x, y}, r)) / (2 * m), 0.0f, 1.0f);
    return 0.5f - t * t * (3 - 2 * t);
  });
  return *this;
}

Mask& Mask::Ellipse(Point centre, Point radii, Op op) {
  // Tiny positive radii avoid division by zero for a flat or empty ellipse.
  const float rx = std::max(radii.x, 1e-3f);
  const float ry = std::max(radii.y, 1e-3f);
  // Half widths of the ellipse grown and shrunk by two pixels bound the edge.
  const auto halfWidth = [](float dy, float a, float b) {
    // A negative result tells Rows that the row misses the ellipse, or that the shrunk ellipse has
    // vanished and there is no core.
    if (a <= 0 || b <= 0 || dy > b) return -1.0f;
    return a * std::sqrt(std::max(1 - (dy / b) * (dy / b), 0.0f));
  };
  Rows(
      centre, [&](float dy) { return halfWidth(dy, rx + 2, ry + 2); },
      [&](float dy) { return halfWidth(dy, rx - 2, ry - 2); }, true, op,
      [&](float x, float y) {
        // A close approximation of the true distance to an ellipse.
        const float u = (x - centre.x) / rx;
        const float v = (y - centre.y) / ry;
        const float k0 = Length(u, v);
        const float k1 = Length(u / rx, v / ry);
        // For a circle this is exact: with radius 10 and a point 12 away, k0 = 1.2 and k1 = 0.12
        // give 1.2 * 0.2 / 0.12 = 2. At the centre k1 is 0, so the smaller radius stands in as the
        // depth.
        return k1 <= 0 ? -std::min(rx, ry) : k0 * (k0 - 1) / k1;
      });
  return *this;
}

Mask& Mask::Circle(Point centre, float radius, Op op) {
  // The distance to a circle is exact, so one pixel each way is enough where the ellipse takes
  // two.
  const auto halfWidth = [](float dy, float r) { return dy > r || r <= 0 ? -1.0f : std::sqrt(r * r - dy * dy); };
  Rows(
      centre, [&](float dy) { return halfWidth(dy, radius + 1); }, [&](float dy) { return halfWidth(dy, radius - 1); },
      true, op, [&](float x, float y) { return Length(x - centre.x, y - centre.y) - radius; });
  return *this;
}

Mask& Mask::Ring(Point centre, float radius, float width, Op op) {
  // The bounds reach the outer edge of the stroke; the hole is measured too, and lies within the
  // row spans.
  const float outer = radius + width / 2;
  return Shape(
      Box::Around(centre, 2 * outer, 2 * outer),
      [&](float x, float y) { return std::abs(Length(x - centre.x, y - centre.y) - radius) - width / 2; }, op);
}

Mask& Mask::Polygon(std::span<const Point> points, Op op) {
  const std::vector<Point> contour(points.begin(), points.end());
  return Polygons(std::span<const std::vector<Point>>(&contour, 1), op);
}

// Crossings of all contours are sorted together, so a contour inside another cuts a hole whatever
// its winding. Contours with fewer than three points are left out of both the bounds and the
// crossings.
Mask& Mask::Polygons(std::span<const std::vector<Point>> contours, Op op) {
  std::vector<Point> all;
  for (const std::vector<Point>& contour : contours)
    if (contour.size() >= 3) all.insert(all.end(), contour.begin(), contour.end());
  if (all.empty()) return *this;
  // Scanlines: a few sub-rows per pixel row, each crossing list filled by the
  // even-odd rule with exact coverage of the pixels at span ends.
  constexpr int kSubRows = 5;
  constexpr float kWeight = 1.0f / kSubRows;
  const Box bounds = BoundsOf(all, 1);
  const int y0 = std::max(0, static_cast<int>(std::floor(bounds.y)) - y_);
  const int y1 = std::min(height_, static_cast<int>(std::ceil(bounds.Bottom())) - y_);
  // One entry more than the width, because a span clipped at the right border writes to index
  // width_.
  std::vector<float> coverage(static_cast<std::size_t>(width_) + 1);
  std::vector<float> steps(static_cast<std::size_t>(width_) + 1);
  std::vector<float> crossings;
  // Adds one sub-row's span: partial pixels go to coverage, and whole ones are marked by a rise
  // and a fall in steps, summed later. From 2.25 to 5.5, pixel 2 gets 0.75 and pixel 5 gets 0.5 of
  // the weight, while steps rises at 3 and falls at 5, so pixels 3 and 4 get it in full.
  const auto add = [&](float from, float to) {
    from = std::clamp(from - static_cast<float>(x_), 0.0f, static_cast<float>(width_));
    to = std::clamp(to - static_cast<float>(x_), 0.0f, static_cast<float>(width_));
    // A span wholly left or right of the mask is clamped to zero length and dropped here.
    if (to <= from) return;
    const int first = static_cast<int>(from), last = static_cast<int>(to);
    if (first == last) {
      coverage[static_cast<std::size_t>(first)] += (to - from) * kWeight;
      return;
    }
    coverage[static_cast<std::size_t>(first)] += (static_cast<float>(first + 1) - from) * kWeight;
    steps[static_cast<std::size_t>(first + 1)] += kWeight;
    steps[static_cast<std::size_t>(last)] -= kWeight;
    coverage[static_cast<std::size_t>(last)] += (to - static_cast<float>(last)) * kWeight;
  };
  for (int y = y0; y < y1; ++y) {
    float lowest = static_cast<float>(width_), highest = 0;
    for (int s = 0; s < kSubRows; ++s) {
      // Sub-rows are sampled at their middles: 0.1, 0.3, 0.5, 0.7 and 0.9 of the pixel's height.
      const float sy = static_cast<float>(y + y_) + (static_cast<float>(s) + 0.5f) * kWeight;
      crossings.clear();
      for (const std::vector<Point>& points : contours) {
        if (points.size() < 3) continue;
        // j trails i and starts at the last point, which closes the contour.
        for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
          const Point& a = points[i];
          const Point& b = points[j];
          // An end exactly on the scanline counts as not below it, so a vertex shared by two edges
          // is not crossed twice. Horizontal edges are skipped as well, which keeps the division
          // below from meeting zero.
          if ((a.y > sy) == (b.y > sy)) continue;
          crossings.push_back(a.x + (sy - a.y) * (b.x - a.x) / (b.y - a.y));
        }
      }
      std::sort(crossings.begin(), crossings.end());
      for (std::size_t k = 0; k + 1 < crossings.size(); k += 2) add(crossings[k], crossings[k + 1]);
      if (crossings.size() >= 2) {
        lowest = std::min(lowest, crossings.front() - static_cast<float>(x_));
        highest = std::max(highest, crossings.back() - static_cast<float>(x_));
      }
    }
    // Only the columns the crossings reach hold coverage; the buffers are
    // cleared behind the reading so that the next row starts from zero.
    const int from = std::max(0, static_cast<int>(std::floor(lowest)));
    // The extra column takes in the pixel where the last span ends, even when that end is a whole
    // number.
    const int to = std::min(width_, static_cast<int>(std::ceil(highest)) + 1);
    std::uint8_t* row = Row(y);
    float run = 0;
    for (int x = from; x < to; ++x) {
      run += steps[static_cast<std::size_t>(x)];
      Combine(row[x], std::clamp(run + coverage[static_cast<std::size_t>(x)], 0.0f, 1.0f), op);
      steps[static_cast<std::size_t>(x)] = 0;
      coverage[static_cast<std::size_t>(x)] = 0;
    }
    // When to is clipped to width_, the loop stops short of the extra entry, so it is cleared
    // here.
    if (to < width_ + 1) {
      steps[static_cast<std::size_t>(to)] = 0;
      coverage[static_cast<std::size_t>(to)] = 0;
    }
    if (op == Op::Add) Touch(y, from, to);
  }
  return *this;
}

Mask& Mask::Line(Point from, Point to, float width, Op op) {
  const Point ends[] = {from, to};
  return Polyline(ends, width, op);
}

Mask& Mask::Polyline(std::span<const Point> points, float width, Op op) {
  // The distance below starts from the first point, so there must be one. A single point draws a
  // disc of diameter width.
  if (points.empty()) return *this;
  return Shape(
      BoundsOf(points, width / 2 + 1),
      [&](float x, float y) {
        float best = SegmentDistanceSquared(x, y, points.front(), points.front());
        // Taking the nearest segment draws the whole line as one shape, so joints are round and
        // overlaps do not build up. Comparing squares leaves one square root per pixel.
        for (std::size_t i = 1; i < points.size(); ++i)
          best = std::min(best, SegmentDistanceSquared(x, y, points[i - 1], points[i]));
        return std::sqrt(best) - width / 2;
      },
      op);
}

Mask& Mask::Arc(Point centre, float radius, float fromAngle, float toAngle, float width, Op op) {
  // Replaces the arc by chords about 6 pixels long, at least four. A quarter turn at radius 60 is
  // 94 pixels long and gets 15 chords, which stray from the true arc by about 0.08 pixels.
  const int steps = std::max(4, static_cast<int>(std::abs(toAngle - fromAngle) * radius / 6));
  std::vector<Point> points;
  points.reserve(static_cast<std::size_t>(steps) + 1);
  for (int i = 0; i <= steps; ++i) {
    const float a = fromAngle + (toAngle - fromAngle) * static_cast<float>(i) / static_cast<float>(steps);
    points.push_back({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
  }
  return Polyline(points, width, op);
}

Mask& Mask::Stamp(const Mask& other, Op op) {
  // The other mask's origin in this mask's pixels.
  const int x = other.x_ - x_, y = other.y_ - y_;
  // Just the overlap of the two areas is visited; without one the loops do not run.
  const int x0 = std::max(0, x), x1 = std::min(width_, x + other.width_);
  const int y0 = std::max(0, y), y1 = std::min(height_, y + other.height_);
  for (int row = y0; row < y1; ++row) {
    std::uint8_t* to = Row(row);
    const std::uint8_t* from = other.Row(row - y);
    for (int col = x0; col < x1; ++col) {
      const std::uint8_t c = from[col - x];
      // Adding keeps the larger value, so overlapping soft edges do not sum. Cutting scales by
      // what is left, rounded: 200 cut by 128 gives (200 * 127 + 127) / 255 = 100.
      to[col] = op == Op::Add ? std::max(to[col], c) : static_cast<std::uint8_t>((to[col] * (255 - c) + 127) / 255);
    }
    if (op == Op::Add) {
      // An empty row of the other mask has first >= last, which the shift preserves and Touch
      // ignores.
      const auto [first, last] = other.Span(row - y);
      Touch(row, first + x, last + x);
    }
  }
  return *this;
}

// Multiplies the coverages, and At gives 0 beyond the other mask, so everything there is erased.
// Values can only fall, so the old spans still hold.
Mask& Mask::Intersect(const Mask& other) {
  for (int y = 0; y < height_; ++y) {
    std::uint8_t* row = Row(y);
    for (int x = 0; x < width_; ++x) row[x] = static_cast<std::uint8_t>(row[x] * other.At(x + x_, y + y_) + 0.5f);
  }
  return *this;
}

void Mask::BoxPass(int radius, bool horizontal) {
  // Running sums over a window of 2 * radius + 1, with zero beyond the ends;
  // the vertical pass runs along rows so that it reads memory in order.
  const float scale = 1.0f / static_cast<float>(2 * radius + 1);
  if (horizontal) {
    std::vector<float> line(static_cast<std::size_t>(width_));
    for (int y = 0; y < height_; ++y) {
      std::uint8_t* row = Row(y);
      // The sum needs the unblurred values after their pixels have been overwritten, hence the
      // copy.
      std::copy_n(row, width_, line.begin());
      float sum = 0;
      // Primes the sum with the first radius values; the loop adds the next one before writing
      // pixel 0.
      for (int i = 0; i < std::min(radius, width_); ++i) sum += line[static_cast<std::size_t>(i)];
      for (int i = 0; i < width_; ++i) {
        // With radius 2, pixel 3 takes in value 5 and drops value 0, leaving the window 1 to 5.
        // The sums are of whole numbers, so floats hold them without drift for ordinary radii.
        if (i + radius < width_) sum += line[static_cast<std::size_t>(i + radius)];
        if (i - radius - 1 >= 0) sum -= line[static_cast<std::size_t>(i - radius - 1)];
        row[i] = static_cast<std::uint8_t>(std::clamp(sum * scale + 0.5f, 0.0f, 255.0f));
      }
    }
    return;
  }
  // Rows are overwritten while later ones still need them, so the vertical pass reads from a copy
  // of the whole mask.
  const std::vector<std::uint8_t> source = values_;
  std::vector<float> sums(static_cast<std::size_t>(width_), 0.0f);
  const auto sourceRow = [&](int y) { return &source[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_)]; };
  for (int y = 0; y < std::min(radius, height_); ++y)
    for (int x = 0; x < width_; ++x) sums[static_cast<std::size_t>(x)] += sourceRow(y)[x];
  for (int y = 0; y < height_; ++y) {
    if (y + radius < height_) {
      const std::uint8_t* enter = sourceRow(y + radius);
      for (int x = 0; x < width_; ++x) sums[static_cast<std::size_t>(x)] += enter[x];
    }
    if (y - radius - 1 >= 0) {
      const std::uint8_t* leave = sourceRow(y - radius - 1);
      for (int x = 0; x < width_; ++x) sums[static_cast<std::size_t>(x)] -= leave[x];
    }
    std::uint8_t* row = Row(y);
    for (int x = 0; x < width_; ++x)
      row[x] = static_cast<std::uint8_t>(std::clamp(sums[static_cast<std::size_t>(x)] * scale + 0.5f, 0.0f, 255.0f));
  }
}

// Reads the spans instead of the pixels, so it is quick but may be larger than the ink, for
// example after a cut.
Box Mask::SpanBounds() const {
  int x0 = width_, y0 = height_, x1 = 0, y1 = 0;
  for (int row = 0; row < height_; ++row) {
    const auto [first, last] = Span(row);
    if (first >= last) continue;
    x0 = std::min(x0, first);
    x1 = std::max(x1, last);
    y0 = std::min(y0, row);
    y1 = row + 1;
  }
  if (x0 >= x1) return {static_cast<float>(x_), static_cast<float>(y_), 0, 0};
  return {static_cast<float>(x0 + x_), static_cast<float>(y0 + y_), static_cast<float>(x1 - x0),
          static_cast<float>(y1 - y0)};
}

Mask Mask::Blurred(float radius) const {
  // Three box passes each way approach a Gaussian; each spreads by `box`.
  // Only the part that holds coverage is blurred.
  const int box = std::max(1, static_cast<int>(std::lround(radius / 2)));
  // Each pass carries coverage box pixels further, so three need this much room or the soft edge
  // would be cut off. Radius 8 gives box 4 and margin 12.
  const int margin = 3 * box;
  const Box held = SpanBounds();
  Mask soft(static_cast<int>(held.x) - margin, static_cast<int>(held.y) - margin, static_cast<int>(held.w) + 2 * margin,
            static_cast<int>(held.h) + 2 * margin);
  soft.Stamp(*this);
  for (int pass = 0; pass < 3; ++pass) {
    soft.BoxPass(box, true);
    soft.BoxPass(box, false);
  }
  // BoxPass writes values without updating spans, so readers would miss the softened edge unless
  // every row is marked.
  soft.TouchAll();
  return soft;
}

Mask Mask::Rotated180(int areaWidth, int areaHeight) const {
  // Columns x_ to x_ + width_ land mirrored in the area: origin 10 and width 30 in an area 100
  // wide give origin 60. Reversing the whole buffer flips rows and columns at once.
  Mask turned(areaWidth - x_ - width_, areaHeight - y_ - height_, width_, height_);
  std::reverse_copy(values_.begin(), values_.end(), turned.values_.begin());
  for (int row = 0; row < height_; ++row) {
    const std::size_t from = static_cast<std::size_t>(height_ - 1 - row);
    // A span [s, e) becomes [width_ - e, width_ - s), so [4, 10) in 30 columns turns into [20,
    // 26). Empty rows get the standard empty span.
    turned.starts_[static_cast<std::size_t>(row)] = starts_[from] < ends_[from] ? width_ - ends_[from] : width_;
    turned.ends_[static_cast<std::size_t>(row)] = starts_[from] < ends_[from] ? width_ - starts_[from] : 0;
  }
  return turned;
}

Mask Mask::Trimmed() const {
  // The bounds are whole pixels, so the new mask matches them exactly; with no ink it has zero
  // size.
  const Box ink = InkBounds();
  Mask trimmed(ink);
  trimmed.Stamp(*this);
  return trimmed;
}

Box Mask::InkBounds() const {
  int x0 = width_, y0 = height_, x1 = -1, y1 = -1;
  for (int y = 0; y < height_; ++y) {
    const std::uint8_t* row = Row(y);
    const auto [first, last] = Span(y);
    for (int x = first; x < last; ++x) {
      // Values up to 5, about 2% coverage, do not count as ink, so a faint fringe does not enlarge
      // the box and Trimmed may drop it.
      if (row[x] <= 5) continue;
      x0 = std::min(x0, x);
      x1 = std::max(x1, x);
      y0 = std::min(y0, y);
      y1 = std::max(y1, y);
    }
  }
  if (x1 < 0) return {static_cast<float>(x_), static_cast<float>(y_), 0, 0};
  // The largest column and row are inclusive here, hence the + 1.
  return {static_cast<float>(x0 + x_), static_cast<float>(y0 + y_), static_cast<float>(x1 - x0 + 1),
          static_cast<float>(y1 - y0 + 1)};
}

}  // namespace art
