#pragma once
// What a pass of the window's loop must draw: everything when the tree has
// changed (its revision moved) or the last frame is gone; only the moving
// particles' boxes when nothing else changed, as often as they look
// different (a slow glow rarely); nothing at all otherwise, so a still screen
// costs nothing to show.

#include <cstdint>

namespace engine::sdl {

class RedrawPolicy {
 public:
  enum class Action { Nothing, Everything, MovingParts };

  // What to draw at real time now, for the tree at its revision. frameLost:
  // the last frame's pixels are gone (a resize); partsPossible: the target
  // keeps its pixels, so a part can be drawn over them; particleStep: seconds
  // between particle frames on screen, 0 when no particle moves.
  Action Decide(std::uint64_t revision, bool frameLost, bool partsPossible, double particleStep, double now) const;
  // Records that a frame with that action was drawn at now for the revision.
  void Drawn(Action action, std::uint64_t revision, double now);
  // Seconds from now until the moving particles are due again.
  double UntilParticles(double now, double particleStep) const;

 private:
  bool drawnOnce_ = false;
  std::uint64_t revision_ = 0;
  double particlesAt_ = -1e9;
};

}  // namespace engine::sdl
