#include "engine/FrameLoop.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"

namespace engine {

std::uint64_t FrameLoop::FrameAtOrAfter(double t) const {
  if (t <= 0) return 0;
  auto k = static_cast<std::uint64_t>(std::ceil(t / step_));
  while (k > 0 && FrameTime(k - 1) >= t) --k;
  while (FrameTime(k) < t) ++k;
  return k;
}

void FrameLoop::AfterEvent() {
  engine_.FlushDestroyed();
  engine_.mainThread.RunPosted();
  engine_.FlushDestroyed();
}

void FrameLoop::Frame() {
  // After a jump of the fast mode, frames go on from the clock's time.
  const double now = engine_.queue.Now();
  const auto reached = FrameAtOrAfter(now);
  frameIndex_ = std::max(frameIndex_, FrameTime(reached) > now ? reached - 1 : reached);
  const double previous = FrameTime(frameIndex_);
  const double time = FrameTime(++frameIndex_);
  auto& queue = engine_.queue;
  AfterEvent();  // what other threads posted since the last frame
  while (queue.NextDue() <= time) {
    queue.RunNext();
    AfterEvent();
  }
  queue.SetNow(time);
  delta_ = time - previous;
  engine_.tweens.Sample(time);
  engine_.frameUpdates.Update(delta_);
  AfterEvent();
  if (engine_.scenes.LoadPending()) engine_.scenes.ApplyPendingLoad();
  ++frames_;
}

bool FrameLoop::FastStep(double until) {
  if (engine_.mainThread.Pending()) {
    AfterEvent();
    return true;
  }
  if (engine_.frameUpdates.AnyNeedsFrames()) {
    if (FrameTime(frameIndex_ + 1) > until) return false;
    Frame();
    return true;
  }
  auto& queue = engine_.queue;
  const double next = queue.NextDue();
  if (engine_.scenes.LoadPending()) {
    const double end = FrameTime(FrameAtOrAfter(engine_.scenes.LoadRequestedAt()));
    if (next > end && end <= until) {
      queue.SetNow(end);
      engine_.scenes.ApplyPendingLoad();
      return true;
    }
  }
  if (next > until) return false;
  queue.RunNext();
  AfterEvent();
  return true;
}

void FrameLoop::Advance(double seconds) {
  const double target = engine_.queue.Now() + seconds;
  if (mode_ == ClockMode::FixedStep) {
    const auto last = FrameAtOrAfter(target - step_ * 1e-6);
    while (frameIndex_ < last) Frame();
    return;
  }
  while (FastStep(target)) {
  }
  engine_.queue.SetNow(target);
}

bool FrameLoop::RunUntil(const std::function<bool()>& done, double limitSeconds) {
  const double limit = engine_.queue.Now() + limitSeconds;
  if (done()) return true;
  if (mode_ == ClockMode::FixedStep) {
    while (FrameTime(frameIndex_ + 1) <= limit + step_ * 1e-6) {
      Frame();
      if (done()) return true;
    }
    return false;
  }
  while (FastStep(limit))
    if (done()) return true;
  engine_.queue.SetNow(limit);
  return done();
}

}  // namespace engine
