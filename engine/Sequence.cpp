#include "engine/Sequence.h"

namespace engine {

SequenceRunner::~SequenceRunner() {
  for (std::uint32_t i = 0; i < slots_.Capacity(); ++i)
    if (slots_[i].used) Finish(i);
}

SequenceHandle SequenceRunner::Start(TimedOwner& owner, Sequence sequence) {
  const auto slot = slots_.Allocate(owner);
  auto& running = slots_[slot].payload;
  running.handle = sequence.Release();
  running.handle.promise().runner = this;
  running.handle.promise().slot = slot;
  const SequenceHandle handle{slot, slots_[slot].generation};
  Resume(slot);
  return handle;
}

void SequenceRunner::Stop(SequenceHandle handle) {
  if (!IsRunning(handle)) return;
  auto& running = slots_[handle.slot].payload;
  if (running.resuming) running.stopRequested = true;  // cannot destroy a frame that is executing
  else Finish(handle.slot);
}

void SequenceRunner::StopAllOf(TimedOwner& owner) {
  slots_.ForEachOf(owner, [&](std::uint32_t slot) {
    slots_.Unlink(slot);  // the owner may be gone before a running sequence reaches its wait
    Stop({slot, slots_[slot].generation});
  });
}

void SequenceRunner::Suspend(std::uint32_t slot, double seconds) {
  queue_.Schedule(queue_.Now() + (seconds > 0 ? seconds : 0), this, slot, slots_[slot].generation);
}

void SequenceRunner::OnDue(std::uint32_t slot, std::uint32_t stamp) {
  if (slots_.Live(slot, stamp) && !slots_[slot].payload.resuming) Resume(slot);
}

void SequenceRunner::Resume(std::uint32_t slot) {
  auto handle = slots_[slot].payload.handle;  // not const: older libc++ cannot resume a const one
  slots_[slot].payload.resuming = true;
  handle.resume();  // may start other sequences: the pool can grow, so index again below
  auto& running = slots_[slot].payload;
  running.resuming = false;
  if (handle.done() || running.stopRequested) Finish(slot);
}

void SequenceRunner::Finish(std::uint32_t slot) {
  auto handle = slots_[slot].payload.handle;  // not const: nor destroy through one
  slots_.Free(slot);
  handle.destroy();  // after freeing: locals' destructors may start or stop sequences
}

}  // namespace engine
