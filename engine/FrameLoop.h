#pragma once
// The frame loop. Every frame advances the clock, runs the events due by then
// (in due-time order), sets the in-between values of running tweens, runs the
// per-frame updates and, at its end, a pending scene load.
//
// Two clock modes see the same story:
//  - FixedStep: frames of a fixed length (1/60 s), as a window would draw them.
//  - Fast: for simulations; while no per-frame update needs frames, the clock
//    jumps from one due event to the next, and tweens take their end values as
//    they are made (only their completions wait for their end times).
// A scene load asked for during frame k happens after every event due by the
// end of frame k, in both modes.
//
// The clock runs at the engine's clock rate: each frame moves it on by the step
// times the rate, so at rate 2 everything timed ends in half the frames, in the
// same order. Advance and RunUntil count seconds of frames (elapsed seconds),
// the clock's time before the rate scales it; a new rate applies from the frame
// after the one in which it was set, in both modes.

#include <cstdint>
#include <functional>

namespace engine {

class Engine;

enum class ClockMode { FixedStep, Fast };

class FrameLoop {
 public:
  explicit FrameLoop(Engine& engine, double step = 1.0 / 60.0) : engine_(engine), step_(step), stepBefore_(step) {}

  ClockMode Mode() const { return mode_; }
  // Sets the clock mode; in the fast one tweens set their values at once (see Tween.h).
  void SetMode(ClockMode mode);
  double Step() const { return step_; }
  // Length of the last frame in clock time (scaled by the rate), for per-frame updates.
  double Delta() const { return delta_; }
  // The clock rate now in use.
  double Rate() const { return rate_; }
  // Seconds of frames run so far (the clock's time before the rate scaled it).
  double Elapsed() const;
  // The elapsed seconds at which the clock reaches the time at the current rate.
  double ElapsedAt(double time) const;
  std::uint64_t FrameCount() const { return frames_; }

  // Runs one fixed-length frame.
  void Frame();
  // Runs the given elapsed seconds (the clock moves on by seconds times the rate).
  void Advance(double seconds);
  // Runs until done() holds (checked after every frame, or every event in the
  // fast mode) or the limit has passed; returns whether done() held.
  bool RunUntil(const std::function<bool()>& done, double limitSeconds);
  // Runs until done() holds (checked as in RunUntil) or the clock has reached
  // the time, whatever the rate does meanwhile; returns whether done() held.
  bool RunUntilTime(const std::function<bool()>& done, double time);

 private:
  // One step of the fast mode towards the time; false when nothing is left before it.
  bool FastStep(double until);
  // The clock's time at the end of a frame.
  double FrameTime(std::uint64_t index) const;
  // Index of the first frame whose time is at or after t.
  std::uint64_t FrameAtOrAfter(double t) const;
  // Index of the first frame whose elapsed seconds are at or after e.
  std::uint64_t FrameAtOrAfterElapsed(double e) const;
  // The clock's time once the elapsed seconds have run at the current rate.
  double TimeAtElapsed(double e) const;
  // Takes a changed rate from the engine: frames after the one now under way run at it.
  void TakeRate();
  void AfterEvent();

  Engine& engine_;
  double step_;
  ClockMode mode_ = ClockMode::FixedStep;
  std::uint64_t frameIndex_ = 0;  // the last frame whose time has been reached
  std::uint64_t frames_ = 0;
  double delta_ = 0;
  // The rate since the frame rateFrom_, which ended at the time rateFromTime_;
  // frames before it lasted stepBefore_ each (exact for the last of them, the
  // only one asked for).
  double rate_ = 1;
  std::uint64_t rateFrom_ = 0;
  double rateFromTime_ = 0;
  double stepBefore_;
};

}  // namespace engine
