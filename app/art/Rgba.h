#pragma once
// A straight-alpha colour with float channels in 0..1, and the few colour
// operations the art needs to derive shades from one palette entry.

#include <cstdint>

namespace art {

struct Rgba {
  float r = 0;
  float g = 0;
  float b = 0;
  float a = 1;

  // A colour from 0xRRGGBB and an alpha.
  static constexpr Rgba Hex(std::uint32_t rgb, float alpha = 1) {
    return {static_cast<float>((rgb >> 16) & 0xff) / 255.0f, static_cast<float>((rgb >> 8) & 0xff) / 255.0f,
            static_cast<float>(rgb & 0xff) / 255.0f, alpha};
  }
  // The same colour with another alpha.
  constexpr Rgba WithAlpha(float alpha) const { return {r, g, b, alpha}; }
  // The colour t of the way towards other (all four channels).
  constexpr Rgba Mix(Rgba other, float t) const {
    return {r + (other.r - r) * t, g + (other.g - g) * t, b + (other.b - b) * t, a + (other.a - a) * t};
  }
  // Towards white by t, keeping alpha.
  constexpr Rgba Lighter(float t) const { return Mix(Rgba{1, 1, 1, a}, t); }
  // Towards black by t, keeping alpha.
  constexpr Rgba Darker(float t) const { return Mix(Rgba{0, 0, 0, a}, t); }
};

}  // namespace art
