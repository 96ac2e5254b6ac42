#pragma once
// Rendered texts for one SDL renderer: each text is rendered once, in white,
// at its pixel size and weight, and coloured when drawn. Texts that have not
// been drawn for a while are dropped once many are kept; all of them when the
// drawing's scale changes (a resized window never draws the old sizes again)
// or the faces do.

#include <SDL.h>

#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/TextLabel.h"
#include "engine/sdl/FontBook.h"
#include "engine/sdl/SdlPtr.h"

namespace engine::sdl {

class TextCache {
 public:
  // A rendered text and its size in pixels.
  struct Rendered {
    SdlPtr<SDL_Texture> texture;
    int width = 0;
    int height = 0;
    std::uint64_t lastUsed = 0;
  };

  TextCache(SDL_Renderer* renderer, FontBook& fonts);

  // The text rendered at a pixel size; lines split at '\n' are aligned as
  // asked. Nullptr for an empty text or one that cannot be rendered.
  const Rendered* Get(const std::string& text, int pixels, bool bold, TextAlign align);
  // Ends a drawn frame: drops texts unused in recent frames when too many are kept.
  void EndFrame();
  // Forgets every texture (the renderer has lost them).
  void Clear() { texts_.clear(); }
  // Forgets every text and closes the font sizes they were rendered at: the
  // drawing's scale changed (so every text's pixel size did), or the faces did.
  void Reset();
  // How many texts are kept.
  std::size_t Size() const { return texts_.size(); }

 private:
  SdlPtr<SDL_Texture> Render(const std::string& text, int pixels, bool bold, TextAlign align, int& w, int& h);

  SDL_Renderer* renderer_;
  FontBook& fonts_;
  std::unordered_map<std::string, Rendered> texts_;
  std::uint64_t frame_ = 1;
  std::string key_;  // reused, so that a lookup does not allocate
};

}  // namespace engine::sdl
