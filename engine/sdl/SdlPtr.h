#pragma once
// Owning pointers to SDL objects, freed with the matching SDL call.

#include <SDL.h>
#include <SDL_ttf.h>

#include <memory>

namespace engine::sdl {

// Frees each kind of SDL object the back end holds.
struct SdlDeleter {
  void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
  void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
  void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
  void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
};

// A unique pointer to an SDL object.
template <class T>
using SdlPtr = std::unique_ptr<T, SdlDeleter>;

}  // namespace engine::sdl
