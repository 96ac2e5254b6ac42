// callbreak-art: draws every picture of the game onto one contact sheet with
// its name, for reviewing the art, and reports how long drawing took; or
// writes the game's icons for installing it as an app.
//
//   callbreak-art --sheet FILE.png [--only PREFIX[,PREFIX...]] [--cell PIXELS] [--no-emoji-font] [--font-dir DIR]
//   callbreak-art --app-icons FOLDER [--font-dir DIR]
//
// --only keeps the pictures whose names start with one of the prefixes.
// --no-emoji-font draws the emoji as the game does when the colour emoji
// font is missing. --app-icons writes icon-SIZE.png (rounded, clear corners)
// and maskable-SIZE.png (full square) at the sizes browsers, stores and home
// screens ask for. --font-dir takes the DejaVu faces, and the colour emoji
// font when it holds one, from DIR (the page's data folder in a web build).

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/art/Art.h"
#include "app/art/Canvas.h"

namespace {

struct Options {
  std::string sheet;
  std::string appIcons;
  std::string fontDir;
  std::string only;
  int cell = 220;
  bool emojiFont = true;
};

bool ReadOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--no-emoji-font") {
      options.emojiFont = false;
      --i;
      continue;
    }
    if (i + 1 >= argc) return false;
    if (flag == "--sheet") {
      options.sheet = argv[i + 1];
    } else if (flag == "--app-icons") {
      options.appIcons = argv[i + 1];
    } else if (flag == "--font-dir") {
      options.fontDir = argv[i + 1];
    } else if (flag == "--only") {
      options.only = argv[i + 1];
    } else if (flag == "--cell") {
      options.cell = std::clamp(std::atoi(argv[i + 1]), 60, 2000);
    } else {
      return false;
    }
  }
  return options.sheet.empty() != options.appIcons.empty();
}

bool SavePng(SDL_Surface& surface, const std::string& file) {
  if (IMG_SavePNG(&surface, file.c_str()) == 0) return true;
  std::fprintf(stderr, "callbreak-art: cannot write %s: %s\n", file.c_str(), IMG_GetError());
  return false;
}

// The icons of the installed app: the web manifest's (48 to 512, 192 and 512
// maskable), a home screen's on iOS (180, full square: it rounds the corners
// itself) and the browser tab's (32).
bool WriteAppIcons(art::Art& pictures, const std::string& folder) {
  struct Icon {
    int size;
    bool maskable;
  };
  const Icon icons[] = {{32, false}, {48, false}, {96, false}, {192, false},
                        {512, false}, {180, true}, {192, true}, {512, true}};
  for (const Icon& icon : icons) {
    const std::string size = std::to_string(icon.size);
    SDL_Surface* picture = pictures.Picture(icon.maskable ? "app-icon/maskable-" + size : "app-icon/" + size);
    const std::string file = folder + (icon.maskable ? "/maskable-" : "/icon-") + size + ".png";
    if (picture == nullptr || !SavePng(*picture, file)) return false;
  }
  return true;
}

art::Fonts::Files FontFiles(const Options& options) {
  if (options.fontDir.empty()) return art::Fonts::Files::Debian();
  art::Fonts::Files files = art::Fonts::Files::WithDejaVuIn(options.fontDir);
  const std::string emoji = options.fontDir + "/NotoColorEmoji.ttf";
  if (std::FILE* file = std::fopen(emoji.c_str(), "rb")) {
    std::fclose(file);
    files.emoji = emoji;
  }
  return files;
}

// Whether the name starts with one of the comma-separated prefixes (an
// empty list keeps every name).
bool Wanted(const std::string& name, const std::string& prefixes) {
  std::size_t from = 0;
  while (true) {
    const std::size_t comma = prefixes.find(',', from);
    const std::string prefix = prefixes.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
    // Searching backwards from position 0 can match only at the start of the name. An empty prefix
    // matches there too, which is how an empty list keeps everything.
    if (name.rfind(prefix, 0) == 0) return true;
    if (comma == std::string::npos) return false;
    from = comma + 1;
  }
}

