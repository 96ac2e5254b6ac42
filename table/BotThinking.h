#pragma once
// Runs a bot's decision at the table a slice of work per frame, on the main
// thread (a browser's page has no threads), so that no frame carries more than
// one slice however long the bot thinks, and calls on once it has decided. The
// seats take turns, so one decision is under way at a time. While it is, the
// fast clock steps frame by frame, so both clock modes see the same story.

#include <cstdint>
#include <functional>

#include "engine/Component.h"
#include "engine/FrameUpdates.h"
#include "engine/Instance.h"

namespace table {

class BotThinking final : public engine::Component,
                          public engine::FrameUpdater,
                          public engine::ScreenInstance<BotThinking> {
 public:
  explicit BotThinking(engine::Engine& e);
  ~BotThinking() override;
  void Awake() override;

  // Runs `slice` (one slice of the decision's work, true once it has decided)
  // at the end of every frame from this one on, until it has decided.
  void Think(std::function<bool()> slice);
  // Calls `then` once the decision is made: at once when none is under way,
  // otherwise at the end of the frame whose slice makes it.
  void WhenDecided(std::function<void()> then);
  bool Thinking() const { return static_cast<bool>(slice_); }
  // Slices run since the table opened.
  std::uint64_t Slices() const { return slices_; }

  void Update(double delta) override;
  bool NeedsFrames() const override { return Thinking(); }

 private:
  std::function<bool()> slice_;
  std::function<void()> then_;
  std::uint64_t slices_ = 0;
};

}  // namespace table
