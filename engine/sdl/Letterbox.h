#pragma once
// The canvas fitted whole into an output (a window, in its points or its
// pixels), centred, with bars on the two sides it does not fill. Maps output
// points (origin top left, y down) to canvas points (origin at the centre, y up).

#include <SDL.h>

#include "engine/Math.h"

namespace engine::sdl {

class Letterbox {
 public:
  // The canvas of the given size fitted into an output of w by h.
  Letterbox(Vec2 canvas, int outputWidth, int outputHeight);

  // Output units per canvas unit.
  float Scale() const { return scale_; }
  // Where the canvas lies on the output (rounded to whole units).
  SDL_Rect Viewport() const;
  // The canvas point under an output point; points on the bars fall outside the canvas.
  Vec2 ToCanvas(float x, float y) const;
  // The output point over a canvas point.
  Vec2 ToOutput(Vec2 canvasPoint) const;

 private:
  Vec2 canvas_;
  float scale_;
  Vec2 origin_;  // the canvas's top-left corner on the output
};

}  // namespace engine::sdl
