#pragma once
// The game's own icon, for a phone's home screen and the browser's install:
// a fan of the three top spades on green felt in a gold ring. Drawn at the
// size asked for, so that every size is sharp: plain, a rounded square with
// clear corners; maskable, the felt filling the whole square and the fan kept
// inside the middle circle that every launcher's mask leaves whole.

#include <functional>
#include <string>

#include "app/art/Canvas.h"

namespace art {

class AppIconArt {
 public:
  // The picture of a card by its name ("card/S14"), or nullptr.
  using Cards = std::function<const SDL_Surface*(const std::string& name)>;

  // Icons are drawn from 16 to this many pixels square.
  static constexpr int kLargest = 1024;
  // The part of a maskable icon's side, about its middle, that launchers keep.
  static constexpr float kSafeZone = 0.8f;

  explicit AppIconArt(Cards cards) : cards_(std::move(cards)) {}

  // The icon size pixels square; nullptr for a size out of range.
  SurfacePtr Draw(int size, bool maskable) const;

 private:
  Cards cards_;
};

}  // namespace art
