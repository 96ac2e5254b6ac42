#pragma once
// The steps a headless run replays before its snapshot, read from a text file
// with one step per line, at a virtual time in seconds:
//   2.5 tap 0 -190                          a tap at a canvas point
//   2.5 tap EntryPanel/Body/Content/Start   a tap on a node (path from the scene's root)
//   30 back                                 the back key
//   1 autoplay                              the autoplayer plays the human's seat from then on
//   90 stop                                 the autoplayer stops
// Blank lines and lines starting with '#' are skipped; times never go back.

#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace app {

struct ScriptStep {
  enum class Kind { TapPoint, TapNode, Back, Autoplay, Stop };
  Kind kind = Kind::Back;
  double at = 0;
  engine::Vec2 point;
  std::string path;
  // The file's line, for messages.
  int line = 0;
};

class ReplayScript {
 public:
  // Reads the steps from text; false with a message naming the line when one is malformed.
  static bool Parse(std::string_view text, const std::string& name, ReplayScript& script, std::string& error);
  // Reads the steps from a file (at most a megabyte).
  static bool Load(const std::string& path, ReplayScript& script, std::string& error);

  const std::vector<ScriptStep>& Steps() const { return steps_; }

 private:
  // Reads one line's step; false with the reason when it is malformed.
  static bool ParseLine(std::string_view line, ScriptStep& step, std::string& reason);

  std::vector<ScriptStep> steps_;
};

}  // namespace app
