#pragma once
// A headless run: the first scene (the main menu, or the chosen table) run frame
// by frame as a window would, from the options' seed, the script's steps replayed at their
// virtual times (with the autoplayer in the human's seat while asked), and the frame shown at the asked time
// drawn by the software renderer and written as a PNG. No display is needed.

#include <string>

#include "app/GameApp.h"
#include "app/ReplayScript.h"
#include "engine/sdl/FontBook.h"
#include "engine/sdl/PictureSource.h"

namespace app {

class SnapshotRun {
 public:
  SnapshotRun(GameApp& app, engine::sdl::PictureSource& pictures, engine::sdl::FontBook& fonts)
      : app_(app), pictures_(pictures), fonts_(fonts) {}

  // Plays the script up to the options' time and writes the snapshot; false
  // with the reason (naming the script's line where a step fails).
  bool Run(const ReplayScript& script, std::string& error);

 private:
  template <class Rules>
  bool Play(const ReplayScript& script, std::string& error);
  // Applies one step; false with the reason when it cannot be done.
  bool Apply(const ScriptStep& step, std::string& error);
  bool Save(std::string& error);

  GameApp& app_;
  engine::sdl::PictureSource& pictures_;
  engine::sdl::FontBook& fonts_;
  bool autoplay_ = false;
};

}  // namespace app
