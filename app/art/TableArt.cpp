/*
 * Paints a card table in layers: the rail with its shadow, the felt inside it, then the emblem and
 * title on top. Table and Icon each prepare a canvas and hand a box to DrawTable, which derives
 * the rail's width and the corner radius from the box's shorter side. Finer details follow a
 * separate scale instead. The finished pixels lie in the shared arena, so the pictures must be
 * freed before it goes.
 */
#include "app/art/TableArt.h"

#include <string>

namespace art {
namespace {

// The rail's share of the table's shorter side, and the corner radius'.
constexpr float kRailShare = 0.055f;
// Must stay above kRailShare: the felt's radius is the difference, 0.24 - 0.055 = 0.185 of the
// shorter side.
constexpr float kRadiusShare = 0.24f;

// The title's letters with thin spaces between them.
std::string Spaced(std::string_view title) {
  // Works byte by byte, so a title has to be plain ASCII: a space put inside a multi-byte letter
  // would break it.
  std::string spaced;
  for (std::size_t i = 0; i < title.size(); ++i) {
    if (i > 0) spaced += "\u2009";
    spaced += title[i];
  }
  return spaced;
}

std::uint32_t SeedOf(std::string_view name) {
  // FNV-1a over the name: unsigned arithmetic wraps by definition, and the same name gives the
  // same grain on every run.
  std::uint32_t seed = 2166136261u;
  for (char c : name) seed = (seed ^ static_cast<std::uint8_t>(c)) * 16777619u;
  return seed;
}

}  // namespace

TableArt::TableArt(Fonts& fonts, PixelArena& arena) : fonts_(fonts), arena_(arena), emblems_(fonts) {}

Mask TableArt::Title(const TableTheme& theme, int pixels) {
  return fonts_.Text(FontFace::SansBold, pixels, Spaced(theme.title)).Trimmed();
}

void TableArt::DrawRail(Canvas& canvas, const TableTheme& theme, Box table, float radius, float rail, float scale) {
  // A soft dark edge around the table where it meets the room.
  const float halo = 18 * scale;
  // An outline is centred on its box's edge, so growing the box by half the width puts the whole
  // band outside: at scale 1 it covers 0 to 18 pixels beyond the table.
  canvas.FillOutline(table.Inset(-halo / 2), radius + halo / 2, halo,
                     Paint::Edge(table, radius, 0, halo, {{0, Rgba{0, 0, 0, 0.5f}}, {1, Rgba{0, 0, 0, 0}}}));
  // The padded rail: lit from above, then rounded by its cross-section, with
  // a dark lip where it meets the felt and a bright one at the outside.
  canvas.FillOutline(
      table.Inset(rail / 2), radius - rail / 2, rail,
      Paint::Linear({0, table.y}, {0, table.Bottom()},
                    {{0, theme.railLight}, {0.5f, theme.railLight.Mix(theme.railDark, 0.45f)}, {1, theme.railDark}}));
  const Rgba clear{1, 1, 1, 0};
  canvas.FillOutline(table.Inset(rail / 2), radius - rail / 2, rail,
                     Paint::Edge(table, radius, -rail, 0,
                                 {{0, theme.railDark.Darker(0.5f)},
                                  {0.07f, Rgba{0, 0, 0, 0.35f}},
                                  {0.2f, clear},
                                  {0.5f, Rgba{1, 1, 1, 0.16f}},
                                  {0.75f, clear},
                                  {0.93f, Rgba{0, 0, 0, 0.12f}},
                                  {1, Rgba{1, 1, 1, 0.3f}}}));
}

void TableArt::DrawFelt(Canvas& canvas, const TableTheme& theme, Box felt, float radius, float scale) {
  const Point centre = felt.Centre();
  canvas.FillRoundedRect(
      felt, radius,
      Paint::Radial({centre.x, centre.y - felt.h * 0.08f}, {felt.w * 0.62f, felt.h * 0.78f},
                    {{0, theme.feltCentre}, {0.55f, theme.feltCentre.Mix(theme.feltEdge, 0.4f)}, {1, theme.feltEdge}})
          .WithGrain(0.022f, SeedOf(theme.name)));
  // The rail's shadow falling on the cloth, fading inwards.
  const float shade = 40 * scale;
  canvas.FillOutline(felt.Inset(shade / 2), std::max(radius - shade / 2, 0.0f), shade,
                     Paint::Edge(felt, radius, -shade, 0,
                                 {{0, Rgba{0, 0, 0, 0}}, {0.6f, Rgba{0, 0, 0, 0.08f}}, {1, Rgba{0, 0, 0, 0.3f}}}));
  // The inlaid line near the edge.
  const float inset = 34 * scale;
  // At scale 1 the radius would turn negative once the table's shorter side drops below about 184
  // pixels (34 / 0.185), hence the floor at 0.
  canvas.FillOutline(felt.Inset(inset), std::max(radius - inset, 0.0f), 2.5f * scale,
                     Paint::Solid(theme.trim.WithAlpha(0.32f)));
}

void TableArt::DrawMark(Canvas& canvas, const TableTheme& theme, Point centre, float size, float opacity) {
  // The emblem moves up to make room for the title: at size 300 it rises 36 pixels, and a title of
  // 39 pixels is centred 150 below the middle.
  const Mask emblem = emblems_.Draw(theme.emblem, Box::Around({centre.x, centre.y - size * 0.12f}, size, size));
  canvas.Fill(emblem, Paint::Solid(theme.trim), opacity);
  const Mask title = Title(theme, static_cast<int>(size * 0.13f));
  canvas.FillCentred(title, {centre.x, centre.y + size * 0.5f}, Paint::Solid(theme.trim), opacity * 1.2f);
}

void TableArt::DrawTable(Canvas& canvas, const TableTheme& theme, Box table, float scale, Mark mark) {
  const float shorter = std::min(table.w, table.h);
  const float rail = shorter * kRailShare;
  const float radius = shorter * kRadiusShare;
  DrawRail(canvas, theme, table, radius, rail, scale);
  DrawFelt(canvas, theme, table.Inset(rail), radius - rail, scale);
  if (mark.opacity > 0) DrawMark(canvas, theme, table.Centre(), shorter * mark.share, mark.opacity);
}

SurfacePtr TableArt::Table(const TableTheme& theme, int width, int height) {
  Canvas canvas(width, height, arena_);
  const Box all{0, 0, static_cast<float>(width), static_cast<float>(height)};
  // Only a margin of the room shows, so one colour does.
  canvas.Fill(Paint::Solid(theme.room));
  // The 22 pixel margin holds the 18 pixel halo that the rail throws outwards at scale 1.
  DrawTable(canvas, theme, all.Inset(22), 1, {0.35f, 0.07f});
  return canvas.Release();
}

SurfacePtr TableArt::Icon(const TableTheme& theme) {
  Canvas canvas(kIconWidth, kIconHeight, arena_);
  const Box all{0, 0, kIconWidth, kIconHeight};
  Mask plate(all);
  plate.RoundedRect(all, 40);
  canvas.Fill(plate, Paint::Radial(all.Centre(), {kIconWidth * 0.7f, kIconHeight * 0.8f},
                                   {{0, theme.room.Lighter(0.2f)}, {1, theme.room}}));
  // 600 / 1920 * 1.6 = 0.5, so the halo is 9 pixels wide and stays within the 26 pixel margin.
  const float scale = static_cast<float>(kIconWidth) / kWidth * 1.6f;
  DrawTable(canvas, theme, all.Inset(26), scale, {0.6f, 0.55f});
  return canvas.Release();
}

}  // namespace art
