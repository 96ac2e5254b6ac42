/*
 * Turns strings into textures on demand and keeps them between frames. A lookup builds a key from
 * the text and its look, and only a miss goes to the font and SDL; each hit stamps the entry with
 * the current frame number. Ending a frame advances that number and, once the map is too large,
 * uses the stamps to choose what to drop. A returned pointer therefore holds only until the next
 * EndFrame, Clear or Reset.
 */
#include "engine/sdl/TextCache.h"

#include <algorithm>

namespace engine::sdl {
namespace {

// Past this many texts, those not drawn in the last frames are dropped.
constexpr std::size_t kKeepTexts = 400;
constexpr std::uint64_t kRecentFrames = 120;

int WrappedAlign(TextAlign align) {
  switch (align) {
    case TextAlign::Left: return TTF_WRAPPED_ALIGN_LEFT;
    case TextAlign::Right: return TTF_WRAPPED_ALIGN_RIGHT;
    case TextAlign::Center: break;
  }
  return TTF_WRAPPED_ALIGN_CENTER;
}

}  // namespace

TextCache::TextCache(SDL_Renderer* renderer, FontBook& fonts) : renderer_(renderer), fonts_(fonts) {}

const TextCache::Rendered* TextCache::Get(const std::string& text, int pixels, bool bold, TextAlign align) {
  if (text.empty()) return nullptr;
  // Clamped before the key is built, so sizes 600 and 512 share one entry.
  pixels = std::clamp(pixels, 4, 512);
  const bool lines = text.find('\n') != std::string::npos;
  key_.assign(text);
  key_ += '\x1f';
  key_ += std::to_string(pixels);
  key_ += bold ? 'b' : 'r';
  // Alignment changes only multi-line pixels, so a single line shares one entry across alignments:
  // "Play" at 36 bold ends in "36b".
  if (lines) key_ += static_cast<char>('0' + static_cast<int>(align));
  auto it = texts_.find(key_);
  if (it == texts_.end()) {
    Rendered rendered;
    rendered.texture = Render(text, pixels, bold, align, rendered.width, rendered.height);
    // A failure is not stored, so the next call tries again.
    if (!rendered.texture) return nullptr;
    it = texts_.emplace(key_, std::move(rendered)).first;
  }
  it->second.lastUsed = frame_;
  return &it->second;
}

SdlPtr<SDL_Texture> TextCache::Render(const std::string& text, int pixels, bool bold, TextAlign align, int& w, int& h) {
  TTF_Font* font = fonts_.Font(pixels, bold);
  if (!font) return nullptr;
  const SDL_Color white{255, 255, 255, 255};
  SdlPtr<SDL_Surface> surface;
  if (text.find('\n') != std::string::npos) {
    // The alignment stays set on the font, so it is set before each wrapped rendering.
    TTF_SetFontWrappedAlign(font, WrappedAlign(align));
    surface.reset(TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, 0));  // 0: break at newlines only
  } else {
    surface.reset(TTF_RenderUTF8_Blended(font, text.c_str(), white));
  }
  if (!surface) return nullptr;
  SdlPtr<SDL_Texture> texture(SDL_CreateTextureFromSurface(renderer_, surface.get()));
  if (!texture) return nullptr;
  SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
  w = surface->w;
  h = surface->h;
  return texture;
}

void TextCache::Reset() {
  texts_.clear();
  fonts_.CloseSizes();
}

void TextCache::EndFrame() {
  if (texts_.size() > kKeepTexts) {
    const std::uint64_t frame = frame_;
    // At frame 500, a text last used at 379 goes and one used at 380 stays; the map may remain
    // above the limit.
    std::erase_if(texts_, [frame](const auto& entry) { return entry.second.lastUsed + kRecentFrames < frame; });
  }
  ++frame_;
}

}  // namespace engine::sdl
