/*
 * Paints a league's badge from a table: the league number picks a tier of three steps, and the
 * tier's row gives the metal, field colours, outline, ornament, middle and crown. Badge works from
 * back to front, with the shadow, ornament, metal body, groove, field, middle symbol and gloss,
 * then the crown or the stars. The helpers return masks, paints or outlines for Badge to use,
 * except Diamond, Crown and Stars, which paint on its canvas directly. Coordinates are mostly
 * fractions of the badge's side, turned into pixels by U, Part or kS.
 */
#include "app/art/LeagueArt.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "app/art/EmblemArt.h"
#include "app/art/Palette.h"

namespace art {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kS = LeagueArt::kSize;

// Three shades of a metal: highlight, body, shadow.
struct Metal {
  Rgba light;
  Rgba mid;
  Rgba dark;
};

enum class Outline { Shield, Gem };
enum class Ornament { None, Laurel, Wings };
enum class Middle { Spade, Diamond };

// One row of looks for three successive leagues. The field runs from fieldLight near its middle to
// fieldDark at the edge; a tier with crown set shows it in place of the stars.
struct Tier {
  Metal metal;
  Rgba fieldLight;
  Rgba fieldDark;
  Outline outline;
  Ornament ornament;
  Middle middle;
  bool crown;
};

constexpr Metal kBronze{Rgba::Hex(0xffd2a6), Rgba::Hex(0xcd8548), Rgba::Hex(0x6e3614)};
constexpr Metal kSilver{Rgba::Hex(0xffffff), Rgba::Hex(0xbfc9d6), Rgba::Hex(0x5f6d80)};
constexpr Metal kGold{palette::kGoldPale, palette::kGold, Rgba::Hex(0x8a5a12)};
constexpr Metal kLilac{Rgba::Hex(0xf8efff), Rgba::Hex(0xc4a3f2), Rgba::Hex(0x5a3598)};

// Bronze, Silver, Gold, Master, Legendary.
constexpr Tier kTiers[] = {
    {kBronze, Rgba::Hex(0xa4532e), Rgba::Hex(0x3c1507), Outline::Shield, Ornament::None, Middle::Spade, false},
    {kSilver, Rgba::Hex(0x3f7fd0), Rgba::Hex(0x13285a), Outline::Shield, Ornament::Laurel, Middle::Spade, false},
    {kGold, Rgba::Hex(0x25a56c), Rgba::Hex(0x093a24), Outline::Shield, Ornament::Wings, Middle::Spade, false},
    {kLilac, Rgba::Hex(0x9d5ef2), Rgba::Hex(0x2e1070), Outline::Gem, Ornament::Wings, Middle::Diamond, false},
    {kGold, Rgba::Hex(0xf2344f), Rgba::Hex(0x560414), Outline::Shield, Ornament::Wings, Middle::Spade, true},
};

// A point in unit coordinates of the badge.
Point U(float u, float v) { return {u * kS, v * kS}; }

Mask Area() { return Mask(0, 0, static_cast<int>(kS), static_cast<int>(kS)); }

// A mask over a part of the badge, in unit coordinates: small masks for
// small parts keep a badge cheap to draw.
Mask Part(float u, float v, float w, float h) { return Mask(Box{u * kS, v * kS, w * kS, h * kS}); }

// Metal lit from the upper left.
Paint Shine(const Metal& metal, Point from, Point to) {
  return Paint::Linear(from, to, {{0, metal.light}, {0.45f, metal.mid}, {1, metal.dark}});
}

// A point on the quadratic curve a-b-c at t.
Point Quadratic(Point a, Point b, Point c, float t) {
  const float s = 1 - t;
  return {s * s * a.x + 2 * s * t * b.x + t * t * c.x, s * s * a.y + 2 * s * t * b.y + t * t * c.y};
}

// Adds the points after a, up to and including c; a itself is left out, so the caller must already
// have it as the last point. With 4 steps, t takes 0.25, 0.5, 0.75 and 1.
void AddCurve(std::vector<Point>& points, Point a, Point b, Point c, int steps) {
  for (int i = 1; i <= steps; ++i)
    points.push_back(Quadratic(a, b, c, static_cast<float>(i) / static_cast<float>(steps)));
}

// The badge's outline, symmetric about the middle.
std::vector<Point> BodyOutline(Outline outline) {
  if (outline == Outline::Gem)
    return {U(0.31f, 0.23f), U(0.69f, 0.23f), U(0.83f, 0.45f), U(0.5f, 0.91f), U(0.17f, 0.45f)};
  // A shield: the top arching a little, straight sides, curving to a point.
  std::vector<Point> left = {U(0.5f, 0.2f)};
  AddCurve(left, U(0.5f, 0.2f), U(0.34f, 0.2f), U(0.215f, 0.25f), 8);
  left.push_back(U(0.215f, 0.5f));
  AddCurve(left, U(0.215f, 0.5f), U(0.225f, 0.77f), U(0.5f, 0.915f), 14);
  std::vector<Point> whole = left;
  // Walks the left side back up, mirrored in x. The top and bottom points lie on the middle line
  // and are skipped, as they would come out twice: 24 points on the left give 24 + 22 = 46.
  for (auto p = left.rbegin() + 1; p + 1 != left.rend(); ++p) whole.push_back({kS - p->x, p->y});
  return whole;
}

// The outline drawn in towards the badge's middle.
std::vector<Point> Shrunk(const std::vector<Point>& outline, float factor) {
  const Point c = U(0.5f, 0.54f);
  std::vector<Point> shrunk;
  // This scales about a fixed point rather than insetting by a fixed width, so far points move
  // more. At 0.8 the shield's bottom goes from 0.915 to 0.54 + 0.375 * 0.8 = 0.84 and its top from
  // 0.2 to 0.268.
  for (const Point& p : outline) shrunk.push_back({c.x + (p.x - c.x) * factor, c.y + (p.y - c.y) * factor});
  return shrunk;
}

// Feathered wings either side of the body.
Mask Wings() {
  Mask wings = Area();
  struct Feather {
    Point bend, tip;
    float width;
  };
  const Feather feathers[] = {{U(0.14f, 0.25f), U(0.03f, 0.15f), 0.085f},
                              {U(0.12f, 0.35f), U(0.015f, 0.3f), 0.09f},
                              {U(0.13f, 0.45f), U(0.035f, 0.45f), 0.09f},
                              {U(0.17f, 0.55f), U(0.09f, 0.6f), 0.085f}};
  for (const Feather& f : feathers) {
    for (int side = 0; side < 2; ++side) {
      const auto mirror = [&](Point p) { return side == 0 ? p : Point{kS - p.x, p.y}; };
      // The feathers share a root at (0.27, 0.42), which lies inside both body outlines, so the
      // body painted afterwards hides where they meet.
      wings.Polygon(EmblemArt::LeafOutline(mirror(U(0.27f, 0.42f)), mirror(f.bend), mirror(f.tip), f.width * kS));
    }
  }
  return wings;
}

// Laurel branches rising along both sides.
Mask Laurel() {
  Mask laurel = Area();
  const Point c = U(0.5f, 0.53f);
  const float r = 0.355f * kS;
  for (int side = 0; side < 2; ++side) {
    const auto mirror = [&](Point p) { return side == 0 ? p : Point{kS - p.x, p.y}; };
    for (int i = 0; i < 6; ++i) {
      // With y downwards the angle goes from 0.6 pi, just left of the bottom, to 0.6 + 5 * 0.105 =
      // 1.125 pi, above the middle on the left; side 1 mirrors this to the right.
      const float a = kPi * (0.6f + 0.105f * static_cast<float>(i));
      const Point base{c.x + r * std::cos(a), c.y + r * std::sin(a)};
      // along points up the branch, the way the angle grows, and out points away from the centre,
      // so the leaves lean forwards and outwards.
      const Point along{-std::sin(a), std::cos(a)}, out{std::cos(a), std::sin(a)};
      const Point bend{base.x + (along.x * 0.03f + out.x * 0.035f) * kS,
                       base.y + (along.y * 0.03f + out.y * 0.035f) * kS};
      const Point tip{base.x + (along.x * 0.075f + out.x * 0.045f) * kS,
                      base.y + (along.y * 0.075f + out.y * 0.045f) * kS};
      laurel.Polygon(EmblemArt::LeafOutline(mirror(base), mirror(bend), mirror(tip), 0.045f * kS));
    }
  }
  // The stems: a ring with its top and bottom cut away.
  Mask stems = Area();
  // The cuts are made in a mask of their own, so that they trim the ring and leave the leaves
  // whole.
  stems.Ring(c, r, 0.014f * kS);
  stems.RoundedRect({0, 0, kS, c.y - r * 0.45f}, 0, Op::Cut);
  stems.Polygon(std::vector<Point>{c, U(0.42f, 1), U(0.58f, 1)}, Op::Cut);
  laurel.Stamp(stems);
  return laurel;
}

// A cut diamond seen from the side, its facets lit from above.
void Diamond(Canvas& canvas, Point centre, float w, float h) {
  // Maps -0.5 to 0.5 in u and v to the stone's full width and height; the upper and lower facets
  // meet along v = -0.15.
  const auto at = [&](float u, float v) { return Point{centre.x + u * w, centre.y + v * h}; };
  const Rgba light = Rgba::Hex(0xf4fbff), mid = Rgba::Hex(0xa8e4ff), dark = Rgba::Hex(0x4aa0e0);
  struct Facet {
    std::vector<Point> points;
    Rgba colour;
  };
  const Facet facets[] = {
      {{at(-0.5f, -0.15f), at(-0.3f, -0.5f), at(-0.1f, -0.5f), at(-0.2f, -0.15f)}, mid},
      {{at(-0.2f, -0.15f), at(-0.1f, -0.5f), at(0.1f, -0.5f), at(0.2f, -0.15f)}, light},
      {{at(0.2f, -0.15f), at(0.1f, -0.5f), at(0.3f, -0.5f), at(0.5f, -0.15f)}, mid.Mix(dark, 0.4f)},
      {{at(-0.5f, -0.15f), at(-0.2f, -0.15f), at(0, 0.5f)}, mid},
      {{at(-0.2f, -0.15f), at(0.2f, -0.15f), at(0, 0.5f)}, light.Mix(mid, 0.4f)},
      {{at(0.2f, -0.15f), at(0.5f, -0.15f), at(0, 0.5f)}, dark},
  };
  const Box around = Box::Around(centre, w + 8, h + 8);
  Mask whole(around);
  whole.Polygon(
      std::vector<Point>{at(-0.3f, -0.5f), at(0.3f, -0.5f), at(0.5f, -0.15f), at(0, 0.5f), at(-0.5f, -0.15f)});
  canvas.Shadow(whole, 0.03f * kS, {0, 0.012f * kS}, Rgba{0, 0, 0, 0.45f});
  for (const Facet& facet : facets) {
    Mask m(around);
    m.Polygon(facet.points);
    canvas.Fill(m, Paint::Solid(facet.colour));
  }
  Mask edges(around);
  std::vector<Point> rim = {at(-0.3f, -0.5f), at(0.3f, -0.5f),   at(0.5f, -0.15f),
                            at(0, 0.5f),      at(-0.5f, -0.15f), at(-0.3f, -0.5f)};
  edges.Polyline(rim, 0.008f * kS).Line(at(-0.5f, -0.15f), at(0.5f, -0.15f), 0.006f * kS);
  canvas.Fill(edges, Paint::Solid(Rgba{1, 1, 1, 0.7f}));
}

// A jewelled gold crown resting on the top of the badge.
void Crown(Canvas& canvas) {
  Mask crown = Part(0.2f, 0, 0.6f, 0.34f);
  crown.Polygon(std::vector<Point>{U(0.33f, 0.26f), U(0.3f, 0.09f), U(0.41f, 0.17f), U(0.5f, 0.04f), U(0.59f, 0.17f),
                                   U(0.7f, 0.09f), U(0.67f, 0.26f)});
  for (const Point& tip : {U(0.3f, 0.085f), U(0.5f, 0.035f), U(0.7f, 0.085f)}) crown.Circle(tip, 0.024f * kS);
  crown.RoundedRect({0.32f * kS, 0.23f * kS, 0.36f * kS, 0.055f * kS}, 0.015f * kS);
  canvas.Shadow(crown, 0.025f * kS, {0, 0.012f * kS}, Rgba{0, 0, 0, 0.5f});
  canvas.Fill(crown, Shine(kGold, U(0.4f, 0.03f), U(0.6f, 0.29f)));
  Mask rubies = Part(0.3f, 0.2f, 0.4f, 0.1f);
  rubies.Circle(U(0.4f, 0.257f), 0.016f * kS).Circle(U(0.6f, 0.257f), 0.016f * kS);
  canvas.Fill(rubies, Paint::Solid(Rgba::Hex(0xd62f4b)));
  Mask sapphire = Part(0.3f, 0.2f, 0.4f, 0.1f);
  sapphire.Circle(U(0.5f, 0.257f), 0.02f * kS);
  canvas.Fill(sapphire, Paint::Solid(Rgba::Hex(0x2f8fe0)));
}

// One to three stars above the badge: the step within the tier.
void Stars(Canvas& canvas, int count) {
  static const std::vector<Point> kAt[] = {
      {U(0.5f, 0.12f)},
      {U(0.415f, 0.13f), U(0.585f, 0.13f)},
      {U(0.33f, 0.155f), U(0.5f, 0.11f), U(0.67f, 0.155f)},
  };
  Mask stars = Part(0.2f, 0, 0.6f, 0.26f), rims = Part(0.2f, 0, 0.6f, 0.26f);
  // count must be from 1 to 3, as it picks the row of the table; Badge passes league % 3 + 1,
  // which keeps to that.
  for (const Point& p : kAt[count - 1]) {
    std::vector<Point> star = EmblemArt::StarOutline(p, 0.072f * kS, 0.033f * kS);
    stars.Polygon(star);
    star.push_back(star.front());
    // The stroke lies half inside and half outside the star's edge. The stars are filled after the
    // rims and cover the inner half, so about 0.011 of the badge's side stays dark around them.
    rims.Polyline(star, 0.022f * kS);
  }
  canvas.Shadow(rims, 0.02f * kS, {0, 0.01f * kS}, Rgba{0, 0, 0, 0.45f});
  canvas.Fill(rims, Paint::Solid(Rgba::Hex(0x5a3408)));
  canvas.Fill(stars, Shine(kGold, U(0, 0.05f), U(0, 0.22f)));
}

}  // namespace

