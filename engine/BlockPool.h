#pragma once
// Reused memory for what is made and ended by the thousand: the frames of
// sequences (a table starts dozens a deal), nodes and their parts (a table
// scene is hundreds, rebuilt for each new game). The memory of an ended block
// waits, per thread, for the next block of its size class (sizes rounded up to
// kGrain bytes, up to kLargest); larger blocks come from the heap.

#include <cstddef>

namespace engine {

class BlockPool {
 public:
  static constexpr std::size_t kGrain = 64;
  static constexpr std::size_t kLargest = 4096;

  // Memory for a block of the given size.
  static void* Take(std::size_t size);
  // Gives back the memory of a block of the given size (taken by Take).
  static void Give(void* block, std::size_t size) noexcept;
};

}  // namespace engine
