/*
 * Turns frame numbers, clock time and elapsed seconds into one another, and runs due events,
 * tweens and updates on that basis. All three scales hang on one anchor: frame rateFrom_ ended at
 * clock time rateFromTime_, and from there a frame covers step_ times rate_. The outer calls take
 * a changed rate first, then either run whole frames or, in the fast mode, repeat single steps
 * until none fits before the target. Targets are kept in elapsed seconds where a change of rate
 * must not shift them.
 */
#include "engine/FrameLoop.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"

namespace engine {

double FrameLoop::FrameTime(std::uint64_t index) const {
  // Multiplying from the anchor, instead of adding frame by frame, keeps rounding errors from
  // piling up.
  if (index >= rateFrom_) return rateFromTime_ + static_cast<double>(index - rateFrom_) * step_ * rate_;
  return rateFromTime_ - static_cast<double>(rateFrom_ - index) * stepBefore_;
}

std::uint64_t FrameLoop::FrameAtOrAfter(double t) const {
  // Every time asked for comes after the frame before the last change of rate.
  if (t <= rateFromTime_) return rateFrom_;
  // The division can round to a neighbouring frame, so the two loops below settle the index
  // against FrameTime itself. This needs step_ * rate_ to be above zero.
  auto k = rateFrom_ + static_cast<std::uint64_t>(std::ceil((t - rateFromTime_) / (step_ * rate_)));
  while (k > rateFrom_ && FrameTime(k - 1) >= t) --k;
  while (FrameTime(k) < t) ++k;
  return k;
}

std::uint64_t FrameLoop::FrameAtOrAfterElapsed(double e) const {
  if (e <= 0) return 0;
  auto k = static_cast<std::uint64_t>(std::ceil(e / step_));
  while (k > 0 && static_cast<double>(k - 1) * step_ >= e) --k;
  while (static_cast<double>(k) * step_ < e) ++k;
  return k;
}

double FrameLoop::ElapsedAt(double time) const {
  return static_cast<double>(rateFrom_) * step_ + (time - rateFromTime_) / rate_;
}

double FrameLoop::Elapsed() const { return ElapsedAt(engine_.queue.Now()); }

double FrameLoop::TimeAtElapsed(double e) const {
  return rateFromTime_ + (e - static_cast<double>(rateFrom_) * step_) * rate_;
}

// Moves the anchor to the end of the frame under way. With steps of 1/60, a change from rate 1 to
// 2 at time 0.11 finds frame 7, which still ends at 7/60; frame 8 then ends at 9/60. Elapsed time
// stays continuous: ElapsedAt(9/60) is 7/60 + (2/60)/2 = 8/60.
void FrameLoop::TakeRate() {
  const double wanted = engine_.clockRate.Get();
  if (wanted == rate_) return;
  // The frame under way (the one whose end is at or after now) keeps its length.
  const auto k = FrameAtOrAfter(engine_.queue.Now());
  const double end = FrameTime(k);
  // Must be read before the anchor changes, since FrameTime depends on it.
  stepBefore_ = k > 0 ? end - FrameTime(k - 1) : step_ * rate_;
  rateFrom_ = k;
  rateFromTime_ = end;
  rate_ = wanted;
}

void FrameLoop::SetMode(ClockMode mode) {
  mode_ = mode;
  engine_.tweens.SetAtOnce(mode == ClockMode::Fast);
}

void FrameLoop::AfterEvent() {
  // Flushed again below because posted work may destroy things too.
  engine_.FlushDestroyed();
  engine_.mainThread.RunPosted();
  engine_.FlushDestroyed();
}

void FrameLoop::Frame() {
  TakeRate();
  // After a jump of the fast mode, frames go on from the clock's time.
  const double now = engine_.queue.Now();
  const auto reached = FrameAtOrAfter(now);
  // At time 0.055 with steps of 1/60, the first frame at or after is 4, not yet reached, so
  // counting resumes from 3. The maximum keeps the index from going back.
  frameIndex_ = std::max(frameIndex_, FrameTime(reached) > now ? reached - 1 : reached);
  const double previous = FrameTime(frameIndex_);
  const double time = FrameTime(++frameIndex_);
  auto& queue = engine_.queue;
  AfterEvent();  // what other threads posted since the last frame
  // The next due time is asked for afresh each turn, so an event queued by another still runs in
  // this frame if due by its end.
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
    // A frame is never cut short: if it would end past the limit, the caller moves the clock over
    // the rest.
    if (FrameTime(frameIndex_ + 1) > until) return false;
    Frame();
    return true;
  }
  auto& queue = engine_.queue;
  const double next = queue.NextDue();
  if (engine_.scenes.LoadPending()) {
    const double end = FrameTime(FrameAtOrAfter(engine_.scenes.LoadRequestedAt()));
    // An event due exactly at the frame's end goes before the load, as in Frame(). If the end lies
    // past the limit, the load stays pending.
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
  TakeRate();
  const double target = Elapsed() + seconds;
  if (mode_ == ClockMode::FixedStep) {
    // The millionth of a step keeps rounding from adding a frame. A part of a frame counts as a
    // whole one: 0.02 s from a frame's end runs two frames of 1/60.
    const auto last = FrameAtOrAfterElapsed(target - step_ * 1e-6);
    while (frameIndex_ < last) Frame();
    return;
  }
  // The target's clock time is worked out again after every step: an event may change the rate.
  while (FastStep(TimeAtElapsed(target))) TakeRate();
  engine_.queue.SetNow(TimeAtElapsed(target));
}

bool FrameLoop::RunUntil(const std::function<bool()>& done, double limitSeconds) {
  TakeRate();
  const double limit = Elapsed() + limitSeconds;
  if (done()) return true;
  if (mode_ == ClockMode::FixedStep) {
    // Unlike Advance, this runs only frames that end within the limit: 0.02 s allows one frame of
    // 1/60.
    while (static_cast<double>(frameIndex_ + 1) * step_ <= limit + step_ * 1e-6) {
      Frame();
      if (done()) return true;
    }
    return false;
  }
  while (FastStep(TimeAtElapsed(limit))) {
    if (done()) return true;
    TakeRate();
  }
  engine_.queue.SetNow(TimeAtElapsed(limit));
  return done();
}

bool FrameLoop::RunUntilTime(const std::function<bool()>& done, double time) {
  TakeRate();
  if (done()) return true;
  if (mode_ == ClockMode::FixedStep) {
    // The last frame may end after the time, whereas the fast mode below stops exactly on it.
    while (engine_.queue.Now() < time - step_ * rate_ * 1e-6) {
      Frame();
      if (done()) return true;
    }
    return false;
  }
  while (FastStep(time)) {
    if (done()) return true;
    TakeRate();
  }
  engine_.queue.SetNow(time);
  return done();
}

}  // namespace engine
