#include "engine/FramePool.h"

#include <new>

namespace engine {
namespace {

constexpr std::size_t kClasses = FramePool::kLargest / FramePool::kGrain;

// An ended frame's memory while it waits: the link to the next one of its class.
struct FreeFrame {
  FreeFrame* next;
};

// Whether this thread's lists are gone (its end): a frame given back after
// that goes straight to the heap. Trivial, so it can be read at any time.
thread_local bool listsGone = false;

struct Lists {
  FreeFrame* heads[kClasses] = {};
  ~Lists() {
    listsGone = true;
    for (FreeFrame*& head : heads)
      while (head) {
        FreeFrame* next = head->next;
        ::operator delete(head);
        head = next;
      }
  }
};

thread_local Lists lists;

std::size_t ClassOf(std::size_t size) { return (size + FramePool::kGrain - 1) / FramePool::kGrain - 1; }

bool Pooled(std::size_t size) { return size > 0 && size <= FramePool::kLargest; }

}  // namespace

void* FramePool::Take(std::size_t size) {
  if (!Pooled(size) || listsGone) return ::operator new(size);
  const std::size_t c = ClassOf(size);
  FreeFrame*& head = lists.heads[c];
  if (!head) return ::operator new((c + 1) * kGrain);  // the whole class, so any size of it fits later
  FreeFrame* frame = head;
  head = frame->next;
  return frame;
}

void FramePool::Give(void* frame, std::size_t size) noexcept {
  if (!frame) return;
  if (!Pooled(size) || listsGone) {
    ::operator delete(frame);
    return;
  }
  auto* free = static_cast<FreeFrame*>(frame);
  FreeFrame*& head = lists.heads[ClassOf(size)];
  free->next = head;
  head = free;
}

}  // namespace engine
