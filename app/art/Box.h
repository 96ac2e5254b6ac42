#pragma once
// An axis-aligned rectangle in picture pixels, given by its top-left corner
// and size, with the rounded-box measures the rasterisers share.

#include <algorithm>
#include <cmath>

#include "app/art/Point.h"

namespace art {

struct Box {
  float x = 0;
  float y = 0;
  float w = 0;
  float h = 0;

  // The right and bottom edges.
  constexpr float Right() const { return x + w; }
  constexpr float Bottom() const { return y + h; }
  // The middle of the box.
  constexpr Point Centre() const { return {x + w / 2, y + h / 2}; }
  // The box shrunk by d on every side (grown when d is negative).
  constexpr Box Inset(float d) const { return {x + d, y + d, w - 2 * d, h - 2 * d}; }
  // A box of the given size centred on c.
  static constexpr Box Around(Point c, float width, float height) {
    return {c.x - width / 2, c.y - height / 2, width, height};
  }

  // Signed distance from p to the edge of this box with its corners rounded
  // by radius (negative inside).
  float RoundedDistance(Point p, float radius) const {
    const float hx = w / 2, hy = h / 2;
    const float r = std::clamp(radius, 0.0f, std::min(hx, hy));
    const float qx = std::abs(p.x - x - hx) - (hx - r);
    const float qy = std::abs(p.y - y - hy) - (hy - r);
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
  }

  // Half the width, about its centre, of a rounded box's row at vertical
  // distance dy from its middle, for a box of half size `half` with corners
  // rounded by radius; negative when the row misses the box.
  static float RoundedRowHalfWidth(float dy, Point half, float radius) {
    if (dy > half.y) return -1;
    const float straight = half.y - radius;
    if (dy <= straight) return half.x;
    const float t = dy - straight;
    return half.x - radius + std::sqrt(std::max(radius * radius - t * t, 0.0f));
  }
};

}  // namespace art
