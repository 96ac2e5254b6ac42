/*
 * Turns text and emoji into pictures through SDL_ttf. Open starts the library and tries the four
 * text faces, so a missing one is reported at once. Text and GlyphHeight then share a cache of
 * opened fonts keyed by face and pixel size. Text returns coverage without colour, while Emoji
 * keeps the font's own colours.
 */
#include "app/art/Fonts.h"

#include <algorithm>
#include <cstring>

#include "engine/sdl/FontBook.h"

namespace art {
namespace {

#if defined(__EMSCRIPTEN__)
// The page's data file carries the font cut down to the game's reactions.
constexpr const char* kEmojiFile = "/fonts/NotoColorEmoji.ttf";
#else
constexpr const char* kEmojiFile = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
#endif

// The colour emoji font has one bitmap size; any size asked for opens it.
constexpr int kEmojiPixels = 109;

// Keeps SDL_ttf initialised for as long as one Fonts lives (it counts users).
bool StartTtf(std::string& error) {
  if (TTF_Init() == 0) return true;
  error = std::string("cannot start SDL_ttf: ") + TTF_GetError();
  return false;
}

}  // namespace

Fonts::Files Fonts::Files::Debian() { return WithDejaVuIn(engine::sdl::FontBook::kDefaultFolder); }

Fonts::Files Fonts::Files::WithDejaVuIn(const std::string& folder) {
  // An empty folder stays empty, which leaves bare file names; "/a" becomes "/a/", and "/a/" is
  // kept as it is.
  const std::string dejavu = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  return {dejavu + engine::sdl::FontBook::kRegularFile, dejavu + engine::sdl::FontBook::kBoldFile,
          dejavu + "DejaVuSansCondensed-Bold.ttf", dejavu + "DejaVuSerif-Bold.ttf",
          kEmojiFile};
}

Fonts::Fonts(Files files) : files_(std::move(files)) {}

Fonts::~Fonts() {
  // The fonts must be closed before TTF_Quit, so they are released here by hand: the members' own
  // destructors would run only after this body.
  open_.clear();
  emoji_.reset();
  TTF_Quit();
}

std::unique_ptr<Fonts> Fonts::Open(const Files& files, std::string& error) {
  if (!StartTtf(error)) return nullptr;
  // From here on the object owns the TTF_Init count, so an early return below runs the destructor
  // and gives it back.
  std::unique_ptr<Fonts> fonts(new Fonts(files));
  for (FontFace face : {FontFace::Sans, FontFace::SansBold, FontFace::CondensedBold, FontFace::SerifBold}) {
    if (fonts->Font(face, 32) != nullptr) continue;
    error = "cannot open font " + fonts->PathOf(face) + ": " + TTF_GetError();
    return nullptr;
  }
  // A failure here is not an error: emoji_ stays null and Emoji tries again later.
  fonts->emoji_.reset(TTF_OpenFont(files.emoji.c_str(), kEmojiPixels));
  return fonts;
}

const std::string& Fonts::PathOf(FontFace face) const {
  switch (face) {
    case FontFace::Sans:
      return files_.sans;
    case FontFace::SansBold:
      return files_.sansBold;
    case FontFace::CondensedBold:
      return files_.condensedBold;
    case FontFace::SerifBold:
      return files_.serifBold;
  }
  return files_.sans;
}

TTF_Font* Fonts::Font(FontFace face, int pixels) {
  const auto key = std::make_pair(face, pixels);
  auto found = open_.find(key);
  if (found != open_.end()) return found->second.get();
  // A failed open is not cached, so the next request tries the file again.
  FontPtr font(TTF_OpenFont(PathOf(face).c_str(), pixels));
  if (!font) return nullptr;
  return open_.emplace(key, std::move(font)).first->second.get();
}

Mask Fonts::Text(FontFace face, int pixels, const std::string& utf8, int outline) {
  TTF_Font* font = Font(face, std::max(pixels, 1));
  if (font == nullptr || utf8.empty()) return Mask(0, 0, 0, 0);
  // The cached font keeps its outline setting, so it goes back to 0 right after rendering, even a
  // failed one; otherwise later plain text at this size would be outlined.
  TTF_SetFontOutline(font, outline);
  SurfacePtr drawn(TTF_RenderUTF8_Blended(font, utf8.c_str(), SDL_Color{255, 255, 255, 255}));
  TTF_SetFontOutline(font, 0);
  if (!drawn) return Mask(0, 0, 0, 0);
  // Blended text comes as 32-bit pixels; anything else is converted first.
  SurfacePtr converted;
  SDL_Surface* image = drawn.get();
  if (image->format->BytesPerPixel != 4 || image->format->Amask == 0) {
    converted.reset(SDL_ConvertSurfaceFormat(drawn.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!converted) return Mask(0, 0, 0, 0);
    image = converted.get();
  }
  // Which byte of a pixel holds alpha, on this machine's byte order.
  const std::uint32_t probe = image->format->Amask & 0x01010101u;
  int alphaByte = 0;
  for (int b = 0; b < 4; ++b) {
    std::uint8_t bytes[4];
    std::memcpy(bytes, &probe, 4);
    if (bytes[b] != 0) alphaByte = b;
  }
  Mask mask(0, 0, image->w, image->h);
  // Rows are stepped by pitch, not width * 4, because a surface may pad its rows.
  for (int y = 0; y < image->h; ++y)
    mask.SetRow(y, static_cast<const std::uint8_t*>(image->pixels) + y * image->pitch + alphaByte, 4);
  return mask;
}

int Fonts::GlyphHeight(FontFace face, int pixels, char32_t glyph) {
  TTF_Font* font = Font(face, pixels);
  int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
  if (font == nullptr || TTF_GlyphMetrics32(font, glyph, &minX, &maxX, &minY, &maxY, &advance) != 0) return 0;
  return maxY - minY;
}

SurfacePtr Fonts::Emoji(const std::string& utf8) {
  if (!emoji_ && !files_.emoji.empty()) emoji_.reset(TTF_OpenFont(files_.emoji.c_str(), kEmojiPixels));
  if (!emoji_) return nullptr;
  SurfacePtr drawn(TTF_RenderUTF8_Blended(emoji_.get(), utf8.c_str(), SDL_Color{255, 255, 255, 255}));
  if (!drawn) return nullptr;
  return SurfacePtr(SDL_ConvertSurfaceFormat(drawn.get(), SDL_PIXELFORMAT_RGBA32, 0));
}

}  // namespace art
