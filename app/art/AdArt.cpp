/*
 * Paints two house advertisements, a wide strip and a full screen, chosen by name in Draw. Each
 * starts from a gradient on an arena canvas and adds decoration, table pictures from TableArt and
 * lettering, with Title and PlayButton shared by both. The tables shown come from the lists in
 * Common, while positions are fixed pixel coordinates for the declared canvas sizes, so a change
 * of size means moving the items too.
 */
#include "app/art/AdArt.h"

#include <cctype>
#include <numbers>
#include <string>
#include <vector>

#include "app/art/IconArt.h"
#include "common/HouseAdTables.h"
#include "common/TableProfiles.h"
#include "app/art/Palette.h"
#include "app/art/UiArt.h"

namespace art {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// The gradient runs between two canvas heights, not relative to the text, so callers pass the span
// around their letters: the banner's title centred at y 40 uses 14 to 66.
Paint GoldText(float top, float bottom) {
  return Paint::Linear({0, top}, {0, bottom},
                       {{0, palette::kGoldPale}, {0.5f, palette::kGold}, {1, palette::kGoldDeep}});
}

}  // namespace

AdArt::AdArt(Fonts& fonts, TableArt& tables, PixelArena& arena) : fonts_(fonts), tables_(tables), arena_(arena) {}

SurfacePtr AdArt::Draw(std::string_view item) {
  if (item == "banner") return Banner();
  if (item == "interstitial") return Interstitial();
  return nullptr;
}

void AdArt::Title(Canvas& canvas, std::string_view text, int pixels, Point centre, const Paint& paint) {
  const std::string line(text);
  // The outline grows with the text but is at least 2 pixels: a 50-pixel title gets 50 / 14 = 3, a
  // 108-pixel one gets 7.
  const int outline = std::max(2, pixels / 14);
  const Mask body = Canvas::Centred(fonts_.Text(FontFace::SansBold, pixels, line), centre);
  const Mask edge = Canvas::Centred(fonts_.Text(FontFace::SansBold, pixels, line, outline), centre);
  canvas.Shadow(edge, static_cast<float>(outline) * 2, {0, static_cast<float>(outline)}, Rgba{0, 0, 0, 0.5f});
  // The wider outlined text goes down first and the body over it, so only a dark rim stays visible
  // around the letters.
  canvas.Fill(edge, Paint::Solid(Rgba::Hex(0x2a1604)));
  canvas.Fill(body, paint);
}

void AdArt::PlayButton(Canvas& canvas, Box box, std::string_view caption, int pixels) {
  UiArt::Button(canvas, box, box.h / 2, Rgba::Hex(0x2fb84a));
  // The caption sits 4% of the box height above the middle, which is 3.2 pixels for the banner's
  // 80-pixel button.
  const Mask text = Canvas::Centred(fonts_.Text(FontFace::SansBold, pixels, std::string(caption)),
                                    {box.Centre().x, box.Centre().y - box.h * 0.04f});
  canvas.Shadow(text, 4, {0, 2}, Rgba{0, 0, 0, 0.45f});
  canvas.Fill(text, Paint::Solid(palette::kWhite));
}