SurfacePtr LeagueArt::Badge(int league) {
  if (league < 0 || league >= kCount) return nullptr;
  // League 7 gives row 7 / 3 = 2, and further down 7 % 3 + 1 = 2 stars. The table has five rows,
  // so kCount may not go above 15.
  const Tier& tier = kTiers[league / 3];
  Canvas canvas(static_cast<int>(kS), static_cast<int>(kS), arena_);
  const std::vector<Point> outline = BodyOutline(tier.outline);
  Mask body = Part(0.15f, 0.18f, 0.7f, 0.76f);
  body.Polygon(outline);
  Mask ornament = Area();
  if (tier.ornament == Ornament::Wings) ornament = Wings();
  if (tier.ornament == Ornament::Laurel) ornament = Laurel();
  // Ornament and body cast a single shadow; without an ornament the first mask is empty and the
  // body alone shapes it.
  Mask silhouette = ornament;
  silhouette.Stamp(body);
  canvas.Shadow(silhouette, 0.03f * kS, {0, 0.018f * kS}, Rgba{0, 0, 0, 0.5f});

  if (tier.ornament != Ornament::None) {
    canvas.Fill(ornament, Shine(tier.metal, U(0.2f, 0.15f), U(0.35f, 0.85f)));
    Mask veins = Area();
    if (tier.ornament == Ornament::Wings) {
      for (const Point& tip : {U(0.05f, 0.17f), U(0.035f, 0.31f), U(0.055f, 0.45f), U(0.11f, 0.59f)}) {
        // The veins start at 0.25, inside the body's outline at that height, so the body painted
        // next covers their roots.
        veins.Line(U(0.25f, 0.42f), tip, 0.008f * kS);
        veins.Line(U(0.75f, 0.42f), {kS - tip.x, tip.y}, 0.008f * kS);
      }
    }
    canvas.Fill(veins, Paint::Solid(tier.metal.dark.WithAlpha(0.6f)));
  }

  // The metal rim, a dark groove inside it, then the coloured field.
  canvas.Fill(body, Shine(tier.metal, U(0.3f, 0.2f), U(0.7f, 0.92f)));
  Mask bevel = Part(0.15f, 0.18f, 0.7f, 0.76f);
  bevel.Polygon(Shrunk(outline, 0.975f)).Polygon(Shrunk(outline, 0.955f), Op::Cut);
  canvas.Fill(bevel,
              Paint::Linear({0, 0.2f * kS}, {0, 0.92f * kS}, {{0, Rgba{1, 1, 1, 0.7f}}, {1, Rgba{1, 1, 1, 0.1f}}}));
  Mask groove = Part(0.15f, 0.18f, 0.7f, 0.76f);
  // Filled solid; the field at 0.8 then covers its inside, leaving the band from 0.8 to 0.84 as
  // the groove.
  groove.Polygon(Shrunk(outline, 0.84f));
  canvas.Fill(groove, Paint::Solid(tier.metal.dark.Darker(0.3f)));
  const std::vector<Point> inner = Shrunk(outline, 0.8f);
  Mask field = Part(0.15f, 0.18f, 0.7f, 0.76f);
  field.Polygon(inner);
  canvas.Fill(
      field,
      Paint::Radial(U(0.45f, 0.4f), {0.42f * kS, 0.5f * kS},
                    {{0, tier.fieldLight}, {0.55f, tier.fieldLight.Mix(tier.fieldDark, 0.5f)}, {1, tier.fieldDark}}));

  if (tier.middle == Middle::Diamond) {
    Diamond(canvas, U(0.5f, 0.5f), 0.32f * kS, 0.27f * kS);
  } else {
    const int probe = 100;
    const float height = static_cast<float>(fonts_.GlyphHeight(FontFace::Sans, probe, U'\u2660'));
    // Scales the size so that the spade's ink is 0.3 of the badge high: if it measures 75 at the
    // probe size of 100 and 150 is wanted, the size is 100 * 150 / 75 = 200. A height of 0 means
    // no metrics, and keeping the probe size then avoids a division by zero.
    const int pixels = height > 0 ? static_cast<int>(std::lround(probe * 0.3f * kS / height)) : probe;
    // Trimming drops the empty space around the glyph, so its ink and not its line box is centred.
    const Mask spade = Canvas::Centred(fonts_.Text(FontFace::Sans, pixels, "\u2660").Trimmed(), U(0.5f, 0.53f));
    canvas.Shadow(spade, 0.03f * kS, {0, 0.015f * kS}, Rgba{0, 0, 0, 0.55f});
    canvas.Fill(spade, Shine(tier.metal, U(0.42f, 0.36f), U(0.58f, 0.7f)));
  }

  // A gloss over the upper part of the field.
  Mask gloss = Part(0.15f, 0.18f, 0.7f, 0.76f);
  gloss.Polygon(inner);
  // The cut's upper edge slopes from 0.5 on the left to 0.38 on the right, so the gloss ends on a
  // slant; painted after the middle, it lies over the symbol too.
  gloss.Polygon(std::vector<Point>{U(0, 0.5f), U(1, 0.38f), U(1, 1), U(0, 1)}, Op::Cut);
  canvas.Fill(gloss,
              Paint::Linear({0, 0.2f * kS}, {0, 0.5f * kS}, {{0, Rgba{1, 1, 1, 0.22f}}, {1, Rgba{1, 1, 1, 0.04f}}}));

  if (tier.crown) {
    Crown(canvas);
  } else {
    Stars(canvas, league % 3 + 1);
  }
  return canvas.Release();
}

}  // namespace art
