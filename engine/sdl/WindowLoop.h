#pragma once
// The window's frame loop: it advances the engine's frame loop by real time,
// draws only when something on screen changed, and otherwise sleeps in
// SDL_WaitEventTimeout until input arrives or the next timed event is due, so
// that a table waiting for a tap costs almost nothing. Frames are paced to the
// display's rate, by vsync where the display has it and by waiting where not.
// One pass of the loop is a step of its own: a browser, which must not be
// blocked, calls Pass once per display frame instead of Run.

#include <SDL.h>

#include <chrono>
#include <functional>

#include "engine/Engine.h"
#include "engine/FrameLoop.h"
#include "engine/sdl/InputRouter.h"
#include "engine/sdl/PhaseFrames.h"
#include "engine/sdl/RedrawPolicy.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/Window.h"

namespace engine::sdl {

class WindowLoop {
 public:
  // Longest sleep while idle (seconds): work posted by other threads waits no longer.
  static constexpr double kIdleWake = 0.1;
  // A pass that falls further behind real time than this (a stall) skips the rest.
  static constexpr double kMaxCatchUp = 0.25;

  WindowLoop(Engine& engine, FrameLoop& frames, Window& window, SdlRenderer& renderer);

  // Runs until the engine is asked to quit: Start, then passes, each followed by a wait.
  void Run();
  // Starts the loop's clock; called once before the first pass.
  void Start();
  // One pass: the events waiting, the engine's clock up to real time, the text
  // focus, a frame if one is needed, then afterPass. Never blocks. False once
  // the engine has been asked to quit (nothing more is done then).
  bool Pass();

  // Draws the whole screen at the next pass (what it shows changed outside the tree: the faces).
  void RedrawAll() { frameLost_ = true; }

  // Taps made so far (one per click or touch).
  std::uint64_t Taps() const { return input_.Taps(); }
  // Whether a frame has been on screen yet.
  bool FirstFrameShown() const { return shown_; }

  // Called after every pass of the loop (the app writes its log there).
  std::function<void()> afterPass;
  // Called once, when the first frame is on screen.
  std::function<void()> firstFrameShown;

 private:
  using Clock = std::chrono::steady_clock;

  // Seconds of real time since the loop started.
  double RealNow() const;
  void HandleEvent(const SDL_Event& event);
  // Gives the canvas the window's shape.
  void FitCanvas();
  // Moves the engine's clock up to real time.
  void CatchUp();
  // Draws what changed; true when a frame was shown.
  bool DrawIfNeeded();
  // Draws the box of the moving particles, or copies it back when it repeats.
  void DrawMovingParts(const SDL_Rect& box, double at);
  // Whether the engine needs frames now whatever the screen shows.
  bool Busy() const;
  // Waits for input or until the next pass is due.
  void Wait();
  void FollowFocus();

  Engine& engine_;
  FrameLoop& frames_;
  Window& window_;
  SdlRenderer& renderer_;
  InputRouter input_;
  RedrawPolicy policy_;
  PhaseFrames phases_;
  Clock::time_point started_;
  double elapsedStart_ = 0;  // the frame loop's elapsed seconds when the window opened
  double skipped_ = 0;  // real seconds dropped in stalls
  double passStart_ = 0;  // real seconds at the start of the last pass
  bool busy_ = false;
  bool frameLost_ = false;
  bool exposed_ = false;
  bool shown_ = false;
  bool hidden_ = false;
};

}  // namespace engine::sdl
