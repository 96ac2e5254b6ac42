/*
 * Keeps each pending call in a slot listed under its owner, with a queue entry carrying the slot's
 * number and generation. Cancelling frees only the slot. The entry stays queued, and OnDue drops
 * it once Live refuses that pair.
 */
#include "engine/TimedCalls.h"

namespace engine {

void TimedCalls::Schedule(TimedOwner& owner, std::uint16_t action, double delay) {
  const auto slot = slots_.Allocate(owner);
  slots_[slot].payload.action = action;
  queue_.Schedule(queue_.Now() + (delay > 0 ? delay : 0), this, slot, slots_[slot].generation);
}

void TimedCalls::Cancel(TimedOwner& owner, std::uint16_t action) {
  slots_.ForEachOf(owner, [&](std::uint32_t slot) {
    if (slots_[slot].payload.action == action) slots_.Free(slot);
  });
}

void TimedCalls::CancelAllOf(TimedOwner& owner) {
  slots_.ForEachOf(owner, [&](std::uint32_t slot) { slots_.Free(slot); });
}

bool TimedCalls::IsPending(const TimedOwner& owner, std::uint16_t action) {
  bool pending = false;
  slots_.ForEachOf(owner, [&](std::uint32_t slot) { pending |= slots_[slot].payload.action == action; });
  return pending;
}

void TimedCalls::OnDue(std::uint32_t slot, std::uint32_t stamp) {
  if (!slots_.Live(slot, stamp)) return;
  TimedOwner* owner = slots_[slot].owner;
  const auto action = slots_[slot].payload.action;
  // Freed before the call, with owner and action already copied out, so the action can schedule
  // itself again.
  slots_.Free(slot);
  owner->RunTimedCall(action);
}

}  // namespace engine
