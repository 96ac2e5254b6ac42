#include "table/BotThinking.h"

#include <utility>

#include "engine/Engine.h"

namespace table {

BotThinking::BotThinking(engine::Engine& e) : Component(e) {}

BotThinking::~BotThinking() { engine_.frameUpdates.Remove(*this); }

void BotThinking::Awake() {
  ClaimInstance(this);
  engine_.frameUpdates.Add(*this);
}

void BotThinking::Think(std::function<bool()> slice) {
  slice_ = std::move(slice);
  then_ = {};
}

void BotThinking::WhenDecided(std::function<void()> then) {
  if (!Thinking()) {
    then();
    return;
  }
  then_ = std::move(then);
}

void BotThinking::Update(double /*delta*/) {
  if (!slice_) return;
  ++slices_;
  if (!slice_()) return;
  slice_ = {};
  // Whoever waits may start the next decision from here.
  if (auto then = std::exchange(then_, {})) then();
}

}  // namespace table
