#include "engine/Tween.h"

#include <algorithm>

#include "engine/FadeGroup.h"
#include "engine/Image.h"

namespace engine {

Tween& Tween::SetEase(Ease ease) {
  if (!IsActive()) return *this;
  auto& s = system_->slots_[slot_];
  s.ease = ease;
  // The ease shapes only the values after the start: a tween given its ease as
  // it is made leaves the node as settled as it was.
  if (system_->queue_.Now() > s.start) s.target->tweensSettledAt = -1;
  return *this;
}

Tween& Tween::SetDelay(double seconds) {
  if (!IsActive()) return *this;
  auto& s = system_->slots_[slot_];
  const bool appliedAtOnce = s.duration <= 0 && s.start <= system_->queue_.Now();
  s.start = s.made + std::max(0.0, seconds);
  if (appliedAtOnce && seconds > 0) system_->Apply(s, 0);  // a delayed zero-length move waits too
  s.target->tweensSettledAt = -1;
  if (s.scheduled) system_->Schedule(slot_);
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> done) {
  if (!IsActive()) return *this;
  auto& s = system_->slots_[slot_];
  s.onComplete = std::move(done);
  if (s.onComplete && !s.scheduled) system_->Schedule(slot_);  // a completion needs its queue entry
  return *this;
}

void Tween::Kill() {
  if (!IsActive()) return;
  system_->SettleNode(*system_->slots_[slot_].target);
  auto& s = system_->slots_[slot_];
  const double now = system_->queue_.Now();
  if (now >= s.start && s.duration > 0)
    system_->Apply(s, Evaluate(s.ease, static_cast<float>(std::min(1.0, (now - s.start) / s.duration))));
  system_->Free(slot_);
}

bool Tween::IsActive() const { return system_ && system_->Running(slot_, generation_); }

bool TweenSystem::Running(std::uint32_t slot, std::uint32_t generation) {
  if (!Live(slot, generation)) return false;
  if (!Over(slots_[slot])) return true;
  SettleNode(*slots_[slot].target);  // ends it, after any older one of the node that is over too
  return false;
}

TweenSystem::~TweenSystem() {
  for (auto& s : slots_)
    if (s.used && s.target) s.target->firstTween = s.target->lastTween = kNoSlot;
}

Vec2 TweenSystem::CurrentValue(const Node& node, Property property) const {
  switch (property) {
    case Property::Scale:
      return node.Scale();
    case Property::Rotation:
      return {node.Rotation(), 0};
    case Property::GroupAlpha:
      return {node.GetFadeGroup() ? node.GetFadeGroup()->Alpha() : 1.0f, 0};
    case Property::ImageAlpha:
      return {node.GetImage() ? node.GetImage()->Alpha() : 1.0f, 0};
    default:
      return node.LocalPosition();
  }
}

Tween TweenSystem::Make(Node& node, Property property, Vec2 from, Vec2 to, double duration) {
  std::uint32_t index;
  if (free_.empty()) {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  } else {
    index = free_.back();
    free_.pop_back();
  }
  Slot& s = slots_[index];
  ++made_;
  s.used = true;
  s.scheduled = false;
  ++unscheduled_;
  s.target = &node;
  s.property = property;
  s.ease = Ease::Default;
  s.from = from;
  s.to = to;
  s.made = s.start = queue_.Now();
  s.duration = std::max(0.0, duration);
  s.prev = kNoSlot;
  s.next = node.firstTween;
  if (s.next != kNoSlot) slots_[s.next].prev = index;
  else node.lastTween = index;
  node.firstTween = index;
  node.tweens = this;
  node.tweenClock = &queue_;
  // A tween that starts now gives the value it starts from until the clock
  // moves on: a node settled for now stays so (several tweens made on one node
  // at once settle it once), unless the tween ends at once.
  if (s.duration <= 0 || node.tweensSettledAt != s.start) node.tweensSettledAt = -1;
  s.activeIndex = static_cast<std::uint32_t>(active_.size());
  active_.push_back(index);
  if (!lazy_) Schedule(index);
  if (s.duration <= 0) Apply(s, 1);  // a zero-length move applies at once
  return Tween(this, index, s.generation);
}

void TweenSystem::Schedule(std::uint32_t slot) {
  Slot& s = slots_[slot];
  if (!s.scheduled) {
    s.scheduled = true;
    --unscheduled_;
  }
  ++s.stamp;  // an earlier schedule of this slot goes stale
  queue_.Schedule(s.start + s.duration, this, slot, s.stamp);
}

void TweenSystem::SampleNode(Node& node, double time) {
  if (lazy_) {
    SettleNode(node);
    return;
  }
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
  const float from = node.Rotation();
  // x: where the shortest turn ends; y: the angle as asked, taken at the end.
  return Make(node, Property::Rotation, {from, 0}, {from + WrapDegrees(degrees - from), degrees}, duration);
}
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
  if (!tween.IsActive()) return tween;  // a zero-length path has already ended
  Slot& s = slots_[tween.slot_];
  s.path.assign(1, start);
  s.path.insert(s.path.end(), points.begin(), points.end());
  s.pathLengths.assign(1, 0.0f);
  for (std::size_t i = 1; i < s.path.size(); ++i)
    s.pathLengths.push_back(s.pathLengths.back() + (s.path[i] - s.path[i - 1]).Length());
  return tween;
}

