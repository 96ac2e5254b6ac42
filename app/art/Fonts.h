#pragma once
// The font files the art draws its text with, opened through SDL_ttf at the
// sizes asked for. The DejaVu faces are required; the colour emoji font is
// optional (emoji are drawn by hand without it), and may come later: a
// browser's page fetches it after its first frame, so each emoji asked for
// while it is not open looks for it again.

#include <SDL_ttf.h>

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "app/art/Mask.h"
#include "app/art/Surface.h"

namespace art {

// The text faces the art uses.
enum class FontFace { Sans, SansBold, CondensedBold, SerifBold };

class Fonts {
 public:
  // Where each font file is.
  struct Files {
    std::string sans;
    std::string sansBold;
    std::string condensedBold;
    std::string serifBold;
    std::string emoji;  // may name a missing file
    // The files as Debian installs them.
    static Files Debian();
    // The DejaVu faces from another folder; the emoji font where Debian keeps it.
    static Files WithDejaVuIn(const std::string& folder);
  };

  // Opens the fonts; on failure returns nullptr and sets error to a message
  // naming the file that could not be opened.
  static std::unique_ptr<Fonts> Open(const Files& files, std::string& error);
  ~Fonts();
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;

  // The coverage of one line of text at a pixel size (an empty mask when the
  // text cannot be drawn); outline > 0 draws the glyphs' outline of that width.
  Mask Text(FontFace face, int pixels, const std::string& utf8, int outline = 0);
  // The ink height of one glyph at a pixel size, from the font's metrics.
  int GlyphHeight(FontFace face, int pixels, char32_t glyph);
  // One colour emoji as the font draws it (about 136x128), or nullptr when
  // there is no emoji font (yet) or it has no such glyph.
  SurfacePtr Emoji(const std::string& utf8);
  // Whether the colour emoji font opened.
  bool HasEmoji() const { return emoji_ != nullptr; }

 private:
  // Frees an SDL_ttf font.
  struct FontDeleter {
    // Closes the font.
    void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
  };
  using FontPtr = std::unique_ptr<TTF_Font, FontDeleter>;

  // Keeps the paths; Open opens the fonts.
  explicit Fonts(Files files);
  // The face at a pixel size, opened on first use.
  TTF_Font* Font(FontFace face, int pixels);
  // The file of a face.
  const std::string& PathOf(FontFace face) const;

  Files files_;
  std::map<std::pair<FontFace, int>, FontPtr> open_;
  FontPtr emoji_;
};

}  // namespace art
