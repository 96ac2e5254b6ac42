#pragma once
// The size of a banner placement, in user-interface units.

namespace Common {

struct AdSize {
  // Width; kFullWidth for a banner as wide as the screen.
  float width = 320;
  // Height of the strip.
  float height = 50;

  static constexpr float kFullWidth = -1;
  // The service's smart banner: as wide as the screen, the height a landscape phone gets.
  static constexpr AdSize SmartBanner() { return {kFullWidth, 90}; }
  // Whether the banner takes the whole width of the screen.
  constexpr bool IsFullWidth() const { return width == kFullWidth; }
};

}  // namespace Common
