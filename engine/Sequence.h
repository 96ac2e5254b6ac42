#pragma once
// Timed step sequences as coroutines. A function returning Sequence reads like
// its steps:
//
//   Sequence CountDown() {
//     SetNotification("Round start in 3");
//     co_await Wait(1);
//     ...
//   }
//
// A sequence does nothing until it is started on a SequenceRunner for an owner;
// it then runs at once up to its first wait. The runner it was started on is its
// time source. Destroying the owner destroys its sequences without resuming them.

#include <cstdint>
#include <exception>
#include <utility>

#include "engine/Coro.h"
#include "engine/EventQueue.h"
#include "engine/BlockPool.h"
#include "engine/OwnedSlots.h"

namespace engine {

class SequenceRunner;

class [[nodiscard]] Sequence {
 public:
  struct promise_type {
    SequenceRunner* runner = nullptr;
    std::uint32_t slot = kNoSlot;

    Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { std::terminate(); }
    // Frames come from the pool: no heap allocation per sequence.
    static void* operator new(std::size_t size) { return BlockPool::Take(size); }
    static void operator delete(void* frame, std::size_t size) noexcept { BlockPool::Give(frame, size); }
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Sequence& operator=(Sequence&&) = delete;
  Sequence(const Sequence&) = delete;
  // A sequence that was never started is simply discarded.
  ~Sequence() {
    if (handle_) handle_.destroy();
  }

 private:
  friend class SequenceRunner;
  explicit Sequence(Handle handle) : handle_(handle) {}
  Handle Release() { return std::exchange(handle_, {}); }
  Handle handle_;
};

// Names one started sequence; it goes stale when the sequence ends.
struct SequenceHandle {
  std::uint32_t slot = kNoSlot;
  std::uint32_t generation = 0;
};

// Runs sequences on an event queue and keeps them per owner.
class SequenceRunner final : public DueEventSink {
 public:
  explicit SequenceRunner(EventQueue& queue) : queue_(queue) {}
  ~SequenceRunner();
  SequenceRunner(const SequenceRunner&) = delete;
  SequenceRunner& operator=(const SequenceRunner&) = delete;

  // Starts the sequence for the owner; it runs at once up to its first wait.
  SequenceHandle Start(TimedOwner& owner, Sequence sequence);
  // Ends a sequence without resuming it. A sequence stopping itself ends at its next wait.
  void Stop(SequenceHandle handle);
  // Ends every sequence of the owner.
  void StopAllOf(TimedOwner& owner);
  bool IsRunning(SequenceHandle handle) const { return slots_.Live(handle.slot, handle.generation); }
  std::size_t RunningCount() const { return slots_.UsedCount(); }
  EventQueue& Queue() { return queue_; }

  // Called by Wait: resume the sequence in the slot after the given seconds.
  void Suspend(std::uint32_t slot, double seconds);
  void OnDue(std::uint32_t slot, std::uint32_t stamp) override;

 private:
  struct Running {
    Sequence::Handle handle;
    bool resuming = false;
    bool stopRequested = false;
  };
  void Resume(std::uint32_t slot);
  void Finish(std::uint32_t slot);

  EventQueue& queue_;
  OwnedSlots<Running, &TimedOwner::firstSequence> slots_;
};

// Suspends the sequence for the given number of seconds of virtual time. A wait
// of zero (or less) yields: the sequence resumes after everything already due now.
struct Wait {
  double seconds;

  explicit Wait(double s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle handle) const noexcept {
    handle.promise().runner->Suspend(handle.promise().slot, seconds);
  }
  void await_resume() const noexcept {}
};

}  // namespace engine
