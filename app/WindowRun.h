#pragma once
// The game in a window, from the main menu or the chosen table, played with
// mouse or touch, drawn whenever something on screen changes, until the window
// is closed or the game quits. Logs the time from the process's start to the
// first frame. On the desktop it runs its own loop; in a browser the page's
// frames drive it, one pass each, and it returns at once.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/GameApp.h"
#include "app/LogFile.h"
#include "engine/FrameLoop.h"
#include "engine/Signal.h"
#include "engine/sdl/FontBook.h"
#include "engine/sdl/PictureSource.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/Window.h"
#include "engine/sdl/WindowLoop.h"

namespace app {

class WindowRun {
 public:
  WindowRun(GameApp& app, engine::sdl::Window& window, engine::sdl::PictureSource& pictures,
            engine::sdl::FontBook& fonts, LogFile* logFile, std::chrono::steady_clock::time_point processStart)
      : app_(app), window_(window), pictures_(pictures), fonts_(fonts), logFile_(logFile), processStart_(processStart) {}
  ~WindowRun();

  // Plays until the window closes, or until the run's log or trace cannot be written (see Failure).
  void Run();
  // Opens the first scene and starts the loop, for passes driven from outside.
  void Start();
  // One pass of the loop; false once the game has quit (logged then).
  bool Pass();
  // Takes the faces from another folder (the whole ones, in a browser) and
  // draws every text anew with them; false with the reason when it cannot.
  bool ReplaceFaces(const std::string& folder, std::string& error);
  // Taps made so far; 0 before Start.
  std::uint64_t Taps() const { return loop_ ? loop_->Taps() : 0; }
  // Whether a pass has put a frame on screen yet.
  bool FirstFrameShown() const { return loop_ && loop_->FirstFrameShown(); }
  // Why the run ended early: its log or trace could not be written; empty when it was not.
  const std::string& Failure() const { return failure_; }
  // Called after every pass (in a browser: to save the data folder when it changed).
  std::function<void()> afterPass;

 private:
  // The first scene, the renderer and the loop, not started yet.
  void Prepare();
  // Writes the log lines waiting so far to the log file.
  void DrainLog();
  // Ends the run when the log or the trace could not be written.
  void StopOnOutputFailure();

  GameApp& app_;
  engine::sdl::Window& window_;
  engine::sdl::PictureSource& pictures_;
  engine::sdl::FontBook& fonts_;
  LogFile* logFile_;
  std::chrono::steady_clock::time_point processStart_;
  std::unique_ptr<engine::FrameLoop> frames_;
  std::unique_ptr<engine::sdl::SdlRenderer> renderer_;
  std::unique_ptr<engine::sdl::WindowLoop> loop_;
  engine::Connection sceneChanged_;
  bool closed_ = false;
  std::string failure_;
};

}  // namespace app
