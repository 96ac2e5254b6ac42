/*
 * Animates a node's position, scale, rotation or alpha from a pool of slots. A start takes a slot,
 * links it to the node and the active list and books its end in the event queue; Sample writes the
 * values in between, and OnDue writes the end value, frees the slot and runs the completion. A
 * Tween handle names its slot by index and generation, so it goes dead once the slot is freed. In
 * at-once mode end values are written immediately, and a slot is taken only when a completion is
 * attached.
 */
#include "engine/Tween.h"

#include <algorithm>

#include "engine/FadeGroup.h"
#include "engine/Image.h"

namespace engine {

Tween& Tween::SetEase(Ease ease) {
  if (system_ && system_->Live(slot_, generation_)) system_->slots_[slot_].ease = ease;
  return *this;
}

// The delay counts from when the tween was made and replaces an earlier one: made at 10,
// SetDelay(2) and then SetDelay(3) start it at 13.
Tween& Tween::SetDelay(double seconds) {
  if (!system_) return *this;
  if (!system_->Live(slot_, generation_)) {
    atOnce_.delay = std::max(0.0, seconds);  // a completion given later waits for it too
    return *this;
  }
  auto& s = system_->slots_[slot_];
  // Read before start changes: Make has already written the end value of a zero-length tween, and
  // Apply(s, 0) puts the start value back for the delay.
  const bool appliedAtOnce = s.duration <= 0 && s.start <= system_->queue_.Now();
  s.start = s.made + std::max(0.0, seconds);
  if (appliedAtOnce && seconds > 0 && !system_->atOnce_) system_->Apply(s, 0);  // a delayed zero-length move waits too
  system_->Schedule(slot_);
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> done) {
  if (!system_ || !done) return *this;
  if (!system_->Live(slot_, generation_)) {
    if (!atOnce_.node) return *this;  // ended or killed: nothing left to complete
    // This slot only waits, until made + delay + duration, when the animation would have ended.
    // Clearing node keeps a later OnComplete from booking a second wait.
    slot_ = system_->SlotFor(atOnce_);
    generation_ = system_->slots_[slot_].generation;
    atOnce_.node = nullptr;
  }
  system_->slots_[slot_].onComplete = std::move(done);
  return *this;
}

// Leaves the node at its value for this moment and drops the completion without running it. With
// start 2, duration 4 and now 3, the fraction is 0.25 before easing; during the delay nothing is
// written.
void Tween::Kill() {
  atOnce_.node = nullptr;
  if (!IsActive()) return;
  auto& s = system_->slots_[slot_];
  const double now = system_->queue_.Now();
  if (!system_->atOnce_ && now >= s.start && s.duration > 0)
    system_->Apply(s, Evaluate(s.ease, static_cast<float>(std::min(1.0, (now - s.start) / s.duration))));
  system_->Free(slot_);
}

bool Tween::IsActive() const { return system_ && system_->Live(slot_, generation_); }

TweenSystem::~TweenSystem() {
  for (auto& s : slots_)
    if (s.used && s.target) s.target->firstTween = s.target->lastTween = kNoSlot;
}

std::uint32_t TweenSystem::TakeSlot() {
  std::uint32_t index;
  if (free_.empty()) {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  } else {
    index = free_.back();
    free_.pop_back();
  }
  return index;
}

Tween TweenSystem::Make(Node& node, Property property, Vec2 from, Vec2 to, double duration) {
  if (atOnce_) return MakeAtOnce(node, property, to, duration);
  ++made_;
  const double now = queue_.Now();
  // Even a zero-length tween stays live until its queue event, so the caller can still chain
  // SetDelay or OnComplete.
  const std::uint32_t index = Start(node, property, from, to, now, now, duration);
  Slot& s = slots_[index];
  if (s.duration <= 0) Apply(s, 1);  // a zero-length move applies at once
  return Tween(this, index, s.generation);
}

Tween TweenSystem::MakeAtOnce(Node& node, Property property, Vec2 to, double duration) {
  ++made_;
  WriteEnd(node, property, to);
  Tween tween(this, kNoSlot, 0);
  tween.atOnce_ = {&node, queue_.Now(), 0, std::max(0.0, duration), to, static_cast<std::uint8_t>(property)};
  return tween;
}

std::uint32_t TweenSystem::SlotFor(const Tween::AtOnce& tween) {
  return Start(*tween.node, static_cast<Property>(tween.property), tween.to, tween.to, tween.made,
               tween.made + tween.delay, tween.duration);
}

std::uint32_t TweenSystem::Start(Node& node, Property property, Vec2 from, Vec2 to, double made, double start,
                                 double duration) {
  const std::uint32_t index = TakeSlot();
  Slot& s = slots_[index];
  s.used = true;
  s.target = &node;
  s.property = property;
  s.ease = Ease::Default;
  s.from = from;
  s.to = to;
  s.made = made;
  s.start = start;
  s.duration = std::max(0.0, duration);
  s.prev = kNoSlot;
  s.next = node.firstTween;
  if (s.next != kNoSlot) slots_[s.next].prev = index;
  else node.lastTween = index;
  node.firstTween = index;
  node.tweens = this;
  s.activeIndex = static_cast<std::uint32_t>(active_.size());
  active_.push_back(index);
  Schedule(index);
  return index;
}

// The older event is not withdrawn; OnDue ignores it by its stamp. A tween due at 12 and then
// delayed by 1 ends at 13.
void TweenSystem::Schedule(std::uint32_t slot) {
  Slot& s = slots_[slot];
  ++s.stamp;  // an earlier schedule of this slot goes stale
  queue_.Schedule(s.start + s.duration, this, slot, s.stamp);
}

// Run before a new tween reads its start value from the node, which would otherwise date from the
// last sample. That value is read when the tween is made, not when its delay ends.
void TweenSystem::SampleNode(Node& node, double time) {
  if (atOnce_) return;
  for (auto i = node.firstTween; i != kNoSlot; i = slots_[i].next) {
    Slot& s = slots_[i];
    if (time > s.start && s.duration > 0)
      Apply(s, Evaluate(s.ease, static_cast<float>(std::min(1.0, (time - s.start) / s.duration))));
  }
}

Tween TweenSystem::MoveAnchored(Node& node, Vec2 to, double duration) {
  return MoveLocal(node, node.LocalFromAnchored(to), duration);
}
Tween TweenSystem::MoveAnchoredX(Node& node, float x, double duration) {
  return MoveLocalX(node, node.LocalFromAnchored({x, 0}).x, duration);
}
Tween TweenSystem::MoveAnchoredY(Node& node, float y, double duration) {
  return MoveLocalY(node, node.LocalFromAnchored({0, y}).y, duration);
}
Tween TweenSystem::MoveLocal(Node& node, Vec2 to, double duration) {
  SampleNode(node, queue_.Now());
  return Make(node, Property::XY, node.LocalPosition(), to, duration);
}
// The whole position goes in, but Apply uses only x, so a MoveLocalY can run beside this.
Tween TweenSystem::MoveLocalX(Node& node, float x, double duration) {
  SampleNode(node, queue_.Now());
  return Make(node, Property::X, node.LocalPosition(), {x, 0}, duration);
}
Tween TweenSystem::MoveLocalY(Node& node, float y, double duration) {
  SampleNode(node, queue_.Now());
  return Make(node, Property::Y, node.LocalPosition(), {0, y}, duration);
}
Tween TweenSystem::ScaleTo(Node& node, Vec2 to, double duration) {
  SampleNode(node, queue_.Now());
  return Make(node, Property::Scale, node.Scale(), to, duration);
}
Tween TweenSystem::RotateTo(Node& node, float degrees, double duration) {
  SampleNode(node, queue_.Now());
  // From 350 to 10 the shortest turn is 20: x holds 370 and y holds 10, the value the node ends
  // on.
  const float from = node.Rotation();
  // x: where the shortest turn ends; y: the angle as asked, taken at the end.
  return Make(node, Property::Rotation, {from, 0}, {from + WrapDegrees(degrees - from), degrees}, duration);
}
// The slot keeps the node, not the group: Apply looks the group up at each write and skips a node
// without one.
Tween TweenSystem::Fade(FadeGroup& group, float alpha, double duration) {
  SampleNode(group.GetNode(), queue_.Now());
  return Make(group.GetNode(), Property::GroupAlpha, {group.Alpha(), 0}, {alpha, 0}, duration);
}
Tween TweenSystem::Fade(Image& image, float alpha, double duration) {
  SampleNode(image.GetNode(), queue_.Now());
  return Make(image.GetNode(), Property::ImageAlpha, {image.Alpha(), 0}, {alpha, 0}, duration);
}

Tween TweenSystem::MovePath(Node& node, std::span<const Vec2> points, double duration) {
  SampleNode(node, queue_.Now());
  const Vec2 start = node.LocalPosition();
  const Vec2 end = points.empty() ? start : points.back();
  Tween tween = Make(node, Property::Path, start, end, duration);
  if (!tween.IsActive() || atOnce_) return tween;  // a zero-length path has already ended, as has one set at once
  Slot& s = slots_[tween.slot_];
  s.path.assign(1, start);
  s.path.insert(s.path.end(), points.begin(), points.end());
  // Entry i is the distance along the path to point i: start (0,0) with points (3,0) and (3,4)
  // gives 0, 3, 7.
  s.pathLengths.assign(1, 0.0f);
  for (std::size_t i = 1; i < s.path.size(); ++i)
    s.pathLengths.push_back(s.pathLengths.back() + (s.path[i] - s.path[i - 1]).Length());
  return tween;
}

// Progress follows distance, not the number of points: with lengths 0, 3, 7 and eased 0.5,
// distance 3.5 lies 0.125 into the second segment. A path without length gives its end.
Vec2 TweenSystem::PathPoint(const Slot& s, float eased) const {
  if (s.path.size() < 2 || s.pathLengths.back() <= 0) return s.to;
  const float distance = std::clamp(eased, 0.0f, 1.0f) * s.pathLengths.back();
  std::size_t i = 1;
  while (i + 1 < s.path.size() && s.pathLengths[i] < distance) ++i;
  const float segment = s.pathLengths[i] - s.pathLengths[i - 1];
  const float t = segment > 0 ? (distance - s.pathLengths[i - 1]) / segment : 1.0f;
  return Lerp(s.path[i - 1], s.path[i], t);
}

void TweenSystem::Apply(Slot& s, float e) {
  Node& node = *s.target;
  // The node's own values are written straight in, as its setters would.
  switch (s.property) {
    case Property::X:
      node.position_.x = Lerp(s.from.x, s.to.x, e);
      break;
    case Property::Y:
      node.position_.y = Lerp(s.from.y, s.to.y, e);
      break;
    case Property::XY:
      node.position_ = Lerp(s.from, s.to, e);
      break;
    case Property::Path:
      node.position_ = e >= 1 ? s.to : PathPoint(s, e);
      break;
    case Property::Scale:
      node.scale_ = Lerp(s.from, s.to, e);
      break;
    case Property::Rotation:
      // Tested for exactly 1, so an eased value above 1 still turns past the end.
      node.rotation_ = e == 1.0f ? s.to.y : Lerp(s.from.x, s.to.x, e);
      break;
    case Property::GroupAlpha:
      if (auto* group = node.GetFadeGroup()) group->SetAlpha(Lerp(s.from.x, s.to.x, e));
      return;
    case Property::ImageAlpha:
      if (auto* image = node.GetImage()) image->SetAlpha(Lerp(s.from.x, s.to.x, e));
      return;
  }
  node.MarkChanged();
}

// Must match what Apply writes at e = 1; a new property needs a case in both.
void TweenSystem::WriteEnd(Node& node, Property property, Vec2 to) {
  switch (property) {
    case Property::X:
      node.position_.x = to.x;
      break;
    case Property::Y:
      node.position_.y = to.y;
      break;
    case Property::XY:
    case Property::Path:
      node.position_ = to;
      break;
    case Property::Scale:
      node.scale_ = to;
      break;
    case Property::Rotation:
      node.rotation_ = to.y;  // the angle as asked
      break;
    case Property::GroupAlpha:
      if (auto* group = node.GetFadeGroup()) group->SetAlpha(to.x);
      return;
    case Property::ImageAlpha:
      if (auto* image = node.GetImage()) image->SetAlpha(to.x);
      return;
  }
  node.MarkChanged();
}

// Frees nothing, even past a tween's end: the value is held at the end until OnDue finishes it.
void TweenSystem::Sample(double time) {
  if (atOnce_) return;  // every value is set already; completions wait in the queue
  for (const auto index : active_) {
    Slot& s = slots_[index];
    if (time > s.start && s.duration > 0)
      Apply(s, Evaluate(s.ease, static_cast<float>(std::min(1.0, (time - s.start) / s.duration))));
  }
}

void TweenSystem::OnDue(std::uint32_t slot, std::uint32_t stamp) {
  if (slot >= slots_.size() || !slots_[slot].used || slots_[slot].stamp != stamp) return;
  Slot& s = slots_[slot];
  Apply(s, 1);
  // Moved out, and the slot freed, before the call: the completion may start tweens that reuse
  // this slot or grow slots_.
  auto done = std::move(s.onComplete);
  Free(slot);
  if (done) done();
}

// Moves both ends of each position tween, not the node itself. pathLengths stay valid, as a shift
// changes no distance.
void TweenSystem::ShiftMoves(Node& node, Vec2 by) {
  for (auto i = node.firstTween; i != kNoSlot; i = slots_[i].next) {
    Slot& s = slots_[i];
    switch (s.property) {
      case Property::X:
      case Property::Y:
      case Property::XY:
        s.from = s.from + by;
        s.to = s.to + by;
        break;
      case Property::Path:
        s.from = s.from + by;
        s.to = s.to + by;
        for (Vec2& point : s.path) point = point + by;
        break;
      default:
        break;
    }
  }
}

// Unlike Kill, this writes no value; completions are dropped too. Free advances the head, which
// ends the loop.
void TweenSystem::KillAllOf(Node& node) {
  while (node.firstTween != kNoSlot) Free(node.firstTween);
}

void TweenSystem::Free(std::uint32_t index) {
  Slot& s = slots_[index];
  if (s.prev != kNoSlot) slots_[s.prev].next = s.next;
  else s.target->firstTween = s.next;
  if (s.next != kNoSlot) slots_[s.next].prev = s.prev;
  else s.target->lastTween = s.prev;
  // The last entry fills the gap: freeing 4 from [4, 7, 9] leaves [9, 7]. The freed slot may
  // itself be the last, so its activeIndex is reset only after this.
  const auto moved = active_.back();
  active_[s.activeIndex] = moved;
  slots_[moved].activeIndex = s.activeIndex;
  active_.pop_back();
  s.used = false;
  s.target = nullptr;
  if (s.onComplete) s.onComplete = nullptr;
  if (s.property == Property::Path) {  // only a path keeps points
    s.path.clear();
    s.pathLengths.clear();
  }
  s.prev = s.next = s.activeIndex = kNoSlot;
  // Old handles fail on the generation and queued events on the stamp; otherwise they could act on
  // the slot's next tween.
  ++s.generation;
  ++s.stamp;
  free_.push_back(index);
}

}  // namespace engine
