// callbreak-art: draws every picture of the game onto one contact sheet with
// its name, for reviewing the art, and reports how long drawing took.
//
//   callbreak-art --sheet FILE.png [--only PREFIX[,PREFIX...]] [--cell PIXELS] [--no-emoji-font]
//
// --only keeps the pictures whose names start with one of the prefixes.
// --no-emoji-font draws the emoji as the game does when the colour emoji
// font is missing.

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
  std::string only;
  int cell = 220;
  bool emojiFont = true;
};

// Returns false for an unknown flag, a flag whose value is absent, or when no sheet path was
// given. A repeated flag overwrites the earlier value.
bool ReadOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--no-emoji-font") {
      options.emojiFont = false;
      // The loop steps by two, for a flag and its value. This flag has no value, so one step is
      // taken back: at i = 1 the next flag is read from 2, not 3.
      --i;
      continue;
    }
    if (i + 1 >= argc) return false;
    if (flag == "--sheet") {
      options.sheet = argv[i + 1];
    } else if (flag == "--only") {
      options.only = argv[i + 1];
    } else if (flag == "--cell") {
      // atoi gives 0 for text that is not a number, which the clamp raises to 60.
      options.cell = std::clamp(std::atoi(argv[i + 1]), 60, 2000);
    } else {
      return false;
    }
  }
  return !options.sheet.empty();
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
        "usage: callbreak-art --sheet FILE.png [--only PREFIX[,PREFIX...]] [--cell PIXELS] [--no-emoji-font]\n");
    return 2;
  }
  std::string error;
  art::Fonts::Files files = art::Fonts::Files::Debian();
  // Only the emoji entry is emptied, so the other fonts still load.
  if (!options.emojiFont) files.emoji.clear();
  std::unique_ptr<art::Art> pictures = art::Art::Open(files, error);
  if (!pictures) {
    std::fprintf(stderr, "callbreak-art: %s\n", error.c_str());
    return 1;
  }
  std::vector<std::string> names;
  for (const std::string& name : art::Art::Names())
    if (Wanted(name, options.only)) names.push_back(name);

  std::vector<std::pair<double, std::string>> times;
  double total = 0;
  for (const std::string& name : names) {
    // The clock covers the Picture call alone, leaving out the scaling, labels and saving done
    // later.
    const auto start = std::chrono::steady_clock::now();
    pictures->Picture(name);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    times.emplace_back(ms, name);
    total += ms;
  }
  std::printf("drew %zu pictures in %.1f ms; slowest:", names.size(), total);
  // Sorting through reverse iterators puts the largest time first; equal times fall back to the
  // name.
  std::sort(times.rbegin(), times.rend());
  for (std::size_t i = 0; i < std::min<std::size_t>(times.size(), 6); ++i)
    std::printf(" %s %.1f ms", times[i].second.c_str(), times[i].first);
  std::printf("\n");

  std::unique_ptr<art::Fonts> fonts = art::Fonts::Open(art::Fonts::Files::Debian(), error);
  const int count = static_cast<int>(names.size());
  // Aims for more columns than rows: 40 names give sqrt(64) = 8 columns and 5 rows. The inner
  // clamp limits columns to the number of names and to 14, and keeps the upper bound at 1 when no
  // name matched.
  const int columns =
      std::clamp(static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count) * 1.6))), 1, std::clamp(count, 1, 14));
  // Rounds up, so a partly filled last row is counted: 41 names in 9 columns give 49 / 9, which is
  // 5 rows.
  const int rows =
      static_cast<int>((names.size() + static_cast<std::size_t>(columns) - 1) / static_cast<std::size_t>(columns));
  const int label = 28;
  const int cellH = options.cell + label;
  // With no names there are no rows, but the canvas still gets the height of one.
  art::Canvas sheet(columns * options.cell, std::max(rows, 1) * cellH);
  sheet.Fill(art::Paint::Solid(art::Rgba::Hex(0x3a3f48)));
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The index is split into column and row before scaling. With 8 columns and 220 px cells,
    // picture 9 is at x = 220 and y = 248, label strip included.
    const float x = static_cast<float>(static_cast<int>(i) % columns * options.cell);
    const float y = static_cast<float>(static_cast<int>(i) / columns * cellH);
    const art::Box cell{x + 6, y + 6, static_cast<float>(options.cell - 12), static_cast<float>(options.cell - 12)};
    // A null picture leaves its cell blank, with the name still written below.
    if (const SDL_Surface* picture = pictures->Picture(names[i])) sheet.Draw(*picture, Fit(*picture, cell));
    art::Mask text = fonts->Text(art::FontFace::Sans, 18, names[i]);
    // The mask carries its own position, so it is moved into the label strip before being filled.
    text.MoveTo(static_cast<int>(x) + 8, static_cast<int>(y) + options.cell);
    sheet.Fill(text, art::Paint::Solid(art::Rgba::Hex(0xe8e8e8)));
  }
  // Release hands the finished surface over for saving, so all drawing on the sheet has to come
  // before it.
  art::SurfacePtr surface = sheet.Release();
  if (IMG_SavePNG(surface.get(), options.sheet.c_str()) != 0) {
    std::fprintf(stderr, "callbreak-art: cannot write %s: %s\n", options.sheet.c_str(), IMG_GetError());
    return 1;
  }
  return 0;
}
