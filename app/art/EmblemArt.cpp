/*
 * Builds the emblems as coverage masks from simple shapes, with no colour of their own. Draw makes
 * a mask slightly larger than the box and passes it to the function for the chosen emblem, which
 * places its parts in fractions of the box through Unit. Two outline makers, for stars and leaves,
 * are static so that other drawing code can use them too. Order matters inside each emblem: a cut
 * removes only what has been drawn before it, and shapes added later can fill it again.
 */
#include "app/art/EmblemArt.h"

#include <cmath>
#include <numbers>

#include "app/art/Canvas.h"

namespace art {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Maps unit coordinates of the box to picture pixels.
struct Unit {
  // The three forms differ in what they return: two numbers give a position including the box's
  // origin, one number gives a bare length, and Rect gives both. In a box at 10, 20 of 200 by 200,
  // (0.5, 0.24) becomes (110, 68) and the length 0.1 becomes 20. Lengths scale with the width
  // alone, so the proportions hold only in a square box.
  Box box;
  Point operator()(float u, float v) const { return {box.x + u * box.w, box.y + v * box.h}; }
  float operator()(float length) const { return length * box.w; }
  Box Rect(float u, float v, float w, float h) const {
    return {box.x + u * box.w, box.y + v * box.h, w * box.w, h * box.h};
  }
};

// A point on the quadratic curve a-b-c at t.
Point Quadratic(Point a, Point b, Point c, float t) {
  // The curve starts at a and ends at c, but b only pulls it: at t = 0.5 the point is a quarter of
  // a, half of b and a quarter of c.
  const float s = 1 - t;
  return {s * s * a.x + 2 * s * t * b.x + t * t * c.x, s * s * a.y + 2 * s * t * b.y + t * t * c.y};
}

// The outline mirrored about the vertical line x = axis, in reverse order, so
// that a left half followed by its mirror closes a symmetric shape.
std::vector<Point> MirrorClosed(const std::vector<Point>& left, float axis) {
  std::vector<Point> outline = left;
  // Going backwards continues from where the left half ended, so the outline does not cross
  // itself. With the axis at 100, an x of 80 becomes 120. The half may run upwards or downwards.
  for (auto p = left.rbegin(); p != left.rend(); ++p) outline.push_back({2 * axis - p->x, p->y});
  return outline;
}

}  // namespace

EmblemArt::EmblemArt(Fonts& fonts) : fonts_(fonts) {}

std::vector<Point> EmblemArt::StarOutline(Point centre, float outer, float inner, int points) {
  std::vector<Point> outline;
  for (int i = 0; i < 2 * points; ++i) {
    // Starts at minus a quarter turn, which is upwards because y grows downwards. Five points give
    // ten corners, 36 degrees apart, alternating between the outer and inner radius. The first
    // corner is not repeated at the end.
    const float angle = -kPi / 2 + static_cast<float>(i) * kPi / static_cast<float>(points);
    const float r = i % 2 == 0 ? outer : inner;
    outline.push_back({centre.x + r * std::cos(angle), centre.y + r * std::sin(angle)});
  }
  return outline;
}

std::vector<Point> EmblemArt::LeafOutline(Point from, Point bend, Point to, float width) {
  constexpr int kSteps = 14;
  std::vector<Point> left, right;
  for (int i = 0; i <= kSteps; ++i) {
    const float t = static_cast<float>(i) / kSteps;
    const Point p = Quadratic(from, bend, to, t);
    // The points just after and just before t give the curve's direction. Clamping keeps them on
    // the curve, so at either end the direction comes from one side only.
    const Point q = Quadratic(from, bend, to, std::min(t + 0.01f, 1.0f));
    const Point r = Quadratic(from, bend, to, std::max(t - 0.01f, 0.0f));
    // The direction turned by a quarter circle, pointing across the leaf.
    float nx = -(q.y - r.y), ny = q.x - r.x;
    // The lower bound avoids a division by zero when the points coincide.
    const float length = std::max(std::sqrt(nx * nx + ny * ny), 1e-6f);
    // The sine is 0 at both ends and 1 in the middle, which makes the tips pointed. A width of 14
    // gives 7 on each side at t = 0.5.
    const float half = width / 2 * std::sin(kPi * t);
    nx *= half / length;
    ny *= half / length;
    left.push_back({p.x + nx, p.y + ny});
    right.push_back({p.x - nx, p.y - ny});
  }
  // The right edge is added backwards so that the outline runs up one side and down the other.
  left.insert(left.end(), right.rbegin(), right.rend());
  return left;
}

