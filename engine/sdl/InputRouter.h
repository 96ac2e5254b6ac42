#pragma once
// Turns SDL's input events into the engine's: a click or a touch becomes one
// tap at the canvas point under it (touches come as the mouse events SDL makes
// of them; the touch events themselves are ignored, so one touch is one tap);
// a drag or the wheel over a scroll view scrolls it; Escape and the phone's
// back key press the back key; typed text, Backspace and Enter go to the
// focused text field; closing the window asks to quit.

#include <SDL.h>

#include "engine/Engine.h"
#include "engine/Math.h"
#include "engine/sdl/Letterbox.h"

namespace engine {
class Node;
class ScrollView;
}  // namespace engine

namespace engine::sdl {

class InputRouter {
 public:
  // A press that moves less than this (canvas units) before its release is a tap.
  static constexpr float kTapSlop = 24;
  // Canvas units scrolled per notch of the wheel.
  static constexpr float kWheelStep = 80;

  explicit InputRouter(Engine& engine) : engine_(engine) {}

  // Handles one event; mouse positions are window points, mapped through the letterbox.
  void Handle(const SDL_Event& event, const Letterbox& window);
  // Taps made so far.
  std::uint64_t Taps() const { return taps_; }

 private:
  void Press(Vec2 point);
  void Move(Vec2 point);
  void Release(Vec2 point);
  void Key(const SDL_KeyboardEvent& key);
  // The topmost active scroll view under the canvas point, or nullptr.
  ScrollView* ScrollViewAt(Vec2 point);
  ScrollView* FindScrollView(Node& node, const Affine& parentWorld, Vec2 point);

  Engine& engine_;
  bool pressed_ = false;
  bool dragging_ = false;
  Vec2 pressAt_;
  Vec2 lastAt_;
  Vec2 pointer_;
  ScrollView* dragged_ = nullptr;
  std::uint64_t taps_ = 0;
};

}  // namespace engine::sdl
