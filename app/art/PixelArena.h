#pragma once
// Memory for the pixels of finished pictures, handed out from large blocks
// that are faulted in at once where the system allows (Linux: a populated
// mapping), which is several times cheaper than touching fresh memory page by
// page. Pictures live as long as the arena; nothing is given back earlier.
// Large pictures (a backdrop, a big scratch canvas) are not worth it: they get
// memory of their own, which goes back to the system when they are freed.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/art/Surface.h"

namespace art {

class PixelArena {
 public:
  PixelArena() = default;
  ~PixelArena();
  PixelArena(const PixelArena&) = delete;
  PixelArena& operator=(const PixelArena&) = delete;

  // A cleared RGBA32 surface whose pixels live in the arena (nullptr if no
  // memory could be had); it must be freed before the arena goes.
  SurfacePtr Surface(int width, int height);
  // Whether the surface's pixels live in an arena (and so cannot be given back alone).
  static bool InArena(const SDL_Surface* surface);

 private:
  // One block of memory and how much of it is handed out.
  struct Block {
    std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t used = 0;
    bool mapped = false;
  };

  // A new block of at least `bytes`, or an empty one on failure.
  static Block NewBlock(std::size_t bytes);

  std::vector<Block> blocks_;
};

}  // namespace art
