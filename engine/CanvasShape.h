#pragma once
// The canvas's shape for a screen: the size the scenes are laid out for,
// made wider (a long phone) or taller (a tablet) to the screen's proportions
// between 4:3 and 21:9, in whole units. A screen of another shape shows
// bars beside the nearest of those.

#include <algorithm>
#include <cmath>

#include "engine/Math.h"

namespace engine {

inline constexpr float kNarrowestAspect = 4.0f / 3.0f;
inline constexpr float kWidestAspect = 21.0f / 9.0f;

// The largest canvas any screen gives a layout: something that must cover
// every screen but cannot fill one (it lies inside a panel) takes this size.
inline constexpr Vec2 LargestCanvas(Vec2 layout) {
  return {layout.y * kWidestAspect > layout.x ? layout.y * kWidestAspect : layout.x,
          layout.x / kNarrowestAspect > layout.y ? layout.x / kNarrowestAspect : layout.y};
}

inline Vec2 CanvasShape(Vec2 layout, float width, float height) {
  if (!(width > 0) || !(height > 0)) return layout;
  const float aspect = std::clamp(width / height, kNarrowestAspect, kWidestAspect);
  if (aspect >= layout.x / layout.y) return {std::max(layout.x, std::round(layout.y * aspect)), layout.y};
  return {layout.x, std::max(layout.y, std::round(layout.x / aspect))};
}

}  // namespace engine
