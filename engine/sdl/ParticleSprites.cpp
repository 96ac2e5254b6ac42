/*
 * Each shape is computed pixel by pixel from a formula, kept as a surface and uploaded as a
 * texture on the first request. Texture looks for the texture, then for the surface, and makes
 * only what is absent. Clear drops the textures but leaves the surfaces, so the next request
 * uploads again without redrawing. Both arrays are indexed by the Sprite value, so they need a
 * slot for each enumerator.
 */
#include "engine/sdl/ParticleSprites.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine::sdl {
namespace {

using Sprite = ParticlePainter::Sprite;

struct Rgba {
  float r, g, b, a;
};

// The colour of a shape at a point of [-1, 1] squared.
Rgba Shade(Sprite sprite, float x, float y) {
  const float r = std::sqrt(x * x + y * y);
  switch (sprite) {
    case Sprite::Glow: {
      // A soft rounded rectangle: full in the middle, fading out towards the
      // edges, so that a wide glow still shows around what stands on it.
      const float box = std::cbrt(std::pow(std::fabs(x), 3.0f) + std::pow(std::fabs(y), 3.0f));
      // Alpha is full up to box 0.7 and gone at 1, with a smooth curve between: box 0.85 gives t =
      // 0.5 and alpha 0.25 * 2 = 0.5.
      const float t = std::clamp((1 - box) / 0.3f, 0.0f, 1.0f);
      return {1, 1, 1, t * t * (3 - 2 * t)};
    }
    case Sprite::Sparkle: {
      // Two crossed rays, each narrow across and fading along its length: at (0, 0.5) the first
      // gives 1 * 0.25 and the second 0.
      const float ray = std::max(0.0f, 1 - std::fabs(x) * 7) * (1 - std::fabs(y)) * (1 - std::fabs(y)) +
                        std::max(0.0f, 1 - std::fabs(y) * 7) * (1 - std::fabs(x)) * (1 - std::fabs(x));
      const float core = std::max(0.0f, 1 - r * 2.5f);
      return {1, 1, 1, std::min(1.0f, ray + core * core)};
    }
    case Sprite::Coin: {
      // Alpha falls from 1 to 0 between radius 0.908 and 0.95, a little over one pixel at size 64,
      // which smooths the outline.
      const float edge = std::clamp((0.95f - r) * 24, 0.0f, 1.0f);
      const bool rim = r > 0.78f || std::fabs(r - 0.6f) < 0.04f;
      // The highlight sits up and to the left, as y grows downwards here, and ends 0.625 from its
      // centre.
      const float light = std::max(0.0f, 1 - std::sqrt((x + 0.35f) * (x + 0.35f) + (y + 0.35f) * (y + 0.35f)) * 1.6f);
      if (rim) return {0.80f, 0.56f, 0.10f, edge};
      return {std::min(1.0f, 0.96f + light * 0.1f), std::min(1.0f, 0.76f + light * 0.2f), 0.22f + light * 0.5f, edge};
    }
    case Sprite::Square: break;
  }
  return {1, 1, 1, 1};
}

std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

}  // namespace

SdlPtr<SDL_Surface> ParticleSprites::Draw(Sprite sprite) {
  const int size = sprite == Sprite::Square ? 4 : sprite == Sprite::Glow ? 128 : 64;
  SdlPtr<SDL_Surface> surface(SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!surface) return surface;
  auto* pixels = static_cast<std::uint32_t*>(surface->pixels);
  // SDL may pad rows, so the step between rows comes from the pitch, counted in 4-byte pixels.
  const int pitch = surface->pitch / 4;
  for (int row = 0; row < size; ++row) {
    for (int col = 0; col < size; ++col) {
      // Sampling at pixel centres keeps the shape symmetric: at size 4 the columns give -0.75,
      // -0.25, 0.25 and 0.75.
      const float x = (static_cast<float>(col) + 0.5f) / static_cast<float>(size) * 2 - 1;
      const float y = (static_cast<float>(row) + 0.5f) / static_cast<float>(size) * 2 - 1;
      const Rgba c = Shade(sprite, x, y);
      pixels[row * pitch + col] = SDL_MapRGBA(surface->format, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a));
    }
  }
  return surface;
}

SDL_Texture* ParticleSprites::Texture(Sprite sprite) {
  auto& texture = textures_[static_cast<std::size_t>(sprite)];
  auto& surface = surfaces_[static_cast<std::size_t>(sprite)];
  if (!texture) {
    if (!surface) surface = Draw(sprite);
    // A failure is not remembered, so the next call tries again.
    if (!surface) return nullptr;
    texture.reset(SDL_CreateTextureFromSurface(renderer_, surface.get()));
    if (texture) SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
  }
  return texture.get();
}

void ParticleSprites::Clear() {
  for (auto& texture : textures_) texture.reset();
}

}  // namespace engine::sdl
