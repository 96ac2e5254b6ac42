/*
 * Carves picture pixels out of large zero-filled blocks with a running offset, and leaves pictures
 * of 1 MiB or more to memory that SDL allocates. Surface takes the next bytes of the last block,
 * or has NewBlock make another when they do not fit. Arena surfaces merely borrow these bytes:
 * freeing one returns nothing, and the destructor releases the blocks.
 */
#include "app/art/PixelArena.h"

#include <algorithm>
#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace art {
namespace {

// Blocks are large enough for many small pictures; a larger one gets its own.
constexpr std::size_t kBlockBytes = 8u << 20;
constexpr std::size_t kAlign = 64;
// From this size on a picture gets memory of its own.
constexpr std::size_t kOwnMemoryBytes = 1u << 20;

}  // namespace

PixelArena::~PixelArena() {
  for (const Block& block : blocks_) {
#if defined(__linux__)
    if (block.mapped) {
      munmap(block.data, block.size);
      continue;
    }
#endif
    std::free(block.data);
  }
}

PixelArena::Block PixelArena::NewBlock(std::size_t bytes) {
  Block block;
  block.size = std::max(bytes, kBlockBytes);
#if defined(__linux__)
  // An anonymous mapping arrives zeroed, as calloc's memory below does, and that is what makes the
  // surfaces start clear.
  void* mapped = mmap(nullptr, block.size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
  if (mapped != MAP_FAILED) {
    block.data = static_cast<std::uint8_t*>(mapped);
    block.mapped = true;
    return block;
  }
#endif
  block.data = static_cast<std::uint8_t*>(std::calloc(block.size, 1));
  if (block.data == nullptr) block.size = 0;
  return block;
}

SurfacePtr PixelArena::Surface(int width, int height) {
  const int w = std::max(width, 1), h = std::max(height, 1);
  // A 10x10 picture takes 400 bytes, rounded up to 448, so offsets stay multiples of 64.
  const std::size_t bytes =
      (static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4 + kAlign - 1) / kAlign * kAlign;
  if (bytes >= kOwnMemoryBytes) return SurfacePtr(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
  // Just the last block is tried; what is left in earlier ones stays unused.
  if (blocks_.empty() || blocks_.back().size - blocks_.back().used < bytes) {
    Block block = NewBlock(bytes);
    if (block.data == nullptr) return nullptr;
    blocks_.push_back(block);
  }
  Block& block = blocks_.back();
  std::uint8_t* pixels = block.data + block.used;
  block.used += bytes;
  return SurfacePtr(SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32));
}

bool PixelArena::InArena(const SDL_Surface* surface) { return surface && (surface->flags & SDL_PREALLOC); }

}  // namespace art
