#pragma once
// The shapes particle pieces are drawn with, made in code once per SDL
// renderer: a soft light, a four-pointed sparkle, a gold coin and a
// plain square, all white or gold so that a tint colours them.

#include <SDL.h>

#include <array>

#include "engine/sdl/ParticlePainter.h"
#include "engine/sdl/SdlPtr.h"

namespace engine::sdl {

class ParticleSprites {
 public:
  explicit ParticleSprites(SDL_Renderer* renderer) : renderer_(renderer) {}

  // The texture of a shape, made on first use; nullptr if it cannot be made.
  SDL_Texture* Texture(ParticlePainter::Sprite sprite);
  // The picture of a shape the texture was made from (nullptr before).
  SDL_Surface* Surface(ParticlePainter::Sprite sprite) const { return surfaces_[static_cast<std::size_t>(sprite)].get(); }
  // Forgets every texture (the renderer has lost them).
  void Clear();

 private:
  // A new picture of the shape.
  static SdlPtr<SDL_Surface> Draw(ParticlePainter::Sprite sprite);

  SDL_Renderer* renderer_;
  std::array<SdlPtr<SDL_Texture>, 4> textures_;
  std::array<SdlPtr<SDL_Surface>, 4> surfaces_;
};

}  // namespace engine::sdl
