#include "engine/BlockPool.h"

#include <new>

namespace engine {
namespace {

constexpr std::size_t kClasses = BlockPool::kLargest / BlockPool::kGrain;

// An ended block's memory while it waits: the link to the next one of its class.
struct FreeBlock {
  FreeBlock* next;
};

// Whether this thread's lists are gone (its end): a block given back after
// that goes straight to the heap. Trivial, so it can be read at any time.
thread_local bool listsGone = false;

struct Lists {
  FreeBlock* heads[kClasses] = {};
  ~Lists() {
    listsGone = true;
    for (FreeBlock*& head : heads)
      while (head) {
        FreeBlock* next = head->next;
        ::operator delete(head);
        head = next;
      }
  }
};

thread_local Lists lists;

std::size_t ClassOf(std::size_t size) { return (size + BlockPool::kGrain - 1) / BlockPool::kGrain - 1; }

bool Pooled(std::size_t size) { return size > 0 && size <= BlockPool::kLargest; }

}  // namespace

void* BlockPool::Take(std::size_t size) {
  if (!Pooled(size) || listsGone) return ::operator new(size);
  const std::size_t c = ClassOf(size);
  FreeBlock*& head = lists.heads[c];
  if (!head) return ::operator new((c + 1) * kGrain);  // the whole class, so any size of it fits later
  FreeBlock* block = head;
  head = block->next;
  return block;
}

void BlockPool::Give(void* block, std::size_t size) noexcept {
  if (!block) return;
  if (!Pooled(size) || listsGone) {
    ::operator delete(block);
    return;
  }
  auto* free = static_cast<FreeBlock*>(block);
  FreeBlock*& head = lists.heads[ClassOf(size)];
  free->next = head;
  head = free;
}

}  // namespace engine
