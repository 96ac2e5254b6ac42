#pragma once
// Tweens: timed changes of a node's position, scale, turn or opacity, with an
// ease, a delay and a completion. They read like the animation:
//
//   tweens.MoveAnchoredY(panel, 1500, 0.75).SetEase(Ease::OutBack).OnComplete([this] { Closed(); });
//
// A tween starts from the value its target has when the tween is made and ends
// exactly on its target value, when its completion runs. The end of a tween
// with a completion is one entry of the event queue, so completions keep their
// order in every clock mode. In-between values are set by Sample() (once per
// drawn frame). In the fast clock mode, where no frame is drawn, a tween sets
// its end value at once: only a completion keeps a slot and a queue entry, and
// runs at the tween's end time as in the fixed step. A tween dies with its
// node, without completing.

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "engine/Ease.h"
#include "engine/EventQueue.h"
#include "engine/Math.h"
#include "engine/Node.h"

namespace engine {

class TweenSystem;
class FadeGroup;
class Image;

// A handle to one tween; it goes stale when the tween ends or is killed.
class Tween {
 public:
  Tween() = default;
  Tween& SetEase(Ease ease);
  // Starts the tween the given seconds after it was made (the start value is
  // still the one it was made with).
  Tween& SetDelay(double seconds);
  Tween& OnComplete(std::function<void()> done);
  // Stops the tween where it is now; its completion does not run.
  void Kill();
  // Whether it is still running (one set at once by the fast clock is not,
  // unless a completion waits for its end).
  bool IsActive() const;

 private:
  friend class TweenSystem;
  // What a tween set at once by the fast clock keeps, should a completion be given to it.
  struct AtOnce {
    Node* node = nullptr;
    double made = 0;
    double delay = 0;
    double duration = 0;
    Vec2 to{};
    std::uint8_t property = 0;
  };
  Tween(TweenSystem* system, std::uint32_t slot, std::uint32_t generation)
      : system_(system), slot_(slot), generation_(generation) {}
  TweenSystem* system_ = nullptr;
  std::uint32_t slot_ = kNoSlot;
  std::uint32_t generation_ = 0;
  AtOnce atOnce_;
};

class TweenSystem final : public DueEventSink {
 public:
  explicit TweenSystem(EventQueue& queue) : queue_(queue) {}
  ~TweenSystem();
  TweenSystem(const TweenSystem&) = delete;
  TweenSystem& operator=(const TweenSystem&) = delete;

  // Moves of the anchored position (both axes, or one axis leaving the other free).
  Tween MoveAnchored(Node& node, Vec2 to, double duration);
  Tween MoveAnchoredX(Node& node, float x, double duration);
  Tween MoveAnchoredY(Node& node, float y, double duration);
  // Moves of the local position.
  Tween MoveLocal(Node& node, Vec2 to, double duration);
  Tween MoveLocalX(Node& node, float x, double duration);
  Tween MoveLocalY(Node& node, float y, double duration);
  Tween ScaleTo(Node& node, Vec2 to, double duration);
  Tween ScaleTo(Node& node, float uniform, double duration) { return ScaleTo(node, Vec2{uniform, uniform}, duration); }
  // Turns to an angle the shortest way round.
  Tween RotateTo(Node& node, float degrees, double duration);
  Tween Fade(FadeGroup& group, float alpha, double duration);
  Tween Fade(Image& image, float alpha, double duration);
  // Moves the local position along straight segments through the points, at an
  // even speed along the whole path (the ease applies to the whole).
  Tween MovePath(Node& node, std::span<const Vec2> points, double duration);

  // Sets the in-between values of every running tween for the given time.
  void Sample(double time);
  // Moves the places the node's moves go from and to by the same amount
  // (its parent was resized and its anchored place kept).
  void ShiftMoves(Node& node, Vec2 by);
  // Ends the node's tweens without completing them (the node is going away).
  void KillAllOf(Node& node);
  // Tweens still running.
  std::size_t ActiveCount() const { return active_.size(); }
  // Tweens made so far (for benchmarks).
  std::uint64_t MadeCount() const { return made_; }
  // The fast clock's way: a tween sets its end value when it is made, and
  // only a completion is an entry of the queue. Off, every tween's end is an entry.
  void SetAtOnce(bool atOnce) { atOnce_ = atOnce; }
  bool AtOnce() const { return atOnce_; }

  void OnDue(std::uint32_t slot, std::uint32_t stamp) override;

 private:
  friend class Tween;
  enum class Property : std::uint8_t { X, Y, XY, Scale, Rotation, GroupAlpha, ImageAlpha, Path };
  struct Slot {
    Node* target = nullptr;
    Property property = Property::XY;
    Ease ease = Ease::Default;
    bool used = false;
    Vec2 from{};
    Vec2 to{};
    double made = 0;
    double start = 0;
    double duration = 0;
    std::vector<Vec2> path;
    std::vector<float> pathLengths;
    std::function<void()> onComplete;
    std::uint32_t generation = 1;
    std::uint32_t stamp = 1;
    std::uint32_t prev = kNoSlot;
    std::uint32_t next = kNoSlot;
    std::uint32_t activeIndex = kNoSlot;
  };

  Tween Make(Node& node, Property property, Vec2 from, Vec2 to, double duration);
  // The fast clock's tween: its end value set now, what a completion would need kept in the handle.
  Tween MakeAtOnce(Node& node, Property property, Vec2 to, double duration);
  // A slot for the completion of a tween set at once.
  std::uint32_t SlotFor(const Tween::AtOnce& tween);
  // A running tween in a free slot, on the node's list, its end in the queue.
  std::uint32_t Start(Node& node, Property property, Vec2 from, Vec2 to, double made, double start, double duration);
  std::uint32_t TakeSlot();
  void Schedule(std::uint32_t slot);
  void Apply(Slot& slot, float eased);
  // Writes the value a tween of the property ends on.
  static void WriteEnd(Node& node, Property property, Vec2 to);
  void SampleNode(Node& node, double time);
  Vec2 PathPoint(const Slot& slot, float eased) const;
  bool Live(std::uint32_t slot, std::uint32_t generation) const {
    return slot < slots_.size() && slots_[slot].used && slots_[slot].generation == generation;
  }
  void Free(std::uint32_t slot);

  EventQueue& queue_;
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> free_;
  std::vector<std::uint32_t> active_;
  bool atOnce_ = false;
  std::uint64_t made_ = 0;
};

}  // namespace engine
