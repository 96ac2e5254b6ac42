/*
 * Decide compares the present revision and time with those Drawn last recorded and changes nothing
 * itself, so the caller has to report what it drew through Drawn.
 */
#include "engine/sdl/RedrawPolicy.h"

#include <algorithm>

namespace engine::sdl {

RedrawPolicy::Action RedrawPolicy::Decide(std::uint64_t revision, bool frameLost, bool partsPossible,
                                          double particleStep, double now) const {
  if (!drawnOnce_ || revision != revision_ || frameLost) return Action::Everything;
  // With particles last drawn at 2.0 and a step of 0.5, they are due from 2.5 on.
  if (particleStep > 0 && now >= particlesAt_ + particleStep)
    return partsPossible ? Action::MovingParts : Action::Everything;
  return Action::Nothing;
}

void RedrawPolicy::Drawn(Action action, std::uint64_t revision, double now) {
  if (action == Action::Nothing) return;
  drawnOnce_ = true;
  revision_ = revision;
  particlesAt_ = now;
}

double RedrawPolicy::UntilParticles(double now, double particleStep) const {
  return std::max(0.0, particlesAt_ + particleStep - now);
}

}  // namespace engine::sdl
