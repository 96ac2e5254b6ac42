#pragma once
// Reused memory for the frames of sequences (coroutines): a table starts
// dozens of sequences a deal, and each frame would be a heap allocation. The
// memory of an ended frame waits, per thread, for the next frame of its size
// class (sizes rounded up to kGrain bytes, up to kLargest); larger frames come
// from the heap.

#include <cstddef>

namespace engine {

class FramePool {
 public:
  static constexpr std::size_t kGrain = 64;
  static constexpr std::size_t kLargest = 4096;

  // Memory for a frame of the given size.
  static void* Take(std::size_t size);
  // Gives back the memory of a frame of the given size (taken by Take).
  static void Give(void* frame, std::size_t size) noexcept;
};

}  // namespace engine
