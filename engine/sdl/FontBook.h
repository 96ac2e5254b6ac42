#pragma once
// The game's two faces, DejaVu Sans and DejaVu Sans Bold, read from a folder
// and opened at each pixel size on first use, until closed. A browser's page
// starts with the faces cut down to what the game's own texts need and
// replaces them with the whole faces once those have arrived.

#include <SDL_ttf.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/sdl/SdlPtr.h"

namespace engine::sdl {

class FontBook {
 public:
  // Where Debian keeps the DejaVu fonts; in a browser, the page's data file.
#if defined(__EMSCRIPTEN__)
  static constexpr const char* kDefaultFolder = "/fonts";
#else
  static constexpr const char* kDefaultFolder = "/usr/share/fonts/truetype/dejavu";
#endif
  // The file names of the two faces.
  static constexpr const char* kRegularFile = "DejaVuSans.ttf";
  static constexpr const char* kBoldFile = "DejaVuSans-Bold.ttf";

  // Reads both faces from the folder; nullptr with a message naming the file
  // that is missing or is not a font. Needs SDL_ttf started.
  static std::unique_ptr<FontBook> Load(const std::string& folder, std::string& error);
  // Reads both faces from another folder and takes them instead, closing every
  // size opened so far; false with the message (and the faces kept) when a file
  // is missing or is not a font.
  bool Replace(const std::string& folder, std::string& error);

  // The face at a pixel size, opened on first use; nullptr if it cannot be opened.
  TTF_Font* Font(int pixels, bool bold);
  // Closes every size opened so far (each holds its glyphs); a size asked for
  // again is opened again. Pointers from Font do not outlive this.
  void CloseSizes() { fonts_.clear(); }
  // How many sizes are open.
  std::size_t OpenSizes() const { return fonts_.size(); }

 private:
  FontBook() = default;
  // Opens a face from its bytes at a size.
  static TTF_Font* Open(const std::vector<char>& bytes, int pixels);
  // Reads and tries both faces of the folder; false with the message.
  static bool Read(const std::string& folder, std::vector<char>& regular, std::vector<char>& bold, std::string& error);

  std::vector<char> regular_;
  std::vector<char> bold_;
  std::map<std::pair<int, bool>, SdlPtr<TTF_Font>> fonts_;
};

}  // namespace engine::sdl