Vec2 TweenSystem::PathPoint(const Slot& s, float eased) const {
  if (s.path.size() < 2 || s.pathLengths.back() <= 0) return s.to;
  const float distance = std::clamp(eased, 0.0f, 1.0f) * s.pathLengths.back();
  std::size_t i = 1;
  while (i + 1 < s.path.size() && s.pathLengths[i] < distance) ++i;
  const float segment = s.pathLengths[i] - s.pathLengths[i - 1];
  const float t = segment > 0 ? (distance - s.pathLengths[i - 1]) / segment : 1.0f;
  return Lerp(s.path[i - 1], s.path[i], t);
}

void TweenSystem::SettleNode(Node& node) {
  if (!lazy_ || applying_ || node.firstTween == kNoSlot) return;
  const double now = queue_.Now();
  if (node.tweensSettledAt == now) return;
  // Oldest first, as Sample goes, so the last made wins where two drive one
  // value; and those that are over first, since their ends came before now.
  for (auto i = node.lastTween; i != kNoSlot;) {
    const auto newer = slots_[i].prev;
    if (Over(slots_[i])) Retire(i);
    i = newer;
  }
  for (auto i = node.lastTween; i != kNoSlot; i = slots_[i].prev) {
    Slot& s = slots_[i];
    if (now >= s.start + s.duration) Apply(s, 1);
    else if (now > s.start && s.duration > 0)
      Apply(s, Evaluate(s.ease, static_cast<float>((now - s.start) / s.duration)));
  }
  node.tweensSettledAt = now;
}

void TweenSystem::Retire(std::uint32_t slot) {
  Apply(slots_[slot], 1);
  Free(slot);
}

std::size_t TweenSystem::ActiveCount() {
  if (unscheduled_ > 0)
    for (std::size_t i = active_.size(); i-- > 0;)
      if (i < active_.size() && Over(slots_[active_[i]])) SettleNode(*slots_[active_[i]].target);
  return active_.size();
}

void TweenSystem::Apply(Slot& s, float e) {
  Node& node = *s.target;
  applying_ = true;  // the node's setters must not settle this node again
  // The node's own values are written straight in, as its setters would (they
  // would only ask to settle the node again and be told no).
  switch (s.property) {
    case Property::X:
      node.position_.x = Lerp(s.from.x, s.to.x, e);
      node.MarkChanged();
      break;
    case Property::Y:
      node.position_.y = Lerp(s.from.y, s.to.y, e);
      node.MarkChanged();
      break;
    case Property::XY:
      node.position_ = Lerp(s.from, s.to, e);
      node.MarkChanged();
      break;
    case Property::Path:
      node.position_ = e >= 1 ? s.to : PathPoint(s, e);
      node.MarkChanged();
      break;
    case Property::Scale:
      node.scale_ = Lerp(s.from, s.to, e);
      node.MarkChanged();
      break;
    case Property::Rotation:
      node.rotation_ = e == 1.0f ? s.to.y : Lerp(s.from.x, s.to.x, e);
      node.MarkChanged();
      break;
    case Property::GroupAlpha:
      if (auto* group = node.GetFadeGroup()) group->SetAlpha(Lerp(s.from.x, s.to.x, e));
      break;
    case Property::ImageAlpha:
      if (auto* image = node.GetImage()) image->SetAlpha(Lerp(s.from.x, s.to.x, e));
      break;
  }
  applying_ = false;
}

void TweenSystem::Sample(double time) {
  // Lazy tweens over by now end first (backwards: freeing moves the last one into the gap).
  if (unscheduled_ > 0)
    for (std::size_t i = active_.size(); i-- > 0;) {
      if (i >= active_.size()) continue;
      const Slot& s = slots_[active_[i]];
      if (!s.scheduled && time > s.start + s.duration) Retire(active_[i]);
    }
  for (const auto index : active_) {
    Slot& s = slots_[index];
    if (time > s.start && s.duration > 0)
      Apply(s, Evaluate(s.ease, static_cast<float>(std::min(1.0, (time - s.start) / s.duration))));
  }
}

void TweenSystem::OnDue(std::uint32_t slot, std::uint32_t stamp) {
  if (slot >= slots_.size() || !slots_[slot].used || slots_[slot].stamp != stamp) return;
  SettleNode(*slots_[slot].target);  // older ends of the node that are over come first
  Slot& s = slots_[slot];
  Apply(s, 1);
  auto done = std::move(s.onComplete);
  Free(slot);
  if (done) done();
}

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

void TweenSystem::KillAllOf(Node& node) {
  while (node.firstTween != kNoSlot) Free(node.firstTween);
}

void TweenSystem::Free(std::uint32_t index) {
  Slot& s = slots_[index];
  s.target->tweensSettledAt = -1;
  if (s.prev != kNoSlot) slots_[s.prev].next = s.next;
  else s.target->firstTween = s.next;
  if (s.next != kNoSlot) slots_[s.next].prev = s.prev;
  else s.target->lastTween = s.prev;
  const auto moved = active_.back();
  active_[s.activeIndex] = moved;
  slots_[moved].activeIndex = s.activeIndex;
  active_.pop_back();
  if (!s.scheduled) --unscheduled_;
  s.scheduled = false;
  s.used = false;
  s.target = nullptr;
  if (s.onComplete) s.onComplete = nullptr;
  if (s.property == Property::Path) {  // only a path keeps points
    s.path.clear();
    s.pathLengths.clear();
  }
  s.prev = s.next = s.activeIndex = kNoSlot;
  ++s.generation;
  ++s.stamp;
  free_.push_back(index);
}

}  // namespace engine