SurfacePtr AdArt::Banner() {
  Canvas canvas(kBannerWidth, kBannerHeight, arena_);
  const float w = kBannerWidth, h = kBannerHeight;
  canvas.Fill(Paint::Linear({0, 0}, {0, h}, {{0, Rgba::Hex(0x1b4d3a)}, {1, Rgba::Hex(0x08241a)}}));
  Mask lines(0, 0, kBannerWidth, kBannerHeight);
  lines.Line({0, 2}, {w, 2}, 3).Line({0, h - 2}, {w, h - 2}, 3);
  canvas.Fill(lines, Paint::Solid(palette::kGold));

  // The promoted tables, small, on the left; the pitch in the middle; the
  // call to play on the right (where the banner's play button lies).
  std::string names;
  for (std::size_t i = 0; i < Common::kBannerTables.size(); ++i) {
    const Common::GameProfileType table = Common::kBannerTables[i];
    // A table without a theme leaves its slot empty but is still named in the text. Slots start at
    // x 40, 190, 340 and so on; each is 136 wide, which leaves a 14-pixel gap.
    if (const TableTheme* theme = TableTheme::Find(Common::TablePictureName(table)))
      tables_.DrawTable(canvas, *theme, {40.0f + 150.0f * static_cast<float>(i), 14, 136, 82}, 0.12f, {0.7f, 0.6f});
    names += (i ? " \u2022 " : "") + Common::TableName(table);
  }
  Title(canvas, "NEW TABLES OPEN!", 50, {960, 40}, GoldText(14, 66));
  const Mask line = Canvas::Centred(fonts_.Text(FontFace::Sans, 28, names), {960, 84});
  canvas.Fill(line, Paint::Solid(Rgba::Hex(0xe9f3ee)));
  // Coins 58 wide stand 46 apart, so neighbours overlap by 12 pixels. The third ends at 1522 + 29
  // = 1551, clear of the button that starts at 1570.
  for (int i = 0; i < 3; ++i) IconArt::Coin(canvas, Box::Around({1430.0f + 46.0f * static_cast<float>(i), 55}, 58, 58));
  PlayButton(canvas, {1570, 16, 300, 80}, "PLAY", 40);
  // A small tag saying what this is.
  Mask tag(0, 0, 80, 40);
  tag.RoundedRect({6, 6, 44, 24}, 6);
  canvas.Fill(tag, Paint::Solid(Rgba::Hex(0xf2c14e)));
  canvas.FillCentred(fonts_.Text(FontFace::SansBold, 16, "AD"), {28, 18}, Paint::Solid(Rgba::Hex(0x2a1604)));
  return canvas.Release();
}

SurfacePtr AdArt::Interstitial() {
  Canvas canvas(kScreenWidth, kScreenHeight, arena_);
  const float w = kScreenWidth, h = kScreenHeight;
  const Point centre{w / 2, h * 0.46f};
  canvas.Fill(Paint::Radial(centre, {w * 0.7f, h * 0.9f},
                            {{0, Rgba::Hex(0x2b6b4f)}, {0.55f, Rgba::Hex(0x0f3325)}, {1, Rgba::Hex(0x04110b)}}));
  // Rays of light behind the table.
  std::vector<std::vector<Point>> wedges;
  // The step is 20 degrees and each wedge spans pi / 36, or 5 degrees, so the rays cover a quarter
  // of the full turn.
  for (int i = 0; i < 18; ++i) {
    const float a = static_cast<float>(i) * 2 * kPi / 18;
    const float b = a + kPi / 36;
    wedges.push_back({centre,
                      {centre.x + 1000 * std::cos(a), centre.y + 1000 * std::sin(a)},
                      {centre.x + 1000 * std::cos(b), centre.y + 1000 * std::sin(b)}});
  }
  Mask rays(0, 0, kScreenWidth, kScreenHeight);
  rays.Polygons(wedges);
  // The paint fades to zero alpha 900 pixels out, short of the wedges' ends at 1000, so their cut
  // edges do not show.
  canvas.Fill(rays, Paint::Radial(centre, {900, 900}, {{0, Rgba{1, 0.9f, 0.6f, 0.16f}}, {1, Rgba{1, 0.9f, 0.6f, 0}}}));

  // The first entry alone decides both title and picture, so the list must not be empty.
  const Common::GameProfileType promoted = Common::kInterstitialTables.front();
  std::string title = Common::TableName(promoted);
  // The cast to unsigned char is required because toupper is undefined for negative char values.
  for (char& c : title) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  Title(canvas, title, 108, {w / 2, 130}, GoldText(80, 180));
  const Mask pitch =
      Canvas::Centred(fonts_.Text(FontFace::Sans, 44, "The richest table is open. Take your seat!"), {w / 2, 236});
  canvas.Fill(pitch, Paint::Solid(palette::kWhite));

  const Box table = Box::Around({w / 2, 560}, 900, 480);
  canvas.BoxShadow(table, 120, 60, {0, 20}, Rgba{0, 0, 0, 0.6f});
  if (const TableTheme* theme = TableTheme::Find(Common::TablePictureName(promoted)))
    tables_.DrawTable(canvas, *theme, table, 0.5f, {0.5f, 0.5f});
  for (const Point& at : {Point{430, 780}, Point{480, 830}, Point{1440, 760}, Point{1500, 820}, Point{1390, 840}})
    IconArt::Coin(canvas, Box::Around(at, 96, 96));
  PlayButton(canvas, Box::Around({w / 2, 930}, 520, 150), "PLAY NOW", 64);
  return canvas.Release();
}

}  // namespace art