Mask EmblemArt::Draw(Emblem emblem, Box box) {
  // Two extra pixels on each side keep edges that touch the box from being cut off.
  Mask mask(box.Inset(-2));
  switch (emblem) {
    case Emblem::Suits:
      Suits(mask, box);
      break;
    case Emblem::Palm:
      Palm(mask, box);
      break;
    case Emblem::Tower:
      Tower(mask, box);
      break;
    case Emblem::Crescent:
      Crescent(mask, box);
      break;
    case Emblem::Pagoda:
      Pagoda(mask, box);
      break;
    case Emblem::Star:
      Star(mask, box);
      break;
    case Emblem::Column:
      Column(mask, box);
      break;
    case Emblem::Eiffel:
      Eiffel(mask, box);
      break;
    case Emblem::Crown:
      Crown(mask, box);
      break;
  }
  return mask;
}

void EmblemArt::Suits(Mask& mask, Box box) {
  const Unit u{box};
  mask.Ring(u(0.5f, 0.5f), u(0.47f), u(0.018f)).Ring(u(0.5f, 0.5f), u(0.42f), u(0.008f));
  // Symbols are sized from the box's width and rendered on each call, without a cache.
  const int pixels = static_cast<int>(u(0.3f));
  const char* suits[] = {"\u2660", "\u2665", "\u2663", "\u2666"};
  // Spade at the top, then clockwise: heart, club, diamond. The order has to match the array
  // above.
  const Point at[] = {u(0.5f, 0.24f), u(0.76f, 0.5f), u(0.5f, 0.76f), u(0.24f, 0.5f)};
  for (int i = 0; i < 4; ++i) mask.Stamp(Canvas::Centred(fonts_.Text(FontFace::Sans, pixels, suits[i]), at[i]));
  mask.Polygon(std::vector<Point>{u(0.5f, 0.44f), u(0.54f, 0.5f), u(0.5f, 0.56f), u(0.46f, 0.5f)});
}

void EmblemArt::Palm(Mask& mask, Box box) {
  const Unit u{box};
  mask.Ring(u(0.64f, 0.36f), u(0.17f), u(0.022f));
  // Waves along the shore.
  for (int line = 0; line < 2; ++line) {
    std::vector<Point> wave;
    for (int i = 0; i <= 40; ++i) {
      const float t = static_cast<float>(i) / 40;
      // Eight times pi over the width makes four full waves. The second line lies 0.07 lower and
      // is shifted by one radian, so the two do not run parallel.
      wave.push_back(u(0.08f + 0.84f * t, 0.84f + 0.07f * static_cast<float>(line) +
                                              0.015f * std::sin(t * kPi * 8 + static_cast<float>(line))));
    }
    mask.Polyline(wave, u(0.018f));
  }
  // A leaning trunk, wider at its foot.
  const Point foot = u(0.34f, 0.82f), bend = u(0.36f, 0.5f), top = u(0.47f, 0.3f);
  std::vector<Point> trunk = LeafOutline(foot, bend, top, u(0.07f));
  // The leaf shape narrows to nothing at its ends. This stroke along the same curve keeps the
  // trunk 0.035 wide there, while the leaf widens its middle to 0.07.
  mask.Polyline(std::vector<Point>{foot, Quadratic(foot, bend, top, 0.5f), top}, u(0.035f));
  mask.Polygon(trunk);
  // Fronds hanging from the crown.
  const Point fronds[][2] = {{u(0.22f, 0.2f), u(0.13f, 0.42f)},  {u(0.36f, 0.12f), u(0.24f, 0.18f)},
                             {u(0.58f, 0.12f), u(0.72f, 0.2f)},  {u(0.74f, 0.22f), u(0.82f, 0.44f)},
                             {u(0.47f, 0.16f), u(0.49f, 0.08f)}, {u(0.3f, 0.34f), u(0.26f, 0.55f)},
                             {u(0.62f, 0.32f), u(0.66f, 0.54f)}};
  // Each pair holds the bend and the tip; all fronds start at the top of the trunk, where the
  // circle below covers their joined ends.
  for (const auto& frond : fronds) mask.Polygon(LeafOutline(top, frond[0], frond[1], u(0.07f)));
  mask.Circle(top, u(0.035f));
}

