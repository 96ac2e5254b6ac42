#pragma once
// The textures of named pictures for one SDL renderer, each made once from the
// picture source. A name the source does not know gets a placeholder that
// cannot be missed on screen, and one log line.

#include <SDL.h>

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/Log.h"
#include "engine/sdl/PictureSource.h"
#include "engine/sdl/SdlPtr.h"

namespace engine::sdl {

class PictureCache {
 public:
  // A picture ready to draw.
  struct Picture {
    // Never null: the placeholder stands in for a missing picture.
    SDL_Texture* texture = nullptr;
    // The source's picture (owned by the source); nullptr for the placeholder.
    SDL_Surface* surface = nullptr;
    // Every pixel is fully opaque, so that it may be copied without blending.
    bool opaque = false;
  };

  PictureCache(SDL_Renderer* renderer, PictureSource& source, Log& log);

  // The picture for the name, a placeholder for an unknown name. Its texture
  // is made on the first call that asks for it (a renderer on the CPU draws
  // most pictures from scaled copies and never needs it).
  Picture Get(const std::string& name, bool withTexture = true);
  // Forgets every texture (the renderer has lost them); unknown names stay logged.
  void Clear();
  // Drops the pictures whose names are not in use, and lets the source free them.
  void KeepOnly(const std::unordered_set<std::string>& inUse);
  // How many pictures are held.
  std::size_t Size() const { return pictures_.size(); }

 private:
  // Magenta and black squares, for names without a picture.
  Picture Placeholder();

  struct Entry {
    SdlPtr<SDL_Texture> texture;
    SDL_Surface* surface = nullptr;
    bool opaque = false;
  };

  SDL_Renderer* renderer_;
  PictureSource& source_;
  Log& log_;
  std::unordered_map<std::string, Entry> pictures_;
  // Names already logged as missing; they are not asked for again.
  std::unordered_set<std::string> missing_;
  SdlPtr<SDL_Texture> placeholder_;
};

// Whether every pixel of the surface is fully opaque.
bool FullyOpaque(SDL_Surface* surface);

}  // namespace engine::sdl