// The picture fitted into a cell, keeping its proportions.
art::Box Fit(const SDL_Surface& picture, art::Box cell) {
  // The smaller ratio makes both sides fit. A 400x200 picture in a 208 px square cell scales by
  // 0.52 to 208x104 and sits 52 px down. Small pictures are enlarged.
  const float scale = std::min(cell.w / static_cast<float>(picture.w), cell.h / static_cast<float>(picture.h));
  const float w = static_cast<float>(picture.w) * scale;
  const float h = static_cast<float>(picture.h) * scale;
  return {cell.x + (cell.w - w) / 2, cell.y + (cell.h - h) / 2, w, h};
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ReadOptions(argc, argv, options)) {
    std::fprintf(
        stderr,
        "usage: callbreak-art --sheet FILE.png [--only PREFIX[,PREFIX...]] [--cell PIXELS] [--no-emoji-font]\n"
        "       callbreak-art --app-icons FOLDER\n"
        "options: --font-dir DIR (the DejaVu faces and the emoji font, when DIR holds one)\n");
    return 2;
  }
  std::string error;
  art::Fonts::Files files = FontFiles(options);
  if (!options.emojiFont) files.emoji.clear();
  std::unique_ptr<art::Art> pictures = art::Art::Open(files, error);
  if (!pictures) {
    std::fprintf(stderr, "callbreak-art: %s\n", error.c_str());
    return 1;
  }
  if (!options.appIcons.empty()) return WriteAppIcons(*pictures, options.appIcons) ? 0 : 1;
  std::vector<std::string> names;
  for (const std::string& name : art::Art::Names())
    if (Wanted(name, options.only)) names.push_back(name);

  std::vector<std::pair<double, std::string>> times;
  double total = 0;
  for (const std::string& name : names) {
    const auto start = std::chrono::steady_clock::now();
    pictures->Picture(name);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    times.emplace_back(ms, name);
    total += ms;
  }
  std::printf("drew %zu pictures in %.1f ms; slowest:", names.size(), total);
  std::sort(times.rbegin(), times.rend());
  for (std::size_t i = 0; i < std::min<std::size_t>(times.size(), 6); ++i)
    std::printf(" %s %.1f ms", times[i].second.c_str(), times[i].first);
  std::printf("\n");

  std::unique_ptr<art::Fonts> fonts = art::Fonts::Open(FontFiles(options), error);
  const int count = static_cast<int>(names.size());
  const int columns =
      std::clamp(static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count) * 1.6))), 1, std::clamp(count, 1, 14));
  const int rows =
      static_cast<int>((names.size() + static_cast<std::size_t>(columns) - 1) / static_cast<std::size_t>(columns));
  const int label = 28;
  const int cellH = options.cell + label;
  art::Canvas sheet(columns * options.cell, std::max(rows, 1) * cellH);
  sheet.Fill(art::Paint::Solid(art::Rgba::Hex(0x3a3f48)));
  for (std::size_t i = 0; i < names.size(); ++i) {
    const float x = static_cast<float>(static_cast<int>(i) % columns * options.cell);
    const float y = static_cast<float>(static_cast<int>(i) / columns * cellH);
    const art::Box cell{x + 6, y + 6, static_cast<float>(options.cell - 12), static_cast<float>(options.cell - 12)};
    if (const SDL_Surface* picture = pictures->Picture(names[i])) sheet.Draw(*picture, Fit(*picture, cell));
    art::Mask text = fonts->Text(art::FontFace::Sans, 18, names[i]);
    text.MoveTo(static_cast<int>(x) + 8, static_cast<int>(y) + options.cell);
    sheet.Fill(text, art::Paint::Solid(art::Rgba::Hex(0xe8e8e8)));
  }
  art::SurfacePtr surface = sheet.Release();
  return SavePng(*surface, options.sheet) ? 0 : 1;
}