void EmblemArt::Tower(Mask& mask, Box box) {
  const Unit u{box};
  // A stepped, tapering tower and its spire.
  const std::vector<Point> left = {u(0.36f, 0.9f),   u(0.39f, 0.72f), u(0.415f, 0.72f),
                                   u(0.435f, 0.54f), u(0.45f, 0.54f), u(0.465f, 0.36f),
                                   u(0.475f, 0.36f), u(0.487f, 0.2f), u(0.495f, 0.04f)};
  // The half runs from the foot up to the spire, so its mirror comes back down and the closing
  // edge is the foot.
  mask.Polygon(MirrorClosed(left, u(0.5f, 0).x));
  // Lower towers either side.
  mask.RoundedRect(u.Rect(0.2f, 0.62f, 0.1f, 0.28f), u(0.01f)).RoundedRect(u.Rect(0.7f, 0.55f, 0.1f, 0.35f), u(0.01f));
  mask.RoundedRect(u.Rect(0.12f, 0.74f, 0.07f, 0.16f), u(0.01f))
      .RoundedRect(u.Rect(0.81f, 0.7f, 0.07f, 0.2f), u(0.01f));
  mask.RoundedRect(u.Rect(0.06f, 0.9f, 0.88f, 0.025f), u(0.01f));
  // A crescent moon.
  mask.Circle(u(0.76f, 0.22f), u(0.085f)).Circle(u(0.795f, 0.2f), u(0.075f), Op::Cut);
}

void EmblemArt::Crescent(Mask& mask, Box box) {
  const Unit u{box};
  // The cutting circle is a little smaller and lies to the right, leaving a crescent about 0.12
  // thick on the left that opens to the right.
  mask.Circle(u(0.4f, 0.5f), u(0.3f)).Circle(u(0.49f, 0.47f), u(0.27f), Op::Cut);
  for (int i = 0; i < 5; ++i) {
    const float angle = -kPi / 2 + static_cast<float>(i) * 2 * kPi / 5;
    const Point at{u(0.62f, 0.5f).x + u(0.14f) * std::cos(angle), u(0.62f, 0.5f).y + u(0.14f) * std::sin(angle)};
    // Drawn after the cut because the stars stand in the space it clears; before it, they would be
    // erased.
    mask.Polygon(StarOutline(at, u(0.062f), u(0.025f)));
  }
}

