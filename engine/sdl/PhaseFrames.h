#pragma once
// For a window drawn on the CPU: the frames of a box whose only motion
// repeats (a pulsing glow), kept by look, so that after one period the box is
// copied back instead of drawn again, until the tree changes. A table that
// waits for a tap then costs a copy of a small box a few times a second.

#include <SDL.h>

#include <cstdint>
#include <map>

#include "engine/sdl/SdlPtr.h"

namespace engine::sdl {

class PhaseFrames {
 public:
  explicit PhaseFrames(SDL_Renderer* renderer) : renderer_(renderer) {}

  // Copies the kept frame of the look back into the box; false when there is
  // none for this revision and box (draw it, then Keep it).
  bool Restore(std::uint64_t revision, const SDL_Rect& box, int look);
  // Keeps the target's pixels in the box as the frame of the look; frames of
  // another revision or box are forgotten.
  void Keep(std::uint64_t revision, const SDL_Rect& box, int look);
  // Forgets every frame.
  void Clear() { frames_.clear(); }

 private:
  bool Matches(std::uint64_t revision, const SDL_Rect& box) const {
    return revision == revision_ && box.x == box_.x && box.y == box_.y && box.w == box_.w && box.h == box_.h;
  }

  SDL_Renderer* renderer_;
  std::uint64_t revision_ = 0;
  SDL_Rect box_{};
  std::map<int, SdlPtr<SDL_Texture>> frames_;
};

}  // namespace engine::sdl
