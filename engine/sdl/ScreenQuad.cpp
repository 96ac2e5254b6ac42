/*
 * A node's rectangle is broken down from its world matrix into an upright pixel rectangle, an
 * angle and a flip. Quads with neither turn nor flip are snapped to whole pixels when drawn, while
 * the others keep fractional coordinates. Bounds and Overlaps let a caller discard a quad before
 * drawing it.
 */
#include "engine/sdl/ScreenQuad.h"

#include <cmath>

namespace engine::sdl {
namespace {

constexpr double kDegreesPerRadian = 180.0 / 3.14159265358979323846;

}  // namespace

ScreenQuad ScreenQuad::Place(const Affine& world, Vec2 centre, Vec2 size, const TargetSpace& space) {
  ScreenQuad quad;
  // This length is the horizontal scale whatever the turn: a = 0, c = 2 is a scale of 2 turned by
  // a quarter.
  const float sx = std::sqrt(world.a * world.a + world.c * world.c);
  // A zero scale leaves the quad empty and keeps the division below from dividing by zero.
  if (sx <= 0) return quad;
  // Shear, which no node makes on its own, is dropped: a turned parent with an
  // uneven scale is the only source of it.
  const float sy = world.Determinant() / sx;
  const Vec2 at = space.ToPixels(world.Apply(centre));
  const float w = size.x * sx * space.scale;
  const float h = size.y * std::fabs(sy) * space.scale;
  quad.rect = {at.x - w * 0.5f, at.y - h * 0.5f, w, h};
  // Counter-clockwise with y up is clockwise with y down: the sign flips.
  quad.angle = -std::atan2(world.c, world.a) * kDegreesPerRadian;
  // Bounds and Draw compare the angle with exactly 0, so rounding noise must not make an upright
  // quad look turned.
  if (std::fabs(quad.angle) < 1e-3) quad.angle = 0;
  // A horizontal mirror comes out as a half turn with a vertical flip, which is the same picture.
  quad.flip = sy < 0 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
  return quad;
}

SDL_FRect ScreenQuad::Bounds() const {
  if (angle == 0) return rect;
  const double rad = angle / kDegreesPerRadian;
  const float c = static_cast<float>(std::fabs(std::cos(rad))), s = static_cast<float>(std::fabs(std::sin(rad)));
  // A 100 by 20 quad at 90 degrees has c = 0 and s = 1, so the halves are 10 and 50.
  const float hw = (c * rect.w + s * rect.h) * 0.5f, hh = (s * rect.w + c * rect.h) * 0.5f;
  const float cx = rect.x + rect.w * 0.5f, cy = rect.y + rect.h * 0.5f;
  return {cx - hw, cy - hh, hw * 2, hh * 2};
}

SDL_Rect ScreenQuad::Snapped() const {
  const int x0 = static_cast<int>(std::lround(rect.x)), y0 = static_cast<int>(std::lround(rect.y));
  // Edges are rounded, not the width: x = 10.4 and w = 5.2 run from 10 to 16, where a neighbour
  // starting at 15.6 begins.
  return {x0, y0, static_cast<int>(std::lround(rect.x + rect.w)) - x0, static_cast<int>(std::lround(rect.y + rect.h)) - y0};
}

void ScreenQuad::Draw(SDL_Renderer* renderer, SDL_Texture* texture) const {
  if (angle == 0 && flip == SDL_FLIP_NONE) {
    const SDL_Rect snapped = Snapped();
    SDL_RenderCopy(renderer, texture, nullptr, &snapped);
    return;
  }
  SDL_RenderCopyExF(renderer, texture, nullptr, &rect, angle, nullptr, flip);
}

bool Overlaps(const SDL_FRect& box, const SDL_Rect& clip) {
  // Boxes that merely share an edge do not overlap.
  return box.x < static_cast<float>(clip.x + clip.w) && box.x + box.w > static_cast<float>(clip.x) &&
         box.y < static_cast<float>(clip.y + clip.h) && box.y + box.h > static_cast<float>(clip.y);
}

}  // namespace engine::sdl
