/*
 * Reads a regular and a bold font file from a folder into memory and hands out fonts opened over
 * those bytes, one per pixel size and weight. Loading and replacing share one reading step that
 * also test-opens both faces, so a bad folder is reported before its fonts are used. Open fonts go
 * on reading the byte buffers, which must therefore outlive them.
 */
#include "engine/sdl/FontBook.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace engine::sdl {
namespace {

// A font file is a few megabytes at most; anything far larger is not one.
constexpr std::uintmax_t kMaxFontBytes = 64u << 20;

bool ReadFile(const std::filesystem::path& path, std::vector<char>& bytes, std::string& error) {
  std::error_code code;
  const auto size = std::filesystem::file_size(path, code);
  if (code) {
    error = "cannot read font " + path.string() + ": " + code.message();
    return false;
  }
  if (size > kMaxFontBytes) {
    error = "cannot read font " + path.string() + ": too large for a font";
    return false;
  }
  // In one read: a browser replaces its faces during play, and a byte at a time is slow there.
  std::ifstream in(path, std::ios::binary);
  bytes.resize(static_cast<std::size_t>(size));
  in.read(bytes.data(), static_cast<std::streamsize>(size));
  if (!in || in.gcount() != static_cast<std::streamsize>(size)) {
    error = "cannot read font " + path.string() + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace

bool FontBook::Read(const std::string& folder, std::vector<char>& regular, std::vector<char>& bold,
                    std::string& error) {
  const std::filesystem::path dir(folder);
  for (const auto& [file, bytes] : {std::pair{kRegularFile, &regular}, std::pair{kBoldFile, &bold}}) {
    const auto path = dir / file;
    if (!ReadFile(path, *bytes, error)) return false;
    // Catches a file that reads well but is no usable font, while the caller can still refuse it.
    SdlPtr<TTF_Font> probe(Open(*bytes, 12));
    if (!probe) {
      error = "cannot use font " + path.string() + ": " + TTF_GetError();
      return false;
    }
  }
  return true;
}

std::unique_ptr<FontBook> FontBook::Load(const std::string& folder, std::string& error) {
  std::unique_ptr<FontBook> book(new FontBook());
  if (!Read(folder, book->regular_, book->bold_, error)) return nullptr;
  return book;
}

// Reads into local buffers first, so a failure leaves the current faces and open sizes as they
// were. After a success, pointers got earlier from Font() must be fetched again.
bool FontBook::Replace(const std::string& folder, std::string& error) {
  std::vector<char> regular, bold;
  if (!Read(folder, regular, bold, error)) return false;
  // The open sizes read the old bytes: they go first.
  fonts_.clear();
  regular_.swap(regular);
  bold_.swap(bold);
  return true;
}

TTF_Font* FontBook::Open(const std::vector<char>& bytes, int pixels) {
  // The size fits an int because ReadFile() stops at 64 MiB (67,108,864 bytes). The 1 below makes
  // TTF close the stream, even when opening fails; the bytes stay the caller's.
  SDL_RWops* data = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  return data ? TTF_OpenFontRW(data, 1, pixels) : nullptr;
}

// The result of the first open is kept even when null, so a failed size is not tried again until
// Replace() empties the map.
TTF_Font* FontBook::Font(int pixels, bool bold) {
  const auto key = std::pair{pixels, bold};
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second.get();
  return fonts_.emplace(key, Open(bold ? bold_ : regular_, pixels)).first->second.get();
}

}  // namespace engine::sdl