void EmblemArt::Pagoda(Mask& mask, Box box) {
  const Unit u{box};
  const float cx = u(0.5f, 0).x;
  // Three storeys, each a body under an upswept roof, narrowing upwards.
  for (int storey = 0; storey < 3; ++storey) {
    const float s = static_cast<float>(storey);
    // The storeys are 0.62, 0.48 and 0.34 wide, with roof lines at 0.66, 0.46 and 0.26. These
    // values are already in pixels, so only lengths from u may be added to them.
    const float width = u(0.62f - 0.14f * s);
    const float roof = u(0.3f, 0.66f - 0.2f * s).y;
    const float lift = u(0.05f);
    // The outer tips rise above the roof line while the lower corners drop below it, which gives
    // the upward sweep.
    const std::vector<Point> eave = {
        {cx - width / 2 - u(0.06f), roof - lift},      {cx - width / 2 + u(0.03f), roof + u(0.035f)},
        {cx + width / 2 - u(0.03f), roof + u(0.035f)}, {cx + width / 2 + u(0.06f), roof - lift},
        {cx + width * 0.28f, roof - u(0.07f)},         {cx - width * 0.28f, roof - u(0.07f)}};
    mask.Polygon(eave);
    const float bodyWidth = width * 0.66f;
    // The body starts at 0.03, just inside the roof's lower edge at 0.035, so no gap shows between
    // them.
    mask.RoundedRect({cx - bodyWidth / 2, roof + u(0.03f), bodyWidth, u(0.13f)}, u(0.008f));
    // A door or windows cut into the body.
    mask.RoundedRect({cx - u(0.03f), roof + u(0.07f), u(0.06f), u(0.09f)}, u(0.02f), Op::Cut);
  }
  mask.Polygon(std::vector<Point>{u(0.47f, 0.2f), u(0.5f, 0.05f), u(0.53f, 0.2f)});
  mask.RoundedRect(u.Rect(0.14f, 0.92f, 0.72f, 0.035f), u(0.01f));
}

void EmblemArt::Star(Mask& mask, Box box) {
  const Unit u{box};
  // A marquee of bulbs round a bold star.
  for (int i = 0; i < 28; ++i) {
    const float angle = static_cast<float>(i) * 2 * kPi / 28;
    mask.Circle({u(0.5f, 0).x + u(0.45f) * std::cos(angle), u(0, 0.5f).y + u(0.45f) * std::sin(angle)}, u(0.018f));
  }
  // The centre is lower than the bulbs' because a star reaches further up than down: 0.36 above
  // but about 0.29 below. From 0.53 it spans roughly 0.17 to 0.82, close to the middle of the box.
  std::vector<Point> outline = StarOutline(u(0.5f, 0.53f), u(0.36f), u(0.15f));
  // StarOutline leaves the shape open, so the first corner is repeated for the stroke to run all
  // the way round.
  outline.push_back(outline.front());
  mask.Polyline(outline, u(0.03f));
  mask.Polygon(StarOutline(u(0.5f, 0.53f), u(0.24f), u(0.1f)));
  for (const Point& sparkle : {u(0.2f, 0.22f), u(0.8f, 0.25f), u(0.78f, 0.8f)})
    mask.Polygon(StarOutline(sparkle, u(0.05f), u(0.012f), 4));
}

void EmblemArt::Column(Mask& mask, Box box) {
  const Unit u{box};
  // Capital with volutes, fluted shaft, stepped base.
  mask.RoundedRect(u.Rect(0.3f, 0.18f, 0.4f, 0.04f), u(0.008f));
  mask.Ring(u(0.31f, 0.25f), u(0.035f), u(0.016f)).Ring(u(0.69f, 0.25f), u(0.035f), u(0.016f));
  mask.RoundedRect(u.Rect(0.34f, 0.22f, 0.32f, 0.05f), u(0.008f));
  mask.RoundedRect(u.Rect(0.38f, 0.27f, 0.24f, 0.54f), u(0.004f));
  for (int flute = 0; flute < 4; ++flute) {
    const float x = 0.41f + 0.06f * static_cast<float>(flute);
    // The grooves stand at 0.41, 0.47, 0.53 and 0.59, evenly about the middle. They stop short of
    // the shaft's ends, leaving solid bands there.
    mask.Line(u(x, 0.3f), u(x, 0.78f), u(0.014f), Op::Cut);
  }
  mask.RoundedRect(u.Rect(0.34f, 0.81f, 0.32f, 0.04f), u(0.006f));
  mask.RoundedRect(u.Rect(0.3f, 0.85f, 0.4f, 0.05f), u(0.006f));
  // Laurel branches either side.
  for (int side = -1; side <= 1; side += 2) {
    const float sx = static_cast<float>(side);
    // With y growing downwards, these angles lie in the lower half of the circle. The left range
    // is the right one mirrored: 0.08 and 0.42 of pi become 0.92 and 0.58.
    mask.Arc(u(0.5f, 0.52f), u(0.4f), side < 0 ? kPi * 0.58f : kPi * 0.08f, side < 0 ? kPi * 0.92f : kPi * 0.42f,
             u(0.012f));
    for (int leaf = 0; leaf < 5; ++leaf) {
      const float t = static_cast<float>(leaf) / 4;
      // The five leaves are spread from 0.08 to 0.42 of pi off the vertical, the same span as the
      // arcs.
      const float angle = kPi / 2 + sx * (kPi * 0.08f + t * kPi * 0.34f);
      const Point base{u(0.5f, 0).x + u(0.4f) * std::cos(angle), u(0, 0.52f).y + u(0.4f) * std::sin(angle)};
      const Point tip{base.x + sx * u(0.07f), base.y - u(0.05f)};
      mask.Polygon(LeafOutline(base, {base.x + sx * u(0.02f), base.y - u(0.05f)}, tip, u(0.035f)));
    }
  }
}

