#pragma once
// How fast the virtual clock runs against the frames: at rate 2 each frame
// moves the clock on by twice its length, so every wait, tween, timed call and
// think time ends in half the frames, all in the same order as at rate 1. The
// frame loop takes a new rate from the next frame on.

#include <cmath>

namespace engine {

class ClockRate {
 public:
  // Virtual seconds per second of frames.
  double Get() const { return rate_; }
  // Sets the rate; false (nothing changed) unless it is a positive finite number.
  bool Set(double rate) {
    if (!std::isfinite(rate) || rate <= 0) return false;
    rate_ = rate;
    return true;
  }

 private:
  double rate_ = 1;
};

}  // namespace engine
