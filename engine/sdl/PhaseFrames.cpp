/*
 * Finished pixels of one box are read back from the render target and kept as textures by look,
 * for a single revision and box at a time. When Restore returns false the box has to be drawn
 * before Keep is called, since Keep reads whatever the target holds then.
 */
#include "engine/sdl/PhaseFrames.h"

namespace engine::sdl {

bool PhaseFrames::Restore(std::uint64_t revision, const SDL_Rect& box, int look) {
  if (!Matches(revision, box)) return false;
  const auto it = frames_.find(look);
  if (it == frames_.end() || !it->second) return false;
  // A leftover clip could cut the copy; it is not put back afterwards.
  SDL_RenderSetClipRect(renderer_, nullptr);
  return SDL_RenderCopy(renderer_, it->second.get(), nullptr, &box) == 0;
}

void PhaseFrames::Keep(std::uint64_t revision, const SDL_Rect& box, int look) {
  if (!Matches(revision, box)) {
    frames_.clear();
    revision_ = revision;
    box_ = box;
  }
  SdlPtr<SDL_Surface> pixels(SDL_CreateRGBSurfaceWithFormat(0, box.w, box.h, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!pixels || SDL_RenderReadPixels(renderer_, &box, SDL_PIXELFORMAT_ARGB8888, pixels->pixels, pixels->pitch) != 0)
    return;
  SdlPtr<SDL_Texture> frame(SDL_CreateTextureFromSurface(renderer_, pixels.get()));
  if (frame) SDL_SetTextureBlendMode(frame.get(), SDL_BLENDMODE_NONE);
  // This may store null after a failed upload, which Restore treats as no frame.
  frames_[look] = std::move(frame);
}

}  // namespace engine::sdl
