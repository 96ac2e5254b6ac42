#pragma once
// Input events besides taps and typing (which go through the UI tree): the
// back key (Escape on a desktop, the back key on a phone) and the quit request.

#include <functional>
#include <utility>

#include "engine/Signal.h"

namespace engine {

class Input {
 public:
  // Told once per press of the back key that nothing on screen took (the
  // scene's own answer: a quit or leave dialog).
  Signal<> backKey;
  // A press is offered first to what is on screen (the route answers whether
  // it took it), then to backKey.
  void PressBack() {
    if (backRoute_ && backRoute_()) return;
    backKey.Emit();
  }
  // Where presses go first; the engine routes them to its UI tree.
  void SetBackRoute(std::function<bool()> route) { backRoute_ = std::move(route); }

  // The app has been asked to quit; the frame loop's owner ends the run.
  void RequestQuit() { quitRequested_ = true; }
  bool QuitRequested() const { return quitRequested_; }

 private:
  std::function<bool()> backRoute_;
  bool quitRequested_ = false;
};

}  // namespace engine
