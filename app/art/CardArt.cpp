/*
 * Paints whole playing cards as surfaces: a shared blank is copied, the middle of the card is
 * drawn on the copy, and the corner index goes on last. Face and Back are the entry points, and
 * both give the finished surface to the caller. Shapes are built as masks that hold coverage but
 * no colour, so one cached rank or letter serves red and black suits alike. The caches fill on
 * first use. Being maps, they keep earlier references valid while later entries are added, and the
 * drawing code relies on that.
 */
#include "app/art/CardArt.h"

#include <array>
#include <cmath>
#include <string>

#include "app/art/EmblemArt.h"
#include "app/art/Palette.h"

namespace art {
namespace {

constexpr float kW = CardArt::kWidth;
constexpr float kH = CardArt::kHeight;
constexpr float kCorner = 24;
// The corner index: column centre, top of the rank, suit below it.
constexpr float kIndexX = 38;
constexpr float kRankTop = 16;
constexpr int kRankPixels = 78;
// Centred on x = 38, a rank of this width covers 4 to 72.
constexpr int kIndexWidth = 68;
constexpr int kIndexSuitHeight = 44;
// The pip field between the index columns.
constexpr float kPipLeft = 90;
// Mirrors the left edge about the card's middle (90 + 190 = 280), as the bottom mirrors the top
// (66 + 314 = 380). Keep both pairs symmetric, or the layouts drift off centre.
constexpr float kPipRight = 190;
constexpr float kPipTop = 66;
constexpr float kPipBottom = 314;
constexpr int kPipHeight = 42;

const char* SymbolText(Suit suit) {
  switch (suit) {
    case Suit::Spades:
      return "\u2660";
    case Suit::Hearts:
      return "\u2665";
    case Suit::Diamonds:
      return "\u2666";
    case Suit::Clubs:
      return "\u2663";
  }
  return "?";
}

// Has to name the same character as SymbolText for each suit: Symbol measures the glyph by this
// code but draws it from the string.
char32_t SymbolCode(Suit suit) {
  switch (suit) {
    case Suit::Spades:
      return U'\u2660';
    case Suit::Hearts:
      return U'\u2665';
    case Suit::Diamonds:
      return U'\u2666';
    case Suit::Clubs:
      return U'\u2663';
  }
  return U'?';
}

std::string RankLabel(int rank) {
  switch (rank) {
    case 11:
      return "J";
    case 12:
      return "Q";
    case 13:
      return "K";
    case 14:
      return "A";
    default:
      return std::to_string(rank);
  }
}

Rgba InkOf(Suit suit) { return CardArt::IsRed(suit) ? palette::kCardRed : palette::kCardBlack; }

// A pip position: column (-1 left, 0 centre, 1 right) and row 0 (top) .. 1 (bottom).
struct Pip {
  float column;
  float row;
};

// The usual pip layouts of the ranks 2..10.
std::vector<Pip> PipLayout(int rank) {
  // Corners serve the ranks 4 to 10 and sides the ranks 6 to 8. Nine and ten need four rows in the
  // outer columns, so they add rows at 1/3 and 2/3 instead of the sides.
  const std::vector<Pip> corners = {{-1, 0}, {1, 0}, {-1, 1}, {1, 1}};
  const std::vector<Pip> sides = {{-1, 0.5f}, {1, 0.5f}};
  std::vector<Pip> pips;
  const auto add = [&pips](const std::vector<Pip>& more) {
    for (const Pip& pip : more) pips.push_back(pip);
  };
  switch (rank) {
    case 2:
      add({{0, 0}, {0, 1}});
      break;
    case 3:
      add({{0, 0}, {0, 0.5f}, {0, 1}});
      break;
    case 4:
      add(corners);
      break;
    case 5:
      add(corners);
      add({{0, 0.5f}});
      break;
    case 6:
      add(corners);
      add(sides);
      break;
    case 7:
      add(corners);
      add(sides);
      add({{0, 0.25f}});
      break;
    case 8:
      add(corners);
      add(sides);
      add({{0, 0.25f}, {0, 0.75f}});
      break;
    case 9:
      add(corners);
      add({{-1, 1 / 3.0f}, {1, 1 / 3.0f}, {-1, 2 / 3.0f}, {1, 2 / 3.0f}, {0, 0.5f}});
      break;
    case 10:
      add(corners);
      add({{-1, 1 / 3.0f}, {1, 1 / 3.0f}, {-1, 2 / 3.0f}, {1, 2 / 3.0f}, {0, 1 / 6.0f}, {0, 5 / 6.0f}});
      break;
    // Other ranks give an empty list, so DrawPips would draw nothing for them.
    default:
      break;
  }
  return pips;
}

// The colours of the court frames: jack blue, queen crimson, king gold.
struct CourtColours {
  Rgba frame;
  Rgba wash;
};

CourtColours CourtColoursOf(int rank) {
  switch (rank) {
    case 11:
      return {Rgba::Hex(0x2f5fb3), Rgba::Hex(0xe4ecfb)};
    case 12:
      return {Rgba::Hex(0xb3263e), Rgba::Hex(0xfbe6ea)};
    default:
      return {Rgba::Hex(0xc28a1e), Rgba::Hex(0xfcf1d6)};
  }
}

// A crown's outline in a box: a band with five points (king) or three (queen).
std::vector<Point> CrownOutline(Box box, int points) {
  // Starts at the bottom left and the left tip; each pass of the loop adds a valley and the next
  // tip. The two outer tips sit a quarter of the height lower than the inner ones. For a king's
  // box 76 wide the step is 19, so the tips stand at 0, 19, 38, 57 and 76 from the left, with
  // valleys halfway between.
  std::vector<Point> outline = {{box.x, box.Bottom()}, {box.x, box.y + box.h * 0.25f}};
  const int valleys = points - 1;
  for (int i = 0; i < valleys; ++i) {
    const float step = box.w / static_cast<float>(valleys);
    outline.push_back({box.x + step * (static_cast<float>(i) + 0.5f), box.y + box.h * 0.62f});
    outline.push_back({box.x + step * static_cast<float>(i + 1), box.y + (i + 1 == valleys ? box.h * 0.25f : 0)});
  }
  outline.push_back({box.Right(), box.Bottom()});
  return outline;
}

// The mask moved so that its ink is centred on x with its top at top.
Mask AtTopCentre(const Mask& mask, float x, float top) {
  // Works from the ink, not the mask's edges, so empty margins in a glyph do not shift it. The
  // move is made on a copy because the callers pass cached masks.
  const Box ink = mask.InkBounds();
  Mask moved = mask;
  moved.MoveTo(mask.X() + static_cast<int>(std::lround(x - ink.Centre().x)),
               mask.Y() + static_cast<int>(std::lround(top - ink.y)));
  return moved;
}

// The frame of a court card, clear of the corner indexes.
constexpr Box CourtFrame() { return {66, 40, kW - 132, kH - 80}; }

}  // namespace

CardArt::CardArt(Fonts& fonts, PixelArena& arena) : fonts_(fonts), arena_(arena) {}

const Canvas& CardArt::Blank() {
  // Later calls return the same canvas, so callers copy it before they draw.
  if (blank_) return *blank_;
  blank_ = std::make_unique<Canvas>(CardArt::kWidth, CardArt::kHeight);
  // A few pixels of margin hold a soft shadow, so that cards lift off the
  // felt and off each other in a fanned hand.
  const Box face{3, 2, kW - 6, kH - 7};
  // The face covers x 3 to 277 and y 2 to 375, which leaves more room below than above for a
  // shadow that falls 3 px down. The shadow comes first, so the face hides the part beneath it.
  blank_->BoxShadow(face, kCorner, 8, {0, 3}, Rgba{0, 0, 0, 0.38f});
  blank_->FillRoundedRect(face, kCorner,
                          Paint::Linear({0, 0}, {0, kH}, {{0, palette::kWhite}, {1, Rgba::Hex(0xf1eee6)}}));
  // The radius shrinks by the same 1 px as the box, which keeps the outline's corners concentric
  // with the face's.
  blank_->FillOutline(face.Inset(1), kCorner - 1, 2.5f, Paint::Solid(Rgba::Hex(0xa9a59c)));
  return *blank_;
}

const Mask& CardArt::Symbol(Suit suit, int height) {
  // Height is part of the key: pips, index and court cards each ask for their own sizes, and each
  // size is rendered afresh rather than scaled.
  const auto key = std::make_pair(suit, height);
  auto found = symbols_.find(key);
  if (found != symbols_.end()) return found->second;
  // Sized from the glyph's metrics so that every suit shows the same ink height.
  constexpr int kProbe = 100;
  const float probeHeight = static_cast<float>(fonts_.GlyphHeight(FontFace::Sans, kProbe, SymbolCode(suit)));
  // Scales the font size in proportion to the probe. A glyph 70 px high at size 100, wanted 42 px
  // high, gives 100 * 42 / 70 = 60. If the probe reports no height, the wanted height itself is
  // the font size, which avoids a division by zero.
  const int pixels = probeHeight > 0 ? static_cast<int>(std::lround(kProbe * height / probeHeight)) : height;
  return symbols_.emplace(key, fonts_.Text(FontFace::Sans, pixels, SymbolText(suit)).Trimmed()).first->second;
}

const Mask& CardArt::RankText(int rank) {
  auto found = ranks_.find(rank);
  if (found != ranks_.end()) return found->second;
  // Two digits are condensed, and made smaller still if they would not fit
  // the index column.
  const FontFace face = rank == 10 ? FontFace::CondensedBold : FontFace::SansBold;
  Mask text = fonts_.Text(face, kRankPixels, RankLabel(rank)).Trimmed();
  if (text.Width() > kIndexWidth) {
    // Integer division rounds the size down, towards fitting. A text 80 px wide gives 78 * 68 / 80
    // = 66.
    const int pixels = kRankPixels * kIndexWidth / text.Width();
    text = fonts_.Text(face, pixels, RankLabel(rank)).Trimmed();
  }
  return ranks_.emplace(rank, std::move(text)).first->second;
}

void CardArt::DrawIndex(Canvas& card, Suit suit, int rank) {
  // Drawn upright in the top-left corner, then turned for the far corner.
  Mask index(0, 0, static_cast<int>(2 * kIndexX) + 8, CardArt::kHeight / 2);
  // Placed before the suit because the suit hangs from the bottom of this ink, 10 px below it,
  // whatever the height of the rank's glyphs.
  const Mask text = AtTopCentre(RankText(rank), kIndexX, kRankTop);
  index.Stamp(text);
  index.Stamp(AtTopCentre(Symbol(suit, kIndexSuitHeight), kIndexX, text.InkBounds().Bottom() + 10));
  const Paint ink = Paint::Solid(InkOf(suit));
  card.Fill(index, ink);
  // Turned within the full card size, not the mask's own, so the copy lands in the opposite corner
  // instead of staying in place.
  card.Fill(index.Rotated180(CardArt::kWidth, CardArt::kHeight), ink);
}

void CardArt::DrawPips(Canvas& card, Suit suit, int rank) {
  const Mask& upright = Symbol(suit, kPipHeight);
  // Turned within its own size, since FillCentred sets the position afterwards.
  const Mask turned = upright.Rotated180(upright.Width(), upright.Height());
  const Paint ink = Paint::Solid(InkOf(suit));
  for (const Pip& pip : PipLayout(rank)) {
    // Columns fall at x = 90, 140 and 190. A row of 0.25 gives y = 66 + 0.25 * 248 = 128.
    const Point at{kW / 2 + pip.column * (kPipRight - kPipLeft) / 2, kPipTop + pip.row * (kPipBottom - kPipTop)};
    // Pips below the middle point down. The comparison is strict, so a pip exactly on the middle
    // row, as in 3, 5 and 9, stays upright.
    card.FillCentred(pip.row > 0.5f ? turned : upright, at, ink);
  }
}

const Canvas& CardArt::CourtBlank(int rank) {
  auto found = courts_.find(rank);
  if (found != courts_.end()) return found->second;
  // The key is the rank alone because nothing drawn here depends on the suit; DrawCourt adds the
  // suit's ink to a copy.
  Canvas court = Canvas::Copy(Blank().Surface());
  const CourtColours colours = CourtColoursOf(rank);
  const Box frame = CourtFrame();
  Mask panel(frame);
  panel.RoundedRect(frame, 14);
  court.Fill(panel, Paint::Radial(frame.Centre(), {frame.w * 0.7f, frame.h * 0.6f},
                                  {{0, palette::kWhite}, {1, colours.wash}}));
  // A negative inset grows the area, leaving room for the outer stroke that runs along the frame's
  // edge.
  Mask lines(frame.Inset(-3));
  lines.RoundedRectStroke(frame, 14, 4).RoundedRectStroke(frame.Inset(8), 8, 1.5f);
  court.Fill(lines, Paint::Solid(colours.frame));

  // A crown (king, queen) or a plumed cap (jack) above the letter.
  const Box crownBox = Box::Around({kW / 2, 110}, rank == 11 ? 60 : 76, 40);
  // The jack's middle leaf ends at y = 84, above the box's top at 90, so the mask needs this
  // margin to hold it.
  Mask crown(crownBox.Inset(-10));
  if (rank == 11) {
    // A sprig of three leaves on a band.
    const Point c = crownBox.Centre();
    // The three leaves share one root on the upper edge of the band, which hides where they meet.
    const Point base{c.x, c.y + 12};
    crown.RoundedRect({c.x - 26, c.y + 12, 52, 9}, 4);
    crown.Polygon(EmblemArt::LeafOutline(base, {c.x - 4, c.y - 10}, {c.x, c.y - 26}, 14));
    crown.Polygon(EmblemArt::LeafOutline(base, {c.x - 18, c.y + 2}, {c.x - 30, c.y - 12}, 12));
    crown.Polygon(EmblemArt::LeafOutline(base, {c.x + 18, c.y + 2}, {c.x + 30, c.y - 12}, 12));
  } else {
    crown.Polygon(CrownOutline(crownBox, rank == 13 ? 5 : 3));
  }
  court.Fill(crown,
             Paint::Linear({0, crownBox.y}, {0, crownBox.Bottom()}, {{0, palette::kGold}, {1, palette::kGoldDeep}}));
  return courts_.emplace(rank, std::move(court)).first->second;
}

void CardArt::DrawCourt(Canvas& card, Suit suit, int rank) {
  // Small suits in the frame's corners, the lower pair turned.
  const Mask& small = Symbol(suit, 20);
  const Paint ink = Paint::Solid(InkOf(suit));
  const Mask smallTurned = small.Rotated180(small.Width(), small.Height());
  // The frame is 66, 40, 148 by 300, so the small suits are centred on the corners of 90, 64, 100
  // by 252.
  const Box inner = CourtFrame().Inset(24);
  card.FillCentred(small, {inner.x, inner.y}, ink);
  card.FillCentred(small, {inner.Right(), inner.y}, ink);
  card.FillCentred(smallTurned, {inner.x, inner.Bottom()}, ink);
  card.FillCentred(smallTurned, {inner.Right(), inner.Bottom()}, ink);

  // Cached by rank only: the colour is applied at the fill, so one letter serves the four suits.
  auto letter = letters_.find(rank);
  if (letter == letters_.end())
    letter = letters_.emplace(rank, fonts_.Text(FontFace::SerifBold, 132, RankLabel(rank)).Trimmed()).first;
  card.FillCentred(letter->second, {kW / 2, 194}, ink);
  card.FillCentred(Symbol(suit, 46), {kW / 2, 286}, ink);
}

void CardArt::DrawAce(Canvas& card, Suit suit) {
  const Paint ink = Paint::Solid(InkOf(suit));
  const Point centre{kW / 2, kH / 2};
  if (suit == Suit::Spades) {
    // The rings reach a radius of about 100, and the box gives them 105 on each side.
    Mask rings(Box::Around(centre, 210, 210));
    rings.Ring(centre, 98, 3).Ring(centre, 88, 1.5f);
    card.Fill(rings, Paint::Solid(palette::kGoldDeep));
  }
  // The spade is smaller than the other aces so that it sits inside the rings.
  const Mask symbol = Canvas::Centred(Symbol(suit, suit == Suit::Spades ? 120 : 140), centre);
  card.Shadow(symbol, 8, {0, 4}, Rgba{0, 0, 0, 0.18f});
  card.Fill(symbol, ink);
}

SurfacePtr CardArt::Face(Suit suit, int rank) {
  const bool court = rank >= 11 && rank <= 13;
  // Only this copy is given the arena; the cached blanks it is made from are not. The source has
  // to be chosen first because a court card starts from its own framed blank.
  Canvas card = Canvas::Copy((court ? CourtBlank(rank) : Blank()).Surface(), &arena_);
  if (rank >= 2 && rank <= 10) {
    DrawPips(card, suit, rank);
  } else if (court) {
    DrawCourt(card, suit, rank);
  } else {
    // Takes the rank 14 and also a rank outside 2..14, which then shows its plain number in the
    // index.
    DrawAce(card, suit);
  }
  DrawIndex(card, suit, rank);
  return card.Release();
}

SurfacePtr CardArt::Back() {
  Canvas card = Canvas::Copy(Blank().Surface(), &arena_);
  const Box field{14, 14, kW - 28, kH - 28};
  Mask inner(field);
  inner.RoundedRect(field, 14);
  card.Fill(inner, Paint::Radial(field.Centre(), {field.w * 0.75f, field.h * 0.6f},
                                 {{0, Rgba::Hex(0xc4283a)}, {1, Rgba::Hex(0x74101d)}}));

  // A diamond lattice clipped to the field.
  Mask lattice(field);
  // The function gives a signed distance in pixels, negative on a line and positive between lines.
  lattice.Shape(field, [](float x, float y) {
    // Distance to the nearest line of two diagonal families, 28 px apart.
    constexpr float kStep = 28;
    // Both u and v are zero at the card's centre (140, 190), so two lines cross there and the
    // pattern is symmetric about the medallion.
    const float u = x + y - kW / 2 - kH / 2;
    const float v = x - y - kW / 2 + kH / 2;
    // Rounding finds the nearest multiple of 28, and the difference is how far the point is from
    // that line. For u = 30 the nearest line is 28 and du is 2.
    const float du = std::abs(u - kStep * std::round(u / kStep));
    const float dv = std::abs(v - kStep * std::round(v / kStep));
    return std::min(du, dv) / std::sqrt(2.0f) - 0.8f;
  });
  // The lattice's box has square corners; intersecting with the field's mask trims the lines to
  // its rounded ones.
  lattice.Intersect(inner);
  card.Fill(lattice, Paint::Solid(palette::kGold.WithAlpha(0.28f)));

  Mask frame(field.Inset(-2));
  frame.RoundedRectStroke(field.Inset(8), 8, 3).RoundedRectStroke(field, 14, 2);
  card.Fill(frame, Paint::Solid(palette::kGold));

  // The medallion: a gold disc with a spade.
  const Point centre{kW / 2, kH / 2};
  Mask disc(Box::Around(centre, 120, 120));
  disc.Circle(centre, 58);
  // The shadow has to be painted before the disc, which then covers its middle.
  card.Shadow(disc, 10, {0, 3}, Rgba{0, 0, 0, 0.4f});
  card.Fill(disc, Paint::Radial({centre.x - 16, centre.y - 20}, {80, 80},
                                {{0, palette::kGoldPale}, {0.6f, palette::kGold}, {1, palette::kGoldDeep}}));
  Mask ring(Box::Around(centre, 106, 106));
  ring.Ring(centre, 50, 2);
  card.Fill(ring, Paint::Solid(Rgba::Hex(0x8a5a12)));
  card.FillCentred(Symbol(Suit::Spades, 58), centre, Paint::Solid(Rgba::Hex(0x74101d)));
  return card.Release();
}

}  // namespace art
