#pragma once
// Ownership of SDL surfaces.

#include <SDL.h>

#include <memory>

namespace art {

// Frees the surface it is given.
struct SurfaceDeleter {
  // Frees the surface.
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};

// A surface with one owner.
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

}  // namespace art
