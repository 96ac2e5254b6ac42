#pragma once
// A rectangle of a node's space as it lands on the target: an upright
// rectangle turned about its centre, possibly mirrored, which is what
// SDL_RenderCopyEx draws.

#include <SDL.h>

#include "engine/Math.h"
#include "engine/sdl/TargetSpace.h"

namespace engine::sdl {

struct ScreenQuad {
  // The rectangle before its turn, centred where the quad's centre lands (pixels).
  SDL_FRect rect{};
  // Clockwise degrees on the target, about the rectangle's centre.
  double angle = 0;
  // Mirroring, for a negative scale.
  SDL_RendererFlip flip = SDL_FLIP_NONE;

  // Places the rectangle of the given centre and size in a node's space, under
  // the node's world transform.
  static ScreenQuad Place(const Affine& world, Vec2 centre, Vec2 size, const TargetSpace& space);
  // The upright box the quad covers, in pixels.
  SDL_FRect Bounds() const;
  // The whole pixels an upright quad covers (neighbours meet without a seam).
  SDL_Rect Snapped() const;
  // Whether the quad covers no area.
  bool Empty() const { return rect.w < 0.01f || rect.h < 0.01f; }
  // Draws the texture over the quad with the texture's current colour and alpha.
  void Draw(SDL_Renderer* renderer, SDL_Texture* texture) const;
};

// Whether two pixel boxes overlap.
bool Overlaps(const SDL_FRect& box, const SDL_Rect& clip);

}  // namespace engine::sdl
