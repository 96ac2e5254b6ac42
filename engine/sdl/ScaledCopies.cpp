/*
 * Get looks a copy up by a text key of name, size and colour, and makes it when there is none.
 * Each use stamps the copy with the current frame number; EndFrame evicts by those stamps and then
 * advances the number, so it must run once per whole frame. The pixel total follows each insertion
 * and removal.
 */
#include "engine/sdl/ScaledCopies.h"

#include <algorithm>

namespace engine::sdl {
namespace {

// Copies not drawn in this many whole frames are dropped: remaking one costs
// a single scaling, while sizes that passed in a tween would pile up.
constexpr std::uint64_t kRecentFrames = 60;

}  // namespace

SDL_Texture* ScaledCopies::Get(const std::string& name, SDL_Surface* picture, int w, int h, SDL_Color colour) {
  if (!picture || w <= 0 || h <= 0 || w > 8192 || h > 8192) return nullptr;
  key_.assign(name);
  // Without a separator, name "a1" at width 2 and name "a" at width 12 would share a key.
  key_ += '\x1f';
  key_ += std::to_string(w);
  key_ += 'x';
  key_ += std::to_string(h);
  key_ += '#';
  // Alpha is left out because Make ignores it, so one copy serves a picture at any opacity.
  key_ += std::to_string((colour.r << 16) | (colour.g << 8) | colour.b);
  auto it = copies_.find(key_);
  if (it == copies_.end()) {
    Copy copy{Make(picture, w, h, colour), static_cast<std::size_t>(w) * static_cast<std::size_t>(h), frame_, frame_};
    // A failed copy is not stored, so the next call tries again.
    if (!copy.texture) return nullptr;
    pixels_ += copy.pixels;
    it = copies_.emplace(key_, std::move(copy)).first;
  }
  it->second.lastUsed = frame_;
  return it->second.texture.get();
}

SdlPtr<SDL_Texture> ScaledCopies::Make(SDL_Surface* picture, int w, int h, SDL_Color colour) const {
  // Both sides in one 32-bit format, as SDL's linear stretch wants.
  SdlPtr<SDL_Surface> source(SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_ARGB8888, 0));
  SdlPtr<SDL_Surface> scaled(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!source || !scaled) return nullptr;
  // Plain copying carries the alpha over unchanged; blending would mix the picture with the empty
  // surface.
  SDL_SetSurfaceBlendMode(source.get(), SDL_BLENDMODE_NONE);
  const bool same = source->w == w && source->h == h;
  if (same ? SDL_BlitSurface(source.get(), nullptr, scaled.get(), nullptr) != 0
           : SDL_SoftStretchLinear(source.get(), nullptr, scaled.get(), nullptr) != 0)
    return nullptr;
  if (colour.r != 255 || colour.g != 255 || colour.b != 255) {
    auto* pixels = static_cast<Uint32*>(scaled->pixels);
    const int stride = scaled->pitch / 4;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        Uint32& p = pixels[y * stride + x];
        // Integer division rounds down: 200 * 128 / 255 gives 100. Alpha is kept as it was.
        const Uint32 r = ((p >> 16) & 0xff) * colour.r / 255, g = ((p >> 8) & 0xff) * colour.g / 255,
                     b = (p & 0xff) * colour.b / 255;
        p = (p & 0xff000000u) | (r << 16) | (g << 8) | b;
      }
    }
  }
  SdlPtr<SDL_Texture> texture(SDL_CreateTextureFromSurface(renderer_, scaled.get()));
  if (texture) SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
  return texture;
}

void ScaledCopies::EndFrame() {
  for (auto it = copies_.begin(); it != copies_.end();) {
    const Copy& copy = it->second;
    // A copy used only in frame 10 survives the end of frame 10 and goes at the end of 11. One
    // used in 10 and 11 stays until the end of frame 72, as 11 + 60 < 72.
    const bool oneFrame = copy.firstUsed == copy.lastUsed && copy.lastUsed < frame_;
    if (oneFrame || copy.lastUsed + kRecentFrames < frame_) {
      pixels_ -= copy.pixels;
      it = copies_.erase(it);
    } else {
      ++it;
    }
  }
  ++frame_;
}

void ScaledCopies::Clear() {
  copies_.clear();
  pixels_ = 0;
}

}  // namespace engine::sdl
