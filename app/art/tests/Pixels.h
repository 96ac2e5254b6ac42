#pragma once
// Reading the pixels of the RGBA32 surfaces the art draws, for tests.

#include <SDL.h>

#include <cstdint>

namespace art::testing {

// One pixel's bytes.
struct Pixel {
  std::uint8_t r, g, b, a;
};

// The pixel at (x, y) of an RGBA32 surface.
inline Pixel PixelAt(const SDL_Surface& surface, int x, int y) {
  const auto* p = static_cast<const std::uint8_t*>(surface.pixels) + y * surface.pitch + x * 4;
  return {p[0], p[1], p[2], p[3]};
}

}  // namespace art::testing
