#include "engine/sdl/WindowLoop.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/CanvasShape.h"

namespace engine::sdl {

WindowLoop::WindowLoop(Engine& engine, FrameLoop& frames, Window& window, SdlRenderer& renderer)
    : engine_(engine),
      frames_(frames),
      window_(window),
      renderer_(renderer),
      input_(engine),
      phases_(window.Renderer()) {}

double WindowLoop::RealNow() const { return std::chrono::duration<double>(Clock::now() - started_).count(); }

void WindowLoop::Run() {
  Start();
  while (Pass()) Wait();
}

void WindowLoop::Start() {
  started_ = Clock::now();
  elapsedStart_ = frames_.Elapsed();
  SDL_StopTextInput();  // until a text field has the focus
  FitCanvas();
  engine_.log.Info("window: " + window_.Description() + ", display " + std::to_string(window_.RefreshRate()) + " Hz");
}

bool WindowLoop::Pass() {
  if (engine_.input.QuitRequested()) return false;
  passStart_ = RealNow();
  SDL_Event event;
  while (SDL_PollEvent(&event)) HandleEvent(event);
  if (engine_.input.QuitRequested()) return false;
  CatchUp();
  FollowFocus();
  DrawIfNeeded();
  if (afterPass) afterPass();
  // The next pass's catch-up tells a stall from a nap by this.
  busy_ = Busy();
  return true;
}

void WindowLoop::HandleEvent(const SDL_Event& event) {
  if (event.type == SDL_WINDOWEVENT) {
    switch (event.window.event) {
      case SDL_WINDOWEVENT_SIZE_CHANGED:
        FitCanvas();
        window_.Invalidate(false);
        phases_.Clear();  // frames of a box of the old size are never copied back
        frameLost_ = true;
        break;
      case SDL_WINDOWEVENT_EXPOSED: exposed_ = true; break;
      case SDL_WINDOWEVENT_MINIMIZED:
      case SDL_WINDOWEVENT_HIDDEN: hidden_ = true; break;
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_SHOWN: hidden_ = false; frameLost_ = true; break;
      default: break;
    }
    return;
  }
  if (event.type == SDL_RENDER_TARGETS_RESET || event.type == SDL_RENDER_DEVICE_RESET) {
    const bool texturesLost = event.type == SDL_RENDER_DEVICE_RESET;
    window_.Invalidate(texturesLost);
    if (texturesLost) renderer_.DropTextures();
    phases_.Clear();
    frameLost_ = true;
    return;
  }
  input_.Handle(event, window_.InPoints());
}

void WindowLoop::FitCanvas() {
  const Vec2 window = window_.SizeInPoints();
  const Vec2 shape = CanvasShape(engine_.ui.LayoutSize(), window.x, window.y);
  if (shape == engine_.ui.CanvasSize() && shape == window_.Canvas()) return;
  engine_.ui.SetCanvasSize(shape);
  window_.SetCanvas(shape);
  engine_.log.Info("window: " + std::to_string(static_cast<int>(window.x)) + "x" + std::to_string(static_cast<int>(window.y)) +
                   " points, the canvas " + std::to_string(static_cast<int>(shape.x)) + "x" +
                   std::to_string(static_cast<int>(shape.y)) + " units");
}

void WindowLoop::CatchUp() {
  // Frames follow the real clock; the game speed scales the clock, not the frames.
  const double target = elapsedStart_ + RealNow() - skipped_;
  double behind = target - frames_.Elapsed();
  if (behind <= 0) return;
  // Only a pass that was busy can fall far behind by surprise (a stall, a
  // dragged window); an idle one slept on purpose and nothing happened meanwhile.
  if (busy_ && behind > kMaxCatchUp) {
    skipped_ += behind - frames_.Step();
    behind = frames_.Step();
  }
  frames_.Advance(behind);
}

void WindowLoop::FollowFocus() {
  const bool want = engine_.ui.Focused() != nullptr;
  if (want != (SDL_IsTextInputActive() == SDL_TRUE)) {
    if (want) SDL_StartTextInput();
    else SDL_StopTextInput();
  }
}

bool WindowLoop::DrawIfNeeded() {
  if (hidden_) return false;
  const double now = RealNow();
  const bool lost = frameLost_ || (exposed_ && !window_.KeepsFrame());
  const auto action = policy_.Decide(engine_.ui.Revision(), lost, window_.KeepsFrame(), renderer_.MovingStep(), now);
  if (action == RedrawPolicy::Action::Nothing && !exposed_) return false;
  const double at = engine_.queue.Now();
  if (action == RedrawPolicy::Action::MovingParts) {
    // One box around every moving effect: usually there is only one (a seat's glow).
    SDL_Rect box = renderer_.MovingRegions().front();
    for (const SDL_Rect& r : renderer_.MovingRegions()) SDL_UnionRect(&box, &r, &box);
    DrawMovingParts(box, at);
    window_.PresentPart(box);
  } else {
    if (action == RedrawPolicy::Action::Everything) renderer_.Draw(engine_.ui, at, window_.BeginFrame());
    window_.Present();
  }
  policy_.Drawn(action, engine_.ui.Revision(), now);
  frameLost_ = exposed_ = false;
  if (!shown_) {
    shown_ = true;
    if (firstFrameShown) firstFrameShown();
  }
  return true;
}

void WindowLoop::DrawMovingParts(const SDL_Rect& box, double at) {
  const TargetSpace space = window_.BeginFrame();
  double stepTime = at;
  const int look = window_.DrawsOnCpu() ? renderer_.MovingLook(at, stepTime) : -1;
  if (look < 0) {
    renderer_.DrawRegion(engine_.ui, at, space, box);
    return;
  }
  // Drawn at whole steps, the box repeats its looks: each is drawn once, then copied back.
  const std::uint64_t revision = engine_.ui.Revision();
  if (phases_.Restore(revision, box, look)) return;
  renderer_.DrawRegion(engine_.ui, stepTime, space, box);
  phases_.Keep(revision, box, look);
}

bool WindowLoop::Busy() const {
  return engine_.tweens.ActiveCount() > 0 || engine_.frameUpdates.AnyNeedsFrames() || engine_.scenes.LoadPending() ||
         engine_.mainThread.Pending();
}

void WindowLoop::Wait() {
  const double now = RealNow();
  double until;
  if (busy_) {
    until = passStart_ + 1.0 / window_.RefreshRate();
  } else {
    // Idle: the next due event, the next particle frame, or a short nap.
    const double elapsedNow = elapsedStart_ + now - skipped_;
    const double due = frames_.ElapsedAt(engine_.queue.NextDue()) - elapsedNow;
    until = now + std::clamp(std::isfinite(due) ? due : kIdleWake, 0.0, kIdleWake);
    if (renderer_.MovingStep() > 0 && !hidden_)
      until = std::min(until, now + policy_.UntilParticles(now, renderer_.MovingStep()));
  }
  const double wait = until - now;
  if (wait <= 0) return;
  SDL_Event event;
  // Whole milliseconds, rounded up, so that the pass after it finds its work due.
  if (SDL_WaitEventTimeout(&event, static_cast<int>(std::ceil(wait * 1000)))) HandleEvent(event);
}

}  // namespace engine::sdl
