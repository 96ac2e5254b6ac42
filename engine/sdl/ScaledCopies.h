#pragma once
// For a renderer that draws on the CPU: pictures scaled down once to the
// whole-pixel size they are drawn at, with the colour of their tint baked in,
// so that a frame copies them instead of scaling and tinting them again (the
// game's art is drawn at twice the size it is shown at). A copy drawn in one
// frame only (a picture growing in a tween) is dropped after that frame; the
// others when they have not been drawn for a while, or all at once when the
// drawing's scale changes (the renderer clears them).

#include <SDL.h>

#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/sdl/SdlPtr.h"

namespace engine::sdl {

class ScaledCopies {
 public:
  explicit ScaledCopies(SDL_Renderer* renderer) : renderer_(renderer) {}

  // The picture scaled to w by h pixels and multiplied by the colour; nullptr
  // when it cannot be made: draw the picture itself then.
  SDL_Texture* Get(const std::string& name, SDL_Surface* picture, int w, int h, SDL_Color colour);
  // Ends a whole drawn frame: drops the copies that served one frame only, and
  // those unused in recent frames.
  void EndFrame();
  // Forgets every copy (the renderer has lost them, or they are of another scale).
  void Clear();
  // How many copies are kept.
  std::size_t Count() const { return copies_.size(); }
  // How many pixels the copies hold.
  std::size_t Pixels() const { return pixels_; }

 private:
  struct Copy {
    SdlPtr<SDL_Texture> texture;
    std::size_t pixels = 0;
    std::uint64_t firstUsed = 0;
    std::uint64_t lastUsed = 0;
  };
  SdlPtr<SDL_Texture> Make(SDL_Surface* picture, int w, int h, SDL_Color colour) const;

  SDL_Renderer* renderer_;
  std::unordered_map<std::string, Copy> copies_;
  std::size_t pixels_ = 0;
  std::uint64_t frame_ = 1;
  std::string key_;  // reused, so that a lookup does not allocate
};

}  // namespace engine::sdl
