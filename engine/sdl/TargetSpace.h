#pragma once
// The pixels of a drawing target that shows the whole canvas: the canvas's
// centre-origin, y-up points scaled onto a target whose origin is its top left
// and whose y points down, with the canvas's top-left corner at an offset (the
// bars of a letterboxed window).

#include <SDL.h>

#include <cmath>

#include "engine/Math.h"

namespace engine::sdl {

struct TargetSpace {
  // The canvas's size in its own units.
  Vec2 canvas{1920, 1080};
  // Target pixels per canvas unit.
  float scale = 1;
  // Where the canvas's top-left corner lies on the target, in pixels.
  int originX = 0;
  int originY = 0;

  // The target pixel over a canvas point.
  Vec2 ToPixels(Vec2 p) const {
    return {static_cast<float>(originX) + (p.x + canvas.x * 0.5f) * scale,
            static_cast<float>(originY) + (canvas.y * 0.5f - p.y) * scale};
  }
  // The target's pixels that show the canvas.
  SDL_Rect Bounds() const {
    return {originX, originY, static_cast<int>(std::lround(canvas.x * scale)),
            static_cast<int>(std::lround(canvas.y * scale))};
  }
};

}  // namespace engine::sdl
