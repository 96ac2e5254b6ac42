/*
 * Orders events in an array heap: Schedule lifts a new entry towards the root, and RunNext takes
 * the root, refills it from the end and only then calls the sink.
 */
#include "engine/EventQueue.h"

#include <algorithm>
#include <limits>

namespace engine {

void EventQueue::Schedule(double due, DueEventSink* sink, std::uint32_t slot, std::uint32_t stamp) {
  if (!(due >= now_)) due = now_;  // also catches NaN
  heap_.emplace_back();
  SiftUp(heap_.size() - 1, {due, nextOrder_++, sink, slot, stamp});
}

void EventQueue::SiftUp(std::size_t i, const Entry moving) {
  while (i > 0) {
    // Children of entry i sit at 4i+1 to 4i+4, so entries 5 to 8 lead to parent 1.
    const std::size_t parent = (i - 1) / 4;
    if (!Earlier(moving, heap_[parent])) break;
    heap_[i] = heap_[parent];
    i = parent;
  }
  heap_[i] = moving;
}

void EventQueue::SiftDown(std::size_t i, const Entry moving) {
  const std::size_t n = heap_.size();
  for (;;) {
    const std::size_t first = 4 * i + 1;
    if (first >= n) break;
    std::size_t best = first;
    const std::size_t last = std::min(first + 4, n);
    for (std::size_t c = first + 1; c < last; ++c)
      if (Earlier(heap_[c], heap_[best])) best = c;
    if (!Earlier(heap_[best], moving)) break;
    heap_[i] = heap_[best];
    i = best;
  }
  heap_[i] = moving;
}

double EventQueue::NextDue() const {
  return heap_.empty() ? std::numeric_limits<double>::infinity() : heap_.front().due;
}

void EventQueue::RunNext() {
  // Needs a non-empty heap. Copied because OnDue may schedule more and so move the heap's storage.
  const Entry entry = heap_.front();
  const Entry last = heap_.back();
  heap_.pop_back();
  if (!heap_.empty()) SiftDown(0, last);
  SetNow(entry.due);
  entry.sink->OnDue(entry.slot, entry.stamp);
}

std::size_t EventQueue::RunUntil(double time) {
  std::size_t ran = 0;
  // Entries that a sink schedules at or before time run in this same call.
  while (!heap_.empty() && heap_.front().due <= time) {
    RunNext();
    ++ran;
  }
  return ran;
}

}  // namespace engine
