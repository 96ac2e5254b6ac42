/*
 * Computes one uniform scale and offset when built, which both mappings and the viewport then
 * share.
 */
#include "engine/sdl/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace engine::sdl {

Letterbox::Letterbox(Vec2 canvas, int outputWidth, int outputHeight) : canvas_(canvas) {
  const float w = static_cast<float>(std::max(outputWidth, 1));
  const float h = static_cast<float>(std::max(outputHeight, 1));
  // The tighter side decides: 1920x1080 in 1280x1024 gives a scale of 2/3, a picture 720 high and
  // bars of 152 above and below.
  scale_ = std::min(w / canvas.x, h / canvas.y);
  origin_ = {(w - canvas.x * scale_) * 0.5f, (h - canvas.y * scale_) * 0.5f};
}

SDL_Rect Letterbox::Viewport() const {
  const int x = static_cast<int>(std::lround(origin_.x));
  const int y = static_cast<int>(std::lround(origin_.y));
  // Rounding the edges, not the width, keeps each within half a unit of its true place.
  const int right = static_cast<int>(std::lround(origin_.x + canvas_.x * scale_));
  const int bottom = static_cast<int>(std::lround(origin_.y + canvas_.y * scale_));
  return {x, y, std::max(right - x, 1), std::max(bottom - y, 1)};
}

Vec2 Letterbox::ToCanvas(float x, float y) const {
  return {(x - origin_.x) / scale_ - canvas_.x * 0.5f, canvas_.y * 0.5f - (y - origin_.y) / scale_};
}

Vec2 Letterbox::ToOutput(Vec2 p) const {
  return {origin_.x + (p.x + canvas_.x * 0.5f) * scale_, origin_.y + (canvas_.y * 0.5f - p.y) * scale_};
}

}  // namespace engine::sdl