void EmblemArt::Eiffel(Mask& mask, Box box) {
  const Unit u{box};
  // The left edge flares out towards the foot; the right mirrors it.
  std::vector<Point> left;
  for (int i = 0; i <= 24; ++i) {
    const float v = 0.1f + 0.82f * static_cast<float>(i) / 24;
    // The power keeps the upper part slim and moves most of the flare to the foot: the half width
    // is 0.022 at the top, about 0.077 halfway down and 0.312 at the bottom.
    const float half = 0.022f + 0.29f * std::pow((v - 0.1f) / 0.82f, 2.4f);
    left.push_back(u(0.5f - half, v));
  }
  std::vector<Point> outline = {u(0.5f, 0.02f)};
  // The tip lies on the axis, so it appears both first and last in the mirrored outline.
  outline.insert(outline.end(), left.begin(), left.end());
  outline = MirrorClosed(outline, u(0.5f, 0).x);
  mask.Polygon(outline);
  // The arch between the legs and the openings above the platforms.
  mask.Ellipse(u(0.5f, 0.95f), {u(0.17f), u(0.16f)}, Op::Cut);
  mask.Polygon(std::vector<Point>{u(0.44f, 0.68f), u(0.5f, 0.46f), u(0.56f, 0.68f)}, Op::Cut);
  // The platforms come after the cuts so that they stay solid: this one closes the base of the
  // triangular opening, and the next covers its apex at 0.46.
  mask.RoundedRect(u.Rect(0.26f, 0.68f, 0.48f, 0.035f), u(0.008f));
  mask.RoundedRect(u.Rect(0.38f, 0.44f, 0.24f, 0.03f), u(0.006f));
  mask.RoundedRect(u.Rect(0.445f, 0.24f, 0.11f, 0.025f), u(0.005f));
}

void EmblemArt::Crown(Mask& mask, Box box) {
  const Unit u{box};
  const std::vector<Point> outline = {u(0.16f, 0.74f), u(0.1f, 0.32f), u(0.32f, 0.5f), u(0.5f, 0.22f),
                                      u(0.68f, 0.5f),  u(0.9f, 0.32f), u(0.84f, 0.74f)};
  mask.Polygon(outline);
  for (const Point& tip : {u(0.1f, 0.3f), u(0.5f, 0.19f), u(0.9f, 0.3f)}) mask.Circle(tip, u(0.045f));
  mask.RoundedRect(u.Rect(0.15f, 0.76f, 0.7f, 0.1f), u(0.02f));
  // Jewels are holes in the band, so whatever lies under the emblem shows through them. The band
  // has to be drawn first.
  for (const float x : {0.3f, 0.5f, 0.7f}) mask.Circle(u(x, 0.81f), u(0.025f), Op::Cut);
  mask.Polygon(StarOutline(u(0.5f, 0.58f), u(0.07f), u(0.03f)), Op::Cut);
}

}  // namespace art
