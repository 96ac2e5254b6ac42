#pragma once
// Input events besides taps and typing (which go through the UI tree): the
// back key (Escape on a desktop, the back key on a phone) and the quit request.

#include "engine/Signal.h"

namespace engine {

class Input {
 public:
  // Told once per press of the back key.
  Signal<> backKey;
  void PressBack() { backKey.Emit(); }

  // The app has been asked to quit; the frame loop's owner ends the run.
  void RequestQuit() { quitRequested_ = true; }
  bool QuitRequested() const { return quitRequested_; }

 private:
  bool quitRequested_ = false;
};

}  // namespace engine
