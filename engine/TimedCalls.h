#pragma once
// Timed calls by name: an owner's named action run once after a delay, until
// cancelled. The names live with the owner (Component); this keeps the pending
// calls, each one entry of the event queue.

#include <cstdint>

#include "engine/EventQueue.h"
#include "engine/OwnedSlots.h"

namespace engine {

class TimedCalls final : public DueEventSink {
 public:
  explicit TimedCalls(EventQueue& queue) : queue_(queue) {}
  TimedCalls(const TimedCalls&) = delete;
  TimedCalls& operator=(const TimedCalls&) = delete;

  // Runs owner.RunTimedCall(action) once, the given seconds from now.
  void Schedule(TimedOwner& owner, std::uint16_t action, double delay);
  // Cancels the owner's pending calls of the action.
  void Cancel(TimedOwner& owner, std::uint16_t action);
  // Cancels every pending call of the owner.
  void CancelAllOf(TimedOwner& owner);
  // Whether a call of the action is pending for the owner.
  bool IsPending(const TimedOwner& owner, std::uint16_t action);
  std::size_t PendingCount() const { return slots_.UsedCount(); }

  void OnDue(std::uint32_t slot, std::uint32_t stamp) override;

 private:
  struct Pending {
    std::uint16_t action = 0;
  };
  EventQueue& queue_;
  OwnedSlots<Pending, &TimedOwner::firstTimedCall> slots_;
};

}  // namespace engine
