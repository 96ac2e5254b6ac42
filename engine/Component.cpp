/*
 * Hands a component's sequences, timed calls and destruction to the engine's shared schedulers,
 * naming the component as owner so that all of its work can be ended together. Callers use names
 * for timed calls, but the scheduler works with the name's index in timedActions_: Invoke looks it
 * up and RunTimedCall gets it back when the call is due. A name must therefore be registered
 * before it is invoked.
 */
#include "engine/Component.h"

#include "engine/Engine.h"

namespace engine {

// The schedulers and the engine refer to the component itself, so its pending work and any open
// destroy request are withdrawn before it goes.
Component::~Component() {
  engine_.sequences.StopAllOf(*this);
  engine_.timedCalls.CancelAllOf(*this);
  if (destroyRequested_) engine_.ForgetDestroyRequest(*this);
}

SequenceHandle Component::StartSequence(Sequence sequence) {
  return engine_.sequences.Start(*this, std::move(sequence));
}

void Component::StopSequence(SequenceHandle handle) { engine_.sequences.Stop(handle); }

void Component::StopAllSequences() { engine_.sequences.StopAllOf(*this); }

void Component::RegisterTimedCall(std::string name, std::function<void()> action) {
  const int existing = ActionIndex(name);
  // Replacing in place keeps the index, so a call already scheduled runs the new action. Entries
  // are never removed, which keeps every index handed out valid.
  if (existing >= 0) timedActions_[static_cast<std::size_t>(existing)].second = std::move(action);
  else timedActions_.emplace_back(std::move(name), std::move(action));
}

int Component::ActionIndex(std::string_view name) const {
  for (std::size_t i = 0; i < timedActions_.size(); ++i)
    if (timedActions_[i].first == name) return static_cast<int>(i);
  return -1;
}

void Component::Invoke(std::string_view name, double delay) {
  const int action = ActionIndex(name);
  if (action < 0) {
    engine_.log.Error("Timed call of an unknown action: " + std::string(name));
    return;
  }
  engine_.timedCalls.Schedule(*this, static_cast<std::uint16_t>(action), delay);
}

void Component::CancelInvoke(std::string_view name) {
  const int action = ActionIndex(name);
  if (action >= 0) engine_.timedCalls.Cancel(*this, static_cast<std::uint16_t>(action));
}

void Component::CancelInvoke() { engine_.timedCalls.CancelAllOf(*this); }

bool Component::IsInvoking(std::string_view name) const {
  const int action = ActionIndex(name);
  return action >= 0 && engine_.timedCalls.IsPending(*this, static_cast<std::uint16_t>(action));
}

void Component::Destroy() {
  // Repeated calls leave a single request with the engine.
  if (destroyRequested_) return;
  destroyRequested_ = true;
  engine_.RequestDestroy(*this);
}

void Component::RunTimedCall(std::uint16_t action) {
  if (action < timedActions_.size()) {
    const auto run = timedActions_[action].second;  // the action may re-register itself
    run();
  }
}

}  // namespace engine
