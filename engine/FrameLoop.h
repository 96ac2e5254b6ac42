#pragma once
// The frame loop. Every frame advances the clock, runs the events due by then
// (in due-time order), sets the in-between values of running tweens, runs the
// per-frame updates and, at its end, a pending scene load.
//
// Two clock modes see the same story:
//  - FixedStep: frames of a fixed length (1/60 s), as a window would draw them.
//  - Fast: for simulations; while no per-frame update needs frames, the clock
//    jumps from one due event to the next, and tweens only take their end values.
// A scene load asked for during frame k happens after every event due by the
// end of frame k, in both modes.

#include <cstdint>
#include <functional>

namespace engine {

class Engine;

enum class ClockMode { FixedStep, Fast };

class FrameLoop {
 public:
  explicit FrameLoop(Engine& engine, double step = 1.0 / 60.0) : engine_(engine), step_(step) {}

  ClockMode Mode() const { return mode_; }
  void SetMode(ClockMode mode) { mode_ = mode; }
  double Step() const { return step_; }
  // Length of the last frame, for per-frame updates.
  double Delta() const { return delta_; }
  std::uint64_t FrameCount() const { return frames_; }

  // Runs one fixed-length frame.
  void Frame();
  // Runs the given seconds of virtual time.
  void Advance(double seconds);
  // Runs until done() holds (checked after every frame, or every event in the
  // fast mode) or the limit has passed; returns whether done() held.
  bool RunUntil(const std::function<bool()>& done, double limitSeconds);

 private:
  // One step of the fast mode towards the time; false when nothing is left before it.
  bool FastStep(double until);
  double FrameTime(std::uint64_t index) const { return static_cast<double>(index) * step_; }
  // Index of the first frame whose time is at or after t.
  std::uint64_t FrameAtOrAfter(double t) const;
  void AfterEvent();

  Engine& engine_;
  double step_;
  ClockMode mode_ = ClockMode::FixedStep;
  std::uint64_t frameIndex_ = 0;  // the last frame whose time has been reached
  std::uint64_t frames_ = 0;
  double delta_ = 0;
};

}  // namespace engine
