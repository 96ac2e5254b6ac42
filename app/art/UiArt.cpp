/*
 * Draws the interface's panels, buttons, bars and fields, one picture per name. Draw picks the
 * method with its sizes and colours; that method opens a canvas in the shared arena, layers its
 * shapes from back to front and releases the surface to the caller, who must free it before the
 * arena goes. StretchInsets repeats the margins and radii of these drawings as plain numbers, so a
 * change to a shape's geometry has to be carried over there.
 */
#include "app/art/UiArt.h"

#include "app/art/Palette.h"

namespace art {
namespace {

// Kept in step with Draw by hand: a name listed here without a branch there would yield nullptr.
constexpr std::string_view kNames[] = {"panel", "button-green", "button-blue", "button", "bid-button",
                                       "dim",   "circle",       "toast",       "status", "plate",
                                       "row",   "blocker",      "field",       "topbar"};

// Covers the whole canvas, so shapes are placed in the mask with canvas coordinates.
Mask Area(const Canvas& canvas) { return Mask(0, 0, canvas.Width(), canvas.Height()); }

// A vertical gradient through three shades of a colour.
Paint Shade(Rgba colour, float top, float bottom) {
  return Paint::Linear({0, top}, {0, bottom}, {{0, colour.Lighter(0.28f)}, {0.5f, colour}, {1, colour.Darker(0.22f)}});
}

// A soft shadow under a rounded box.
void DropShadow(Canvas& canvas, Box box, float radius, float softness, float alpha) {
  canvas.BoxShadow(box, radius, softness, {0, softness * 0.3f}, Rgba{0, 0, 0, alpha});
}

}  // namespace

std::span<const std::string_view> UiArt::Names() { return kNames; }

UiArt::Insets UiArt::StretchInsets(std::string_view item) {
  // Corner radius plus frame and shadow, per picture as drawn below; the
  // pill-shaped ones stretch only along their length.
  if (item == "panel") return {80, 80};
  // A button's face starts 10 pixels in and its corner takes 60 more, so 80 clears the curve.
  if (item == "button-green" || item == "button-blue" || item == "button") return {80, 0};
  // A toast is 200 high: 6 of margin and a radius of 94 make 100, within the 106.
  if (item == "toast") return {106, 0};
  if (item == "status") return {96, 0};
  if (item == "plate") return {64, 0};
  if (item == "row") return {30, 30};
  if (item == "field") return {52, 52};
  // The gold edge fades over the first tenth, 192 of 1920 pixels; 220 keeps both fades out of the
  // stretched middle.
  if (item == "topbar") return {220, 0};
  return {};
}

void UiArt::Button(Canvas& canvas, Box box, float radius, Rgba colour) {
  // Ledge and face are equally tall and offset by depth, so together they fill the box exactly: a
  // height of 196 gives a depth of 15.68 and a face of 180.32.
  const float depth = box.h * 0.08f;
  const Box body{box.x, box.y, box.w, box.h - depth};
  Mask ledge = Area(canvas);
  ledge.RoundedRect({box.x, box.y + depth, box.w, box.h - depth}, radius);
  canvas.Fill(ledge, Paint::Solid(colour.Darker(0.45f)));
  Mask face = Area(canvas);
  face.RoundedRect(body, radius);
  canvas.Fill(face, Shade(colour, body.y, body.Bottom()));
  // A bright rim at the top and a gloss over the upper half.
  canvas.FillOutline(
      body.Inset(2), radius - 2, 3,
      Paint::Linear({0, body.y}, {0, body.Bottom()},
                    {{0, Rgba{1, 1, 1, 0.55f}}, {0.5f, Rgba{1, 1, 1, 0.05f}}, {1, Rgba{0, 0, 0, 0.15f}}}));
  const Box gloss{body.x + radius * 0.35f, body.y + body.h * 0.07f, body.w - radius * 0.7f, body.h * 0.42f};
  Mask shine = Area(canvas);
  // The cap keeps the radius at half the gloss's height or less: for a face 180.32 high the gloss
  // is 75.7, so 37.9 wins over 0.7 * 60 = 42.
  shine.RoundedRect(gloss, std::min(radius * 0.7f, gloss.h / 2));
  canvas.Fill(shine,
              Paint::Linear({0, gloss.y}, {0, gloss.Bottom()}, {{0, Rgba{1, 1, 1, 0.42f}}, {1, Rgba{1, 1, 1, 0.04f}}}));
}

SurfacePtr UiArt::Panel() const {
  Canvas canvas(1200, 720, arena_);
  // Leaves 18 pixels above but 30 below, because the shadow is shifted downwards.
  const Box body{24, 18, 1152, 672};
  constexpr float kRadius = 44;
  DropShadow(canvas, body, kRadius, 36, 0.55f);
  canvas.FillRoundedRect(
      body, kRadius,
      Paint::Linear({0, body.y}, {0, body.Bottom()},
                    {{0, Rgba::Hex(0x23604a)}, {0.35f, Rgba::Hex(0x174836)}, {1, Rgba::Hex(0x0c2a20)}})
          .WithGrain(0.012f, 7));
  // A gold frame with a fine line inside it, and a light band at the top.
  canvas.FillOutline(body.Inset(4), kRadius - 4, 8,
                     Paint::Linear({0, body.y}, {0, body.Bottom()},
                                   {{0, palette::kGoldPale}, {0.4f, palette::kGold}, {1, palette::kGoldDeep}}));
  // Lies 17 to 19 pixels in, clear of the gold frame, which takes the outer 8.
  canvas.FillOutline(body.Inset(18), kRadius - 18, 2, Paint::Solid(palette::kGold.WithAlpha(0.45f)));
  Mask band = Area(canvas);
  // Starts 20 pixels in, just inside the fine line, and its gradient reaches alpha 0 exactly at
  // the band's bottom, so no lower border shows.
  band.RoundedRect({body.x + 20, body.y + 20, body.w - 40, 90}, kRadius - 20);
  canvas.Fill(band,
              Paint::Linear({0, body.y + 20}, {0, body.y + 110}, {{0, Rgba{1, 1, 1, 0.10f}}, {1, Rgba{1, 1, 1, 0}}}));
  return canvas.Release();
}

SurfacePtr UiArt::ColouredButton(Rgba colour) const {
  Canvas canvas(600, 220, arena_);
  // Narrower than the button by 4 pixels a side but reaching 4 lower, so it shows mostly beneath.
  DropShadow(canvas, {14, 16, 572, 190}, 60, 22, 0.4f);
  Button(canvas, {10, 6, 580, 196}, 60, colour);
  return canvas.Release();
}

SurfacePtr UiArt::BidButton() const {
  // Light, so that the bidding's tints show as they are: blue for a bid, a
  // bright orange for the chosen one.
  Canvas canvas(260, 220, arena_);
  DropShadow(canvas, {10, 12, 240, 196}, 36, 16, 0.4f);
  Button(canvas, {8, 6, 244, 200}, 36, Rgba::Hex(0xf2f4f6));
  return canvas.Release();
}

SurfacePtr UiArt::Bar(int width, int height, float opacity, bool border) const {
  Canvas canvas(width, height, arena_);
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  const Box body{6, 6, w - 12, h - 12};
  const float radius = body.h / 2;
  Mask shape = Area(canvas);
  shape.SoftRoundedRect(body, radius, 6);
  canvas.Fill(shape, Paint::Linear({0, body.y}, {0, body.Bottom()},
                                   {{0, Rgba::Hex(0x1e2a26, opacity)}, {1, Rgba::Hex(0x07100c, opacity)}}));
  if (border) canvas.FillOutline(body.Inset(3), radius - 3, 3, Paint::Solid(palette::kGold.WithAlpha(0.8f)));
  // Each inset is taken off the radius as well, which keeps the curves concentric; with a border
  // the line moves to 9, inside the gold at 1.5 to 4.5 pixels.
  canvas.FillOutline(body.Inset(border ? 9 : 2), radius - (border ? 9 : 2), 1.5f, Paint::Solid(Rgba{1, 1, 1, 0.12f}));
  return canvas.Release();
}

SurfacePtr UiArt::Plate() const {
  Canvas canvas(360, 120, arena_);
  const Box body{4, 4, 352, 112};
  Mask shape = Area(canvas);
  shape.RoundedRect(body, 56);
  canvas.Fill(shape, Paint::Linear({0, body.y}, {0, body.Bottom()},
                                   {{0, Rgba::Hex(0x22302b, 0.88f)}, {1, Rgba::Hex(0x0a120f, 0.88f)}}));
  canvas.FillOutline(body.Inset(2), 54, 3, Paint::Solid(palette::kGold.WithAlpha(0.75f)));
  return canvas.Release();
}

SurfacePtr UiArt::Row() const {
  Canvas canvas(1300, 120, arena_);
  const Box body{4, 6, 1292, 108};
  Mask shape = Area(canvas);
  shape.RoundedRect(body, 22);
  // Translucent white lightens whatever the row lies on, more at the top than at the bottom.
  canvas.Fill(shape,
              Paint::Linear({0, body.y}, {0, body.Bottom()}, {{0, Rgba{1, 1, 1, 0.16f}}, {1, Rgba{1, 1, 1, 0.06f}}}));
  canvas.FillOutline(body.Inset(1), 21, 2, Paint::Solid(palette::kGold.WithAlpha(0.35f)));
  return canvas.Release();
}

SurfacePtr UiArt::Field() const {
  Canvas canvas(600, 160, arena_);
  const Box body{6, 6, 588, 148};
  constexpr float kRadius = 36;
  // A light rim below and a dark one above make it sit in the panel.
  canvas.FillOutline(body.Inset(-1.5f), kRadius + 1.5f, 5,
                     Paint::Linear({0, body.y}, {0, body.Bottom()},
                                   {{0, Rgba{0, 0, 0, 0.35f}}, {0.6f, Rgba{0, 0, 0, 0.1f}}, {1, Rgba{1, 1, 1, 0.3f}}}));
  // Painted after the rim, which reaches 4 pixels outside the body and 1 inside: the fill covers
  // that inner pixel.
  canvas.FillRoundedRect(body, kRadius,
                         Paint::Linear({0, body.y}, {0, body.Bottom()},
                                       {{0, Rgba::Hex(0xe9e3d3)}, {0.3f, Rgba::Hex(0xfbf8f0)}, {1, palette::kWhite}}));
  // The inner shadow, deepest along the top edge.
  canvas.FillOutline(body.Inset(7), kRadius - 7, 14,
                     Paint::Edge(body, kRadius, -14, 0, {{0, Rgba{0, 0, 0, 0}}, {1, Rgba{0.25f, 0.2f, 0.1f, 0.22f}}}));
  canvas.FillOutline(body.Inset(1), kRadius - 1, 3, Paint::Solid(palette::kGoldDeep));
  return canvas.Release();
}

SurfacePtr UiArt::TopBar() const {
  constexpr int kWidth = 1920, kHeight = 150;
  Canvas canvas(kWidth, kHeight, arena_);
  constexpr float kLine = 138;
  canvas.FillRoundedRect(
      {0, 0, kWidth, kLine}, 0,
      Paint::Linear({0, 0}, {0, kLine}, {{0, Rgba::Hex(0x06120f, 0.92f)}, {1, Rgba::Hex(0x0b1f1a, 0.72f)}}));
  // A faint sheen across the upper half.
  canvas.FillRoundedRect({0, 0, kWidth, kLine * 0.5f}, 0,
                         Paint::Linear({0, 0}, {0, kLine * 0.5f}, {{0, Rgba{1, 1, 1, 0.07f}}, {1, Rgba{1, 1, 1, 0}}}));
  // The gold edge fades out towards both ends; a soft shade falls below it.
  canvas.FillRoundedRect({0, kLine, kWidth, kHeight - kLine}, 0,
                         Paint::Linear({0, kLine}, {0, kHeight}, {{0, Rgba{0, 0, 0, 0.45f}}, {1, Rgba{0, 0, 0, 0}}}));
  // The end stops are gold with alpha 0 rather than clear black, so the fade does not turn dark.
  const Paint gold = Paint::Linear({0, 0}, {kWidth, 0},
                                   {{0, palette::kGoldDeep.WithAlpha(0)},
                                    {0.1f, palette::kGold},
                                    {0.5f, palette::kGoldPale},
                                    {0.9f, palette::kGold},
                                    {1, palette::kGoldDeep.WithAlpha(0)}});
  // Straddles the seam from 136 to 140, so it has to come after both the bar and the shade.
  canvas.FillRoundedRect({0, kLine - 2, kWidth, 4}, 0, gold);
  return canvas.Release();
}

SurfacePtr UiArt::Plain(int size, bool round, float alpha) const {
  Canvas canvas(size, size, arena_);
  const float s = static_cast<float>(size);
  if (round) {
    Mask disc = Area(canvas);
    // One pixel short of the edge leaves room for the smooth rim: radius 255 at size 512.
    disc.Circle({s / 2, s / 2}, s / 2 - 1);
    canvas.Fill(disc, Paint::Solid(Rgba{1, 1, 1, alpha}));
  } else if (alpha > 0) {
    // Skipped at alpha 0: the cleared canvas then stays fully transparent, which is all the
    // blocker consists of.
    canvas.Fill(Paint::Solid(Rgba{1, 1, 1, alpha}));
  }
  return canvas.Release();
}

// Names match whole, so the order of the tests does not matter; each known name is drawn anew at
// every call.
SurfacePtr UiArt::Draw(std::string_view item) const {
  if (item == "panel") return Panel();
  if (item == "button-green") return ColouredButton(Rgba::Hex(0x2fb84a));
  if (item == "button-blue") return ColouredButton(Rgba::Hex(0x2f7fe0));
  if (item == "button") return ColouredButton(Rgba::Hex(0xe8742a));
  if (item == "bid-button") return BidButton();
  if (item == "dim") return Plain(8, false, 1);
  if (item == "circle") return Plain(512, true, 1);
  if (item == "blocker") return Plain(4, false, 0);
  if (item == "toast") return Bar(1800, 200, 0.92f, true);
  if (item == "status") return Bar(1800, 180, 0.62f, false);
  if (item == "plate") return Plate();
  if (item == "row") return Row();
  if (item == "field") return Field();
  if (item == "topbar") return TopBar();
  return nullptr;
}

}  // namespace art
