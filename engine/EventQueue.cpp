#include "engine/EventQueue.h"

#include <algorithm>
#include <limits>

namespace engine {

void EventQueue::Schedule(double due, DueEventSink* sink, std::uint32_t slot, std::uint32_t stamp) {
  if (!(due >= now_)) due = now_;  // also catches NaN
  heap_.push_back({due, nextOrder_++, sink, slot, stamp});
  std::push_heap(heap_.begin(), heap_.end(), Later);
}

double EventQueue::NextDue() const {
  return heap_.empty() ? std::numeric_limits<double>::infinity() : heap_.front().due;
}

void EventQueue::RunNext() {
  std::pop_heap(heap_.begin(), heap_.end(), Later);
  const Entry entry = heap_.back();
  heap_.pop_back();
  SetNow(entry.due);
  entry.sink->OnDue(entry.slot, entry.stamp);
}

std::size_t EventQueue::RunUntil(double time) {
  std::size_t ran = 0;
  while (!heap_.empty() && heap_.front().due <= time) {
    RunNext();
    ++ran;
  }
  return ran;
}

}  // namespace engine
