/*
 * Surfaces come from the source by name and sit in entries whose textures are made only when a
 * caller asks for one. Get tries the entries, then the set of missing names, then the source; a
 * name that fails there or at the texture step joins the missing ones and gets the checkerboard.
 * The entries hold bare pointers to surfaces the source owns, so an entry must go before its name
 * is released.
 */
#include "engine/sdl/PictureCache.h"

namespace engine::sdl {
namespace {

constexpr int kPlaceholderSize = 32;
constexpr int kPlaceholderSquare = 8;

SdlPtr<SDL_Texture> MakeTexture(SDL_Renderer* renderer, SDL_Surface* surface) {
  SdlPtr<SDL_Texture> texture(SDL_CreateTextureFromSurface(renderer, surface));
  if (texture) {
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
  }
  return texture;
}

}  // namespace

// Stops at the first pixel whose alpha bits are not all set. A surface that needs locking or has
// another pixel size is reported as not opaque without a look, which costs blending but never
// draws wrongly.
bool FullyOpaque(SDL_Surface* surface) {
  const SDL_PixelFormat* format = surface->format;
  if (!format->Amask) return true;
  if (format->BytesPerPixel != 4 || SDL_MUSTLOCK(surface)) return false;
  for (int y = 0; y < surface->h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
    for (int x = 0; x < surface->w; ++x)
      if ((row[x] & format->Amask) != format->Amask) return false;
  }
  return true;
}

PictureCache::PictureCache(SDL_Renderer* renderer, PictureSource& source, Log& log)
    : renderer_(renderer), source_(source), log_(log) {}

PictureCache::Picture PictureCache::Get(const std::string& name, bool withTexture) {
  auto it = pictures_.find(name);
  if (it == pictures_.end()) {
    if (missing_.count(name)) return Placeholder();
    SDL_Surface* surface = source_.Picture(name);
    if (!surface) {
      log_.Error("no picture named \"" + name + "\": drawing a placeholder");
      missing_.insert(name);
      return Placeholder();
    }
    // The opacity scan reads the whole picture, so its result is stored with the entry.
    it = pictures_.emplace(name, Entry{nullptr, surface, FullyOpaque(surface)}).first;
  }
  Entry& entry = it->second;
  // An entry first fetched without a texture gets one here on a later call.
  if (withTexture && !entry.texture) {
    entry.texture = MakeTexture(renderer_, entry.surface);
    if (!entry.texture) {
      log_.Error("cannot make a texture of picture \"" + name + "\": " + SDL_GetError());
      pictures_.erase(it);
      missing_.insert(name);
      return Placeholder();
    }
  }
  return {entry.texture.get(), entry.surface, entry.opaque};
}

void PictureCache::KeepOnly(const std::unordered_set<std::string>& inUse) {
  for (auto it = pictures_.begin(); it != pictures_.end();) {
    if (inUse.count(it->first)) {
      ++it;
      continue;
    }
    // Copied because erasing the entry destroys the key, and Release still needs it.
    const std::string name = it->first;
    it = pictures_.erase(it);  // the texture goes before the source frees the surface it was made of
    source_.Release(name);
  }
}

void PictureCache::Clear() {
  // Surface pointers go too, so Get asks the source again; the source is not told to release
  // anything.
  pictures_.clear();
  placeholder_.reset();
}

PictureCache::Picture PictureCache::Placeholder() {
  if (!placeholder_) {
    SdlPtr<SDL_Surface> surface(SDL_CreateRGBSurfaceWithFormat(0, kPlaceholderSize, kPlaceholderSize, 32,
                                                               SDL_PIXELFORMAT_ARGB8888));
    if (!surface) return {};
    for (int y = 0; y < kPlaceholderSize; y += kPlaceholderSquare) {
      for (int x = 0; x < kPlaceholderSize; x += kPlaceholderSquare) {
        // The squares alternate both ways: (0, 0) gives 0 and is magenta, (8, 0) gives 1 and is
        // black, (8, 8) gives 2 and is magenta.
        const bool magenta = ((x + y) / kPlaceholderSquare) % 2 == 0;
        const SDL_Rect square{x, y, kPlaceholderSquare, kPlaceholderSquare};
        SDL_FillRect(surface.get(), &square, magenta ? 0xffff00ffu : 0xff000000u);
      }
    }
    placeholder_ = MakeTexture(renderer_, surface.get());
    if (placeholder_) SDL_SetTextureScaleMode(placeholder_.get(), SDL_ScaleModeNearest);  // crisp squares
  }
  return {placeholder_.get(), nullptr, true};
}

}  // namespace engine::sdl
