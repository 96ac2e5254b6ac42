#pragma once
// Per-frame updates (a picture that keeps turning). Most of the game needs
// none: it runs on waits, timed calls and tweens. While some updater needs
// frames, the fast clock mode steps frame by frame instead of jumping.

#include <algorithm>
#include <vector>

namespace engine {

class FrameUpdater {
 public:
  virtual ~FrameUpdater() = default;
  // Called once per frame with the frame's length in seconds.
  virtual void Update(double delta) = 0;
  // Whether the updater has something to do now; false lets the fast mode jump.
  virtual bool NeedsFrames() const { return true; }
};

class FrameUpdates {
 public:
  void Add(FrameUpdater& updater) { updaters_.push_back(&updater); }
  void Remove(FrameUpdater& updater) { std::erase(updaters_, &updater); }
  // Updates in the order added; an updater may remove itself meanwhile.
  void Update(double delta) {
    const auto snapshot = updaters_;
    for (auto* u : snapshot)
      if (std::find(updaters_.begin(), updaters_.end(), u) != updaters_.end()) u->Update(delta);
  }
  bool AnyNeedsFrames() const {
    return std::any_of(updaters_.begin(), updaters_.end(), [](const FrameUpdater* u) { return u->NeedsFrames(); });
  }

 private:
  std::vector<FrameUpdater*> updaters_;
};

}  // namespace engine
