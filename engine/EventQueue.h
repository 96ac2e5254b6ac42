#pragma once
// The virtual clock and its queue of due events. Every timed thing of the engine
// (a wait's end, a timed call, a tween's end) is one entry here, and entries run
// in (due time, order of scheduling), whatever size of step the frame loop takes.
// While an entry runs, Now() is its due time, so timings never drift by a frame.

#include <cstdint>
#include <vector>

namespace engine {

// Receives the due events of one kind; the slot and stamp name what is due.
class DueEventSink {
 public:
  virtual void OnDue(std::uint32_t slot, std::uint32_t stamp) = 0;

 protected:
  ~DueEventSink() = default;
};

class EventQueue {
 public:
  // The current virtual time in seconds.
  double Now() const { return now_; }
  // Moves the clock on; the frame loop's job, never backwards.
  void SetNow(double time) {
    if (time > now_) now_ = time;
  }

  // Schedules sink->OnDue(slot, stamp) at the given time (never earlier than now).
  void Schedule(double due, DueEventSink* sink, std::uint32_t slot, std::uint32_t stamp);
  bool Empty() const { return heap_.empty(); }
  // Due time of the earliest entry; infinity when empty.
  double NextDue() const;
  // Runs the earliest entry, setting the clock to its due time.
  void RunNext();
  // Runs every entry due at or before the time, in order; returns how many ran.
  std::size_t RunUntil(double time);
  std::size_t Size() const { return heap_.size(); }
  // Entries scheduled so far (for benchmarks).
  std::uint64_t ScheduledCount() const { return nextOrder_; }

 private:
  struct Entry {
    double due;
    std::uint64_t order;
    DueEventSink* sink;
    std::uint32_t slot;
    std::uint32_t stamp;
  };
  static bool Earlier(const Entry& l, const Entry& r) {
    return l.due < r.due || (l.due == r.due && l.order < r.order);
  }
  // A four-way heap: half as deep as a binary one, so fewer entries move per event.
  // The moving entry is passed in and written once, at its final place (reading
  // back an entry just written stalls the processor).
  void SiftUp(std::size_t i, Entry moving);
  void SiftDown(std::size_t i, Entry moving);
  std::vector<Entry> heap_;
  std::uint64_t nextOrder_ = 0;
  double now_ = 0;
};

}  // namespace engine
