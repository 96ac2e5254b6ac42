/*
 * Routes SDL events into the engine by way of one pointer state shared by all handlers. Press
 * records where the pointer went down, Move decides whether it has become a drag, and Release
 * makes a tap only if it has not. Wheel events carry no position here, so they act at the last
 * point Press or Move stored.
 */
#include "engine/sdl/InputRouter.h"

#include "engine/Node.h"
#include "engine/ScrollView.h"

namespace engine::sdl {

void InputRouter::Handle(const SDL_Event& event, const Letterbox& window) {
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_LEFT)
        Press(window.ToCanvas(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
      break;
    case SDL_MOUSEMOTION:
      Move(window.ToCanvas(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button == SDL_BUTTON_LEFT)
        Release(window.ToCanvas(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
      break;
    case SDL_MOUSEWHEEL:
      // Wheel up is positive and scrolls back: one notch over a view whose Step is 0 gives
      // ScrollBy(-80).
      if (ScrollView* view = ScrollViewAt(pointer_))
        view->ScrollBy(-event.wheel.preciseY * (view->Step() > 0 ? view->Step() : kWheelStep));
      break;
    case SDL_KEYDOWN:
      Key(event.key);
      break;
    case SDL_TEXTINPUT:
      engine_.ui.TypeText(event.text.text);
      break;
    case SDL_QUIT:
      engine_.input.RequestQuit();
      break;
    default:
      break;  // touch events too: their mouse events carry the tap
  }
}

void InputRouter::Press(Vec2 point) {
  pressed_ = true;
  dragging_ = false;
  pressAt_ = lastAt_ = pointer_ = point;
  dragged_ = nullptr;
}

void InputRouter::Move(Vec2 point) {
  pointer_ = point;
  if (!pressed_) return;
  if (!dragging_ && (point - pressAt_).Length() > kTapSlop) {
    dragging_ = true;
    // The view is picked where the press began, not where the pointer is once past the slop.
    dragged_ = ScrollViewAt(pressAt_);
  }
  // Content follows the finger: moving up (y grows) scrolls further down the content.
  if (dragging_ && dragged_) dragged_->ScrollBy(point.y - lastAt_.y);
  lastAt_ = point;
}

void InputRouter::Release(Vec2 point) {
  if (!pressed_) return;
  // Runs the last stretch through Move first, so a jump of 30 units seen only at release is a
  // drag, not a tap.
  Move(point);
  pressed_ = false;
  if (dragging_) return;
  ++taps_;
  engine_.ui.Tap(pressAt_);
}

void InputRouter::Key(const SDL_KeyboardEvent& key) {
  const SDL_Scancode code = key.keysym.scancode;
  if (code == SDL_SCANCODE_ESCAPE || code == SDL_SCANCODE_AC_BACK || key.keysym.sym == SDLK_AC_BACK) {
    if (!key.repeat) engine_.input.PressBack();  // held down, it still counts once
    return;
  }
  if (!engine_.ui.Focused()) return;
  if (code == SDL_SCANCODE_BACKSPACE) engine_.ui.Backspace();
  if (code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER) engine_.ui.Submit();
}

ScrollView* InputRouter::ScrollViewAt(Vec2 point) {
  return FindScrollView(engine_.ui.Canvas(), Affine{}, point);
}

ScrollView* InputRouter::FindScrollView(Node& node, const Affine& parentWorld, Vec2 point) {
  if (!node.ActiveSelf()) return nullptr;
  const Affine world = parentWorld * node.LocalTransform();
  // Later children are drawn over earlier ones, so the search runs from the last.
  for (std::size_t i = node.ChildCount(); i-- > 0;)
    if (ScrollView* found = FindScrollView(node.Child(i), world, point)) return found;
  ScrollView* view = node.GetScrollView();
  return view && view->Content() && node.Contains(world, point) ? view : nullptr;
}

}  // namespace engine::sdl
