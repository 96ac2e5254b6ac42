#pragma once
// The game in a window, from the main menu or the chosen table, played with
// mouse or touch, drawn whenever something on screen changes, until the window
// is closed or the game quits. Logs the time from the process's start to the first frame.

#include <chrono>
#include <string>

#include "app/GameApp.h"
#include "app/LogFile.h"
#include "engine/sdl/FontBook.h"
#include "engine/sdl/PictureSource.h"
#include "engine/sdl/Window.h"

namespace app {

class WindowRun {
 public:
  WindowRun(GameApp& app, engine::sdl::Window& window, engine::sdl::PictureSource& pictures,
            engine::sdl::FontBook& fonts, LogFile* logFile, std::chrono::steady_clock::time_point processStart)
      : app_(app), window_(window), pictures_(pictures), fonts_(fonts), logFile_(logFile), processStart_(processStart) {}

  // Plays until the window closes.
  void Run();

 private:
  GameApp& app_;
  engine::sdl::Window& window_;
  engine::sdl::PictureSource& pictures_;
  engine::sdl::FontBook& fonts_;
  LogFile* logFile_;
  std::chrono::steady_clock::time_point processStart_;
};

}  // namespace app
