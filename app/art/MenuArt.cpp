/*
 * Paints the large menu pictures: backdrop, light rays, game tiles, chest, login cards and podium.
 * Draw maps a name to one of the painting methods, which makes a canvas in the arena, paints it
 * back to front and releases it as a surface. The order of the fills is therefore the stacking
 * order. Playing cards come from the cards_ lookup by way of Fan, and text comes from the fonts as
 * masks. The helpers at the top paint the light, shadow, coins and gems that the scenes share.
 */
#include "app/art/MenuArt.h"

#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "app/art/EmblemArt.h"
#include "app/art/IconArt.h"
#include "app/art/Palette.h"

namespace art {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Each name here has a branch in Draw; a new picture needs an entry in both places.
constexpr std::string_view kNames[] = {"menu-bg", "rays",        "game-callbreak", "game-callbridge",
                                       "chest",   "login-cards", "podium"};

// Card names are a suit letter and a rank, so these are the queen, king and ace of spades. Fan
// draws a list from left to right, with later cards over earlier ones.
constexpr const char* kCallBreakFan[] = {"card/S12", "card/S13", "card/S14"};
constexpr const char* kCallBridgeFan[] = {"card/C11", "card/D12", "card/H13", "card/S14"};
constexpr const char* kAces[] = {"card/C14", "card/D14", "card/H14", "card/S14"};

// A mask as large as the canvas lets shapes be placed in canvas coordinates without working out
// their bounds first.
Mask Area(const Canvas& canvas) { return Mask(0, 0, canvas.Width(), canvas.Height()); }

// The gradient runs between two heights of the canvas, not of the shape, so parts filled with the
// same top and bottom match in colour wherever they sit.
Paint Gold(float top, float bottom) {
  return Paint::Linear({0, top}, {0, bottom},
                       {{0, palette::kGoldPale}, {0.45f, palette::kGold}, {1, palette::kGoldDeep}});
}

// A soft golden light about a point, fading to nothing at its radii.
void Glow(Canvas& canvas, Point centre, Point radii, float alpha) {
  // The rectangle reaches exactly as far as the radii, where the last stop is fully transparent,
  // so its straight edges do not show.
  canvas.FillRoundedRect(Box::Around(centre, 2 * radii.x, 2 * radii.y), 0,
                         Paint::Radial(centre, radii,
                                       {{0, palette::kGoldPale.WithAlpha(alpha)},
                                        {0.4f, palette::kGold.WithAlpha(alpha * 0.45f)},
                                        {1, palette::kGold.WithAlpha(0)}}));
}

// A soft dark pool about a point, as cast on the surface below: a gradient
// rather than a blurred shape, so that it costs one pass.
void Pool(Canvas& canvas, Point centre, Point radii, float alpha) {
  canvas.FillRoundedRect(Box::Around(centre, 2 * radii.x, 2 * radii.y), 0,
                         Paint::Radial(centre, radii,
                                       {{0, Rgba{0, 0, 0, alpha}},
                                        {0.5f, Rgba{0, 0, 0, alpha * 0.75f}},
                                        {1, Rgba{0, 0, 0, 0}}}));
}

// Four-pointed glints.
void Sparkles(Canvas& canvas, std::initializer_list<std::pair<Point, float>> glints) {
  for (const auto& [at, size] : glints) {
    // One spare pixel on each side leaves room for the soft edge: a glint of size 20 gets a box 42
    // wide.
    Mask glint(Box::Around(at, 2 * size + 2, 2 * size + 2));
    glint.Polygon(EmblemArt::StarOutline(at, size, size * 0.22f, 4));
    canvas.Shadow(glint, 6, {0, 0}, palette::kGold.WithAlpha(0.8f));
    canvas.Fill(glint, Paint::Solid(palette::kWhite));
  }
}

// A coin lying tilted: an ellipse with its rim showing below.
void FlatCoin(Canvas& canvas, Point centre, Point radii) {
  // The rim is a second ellipse pushed down by 0.3 of the vertical radius, 3.9 pixels for a radius
  // of 13. It is painted first, so the face leaves only its lower crescent visible.
  const float rim = radii.y * 0.3f;
  // The box is centred half a rim lower and is one rim taller, so it holds the shifted ellipse
  // with two pixels to spare.
  Mask edge(Box::Around({centre.x, centre.y + rim / 2}, 2 * radii.x + 4, 2 * radii.y + rim + 4));
  edge.Ellipse({centre.x, centre.y + rim}, radii);
  canvas.Fill(edge, Paint::Solid(Rgba::Hex(0x9a6a12)));
  Mask face(Box::Around(centre, 2 * radii.x + 4, 2 * radii.y + 4));
  face.Ellipse(centre, radii);
  canvas.Fill(face,
              Paint::Radial({centre.x - radii.x * 0.3f, centre.y - radii.y * 0.4f}, {radii.x * 1.4f, radii.y * 1.4f},
                            {{0, palette::kGoldPale}, {0.5f, palette::kGold}, {1, palette::kGoldDeep}}));
  Mask ring(Box::Around(centre, 2 * radii.x + 4, 2 * radii.y + 4));
  // Cutting a smaller ellipse out of the first leaves a thin line. The 3 comes off both radii, so
  // a vertical radius must stay above about 4.2 (3 / 0.72) for the inner ellipse to exist; the
  // flattest coin drawn here has 11.
  ring.Ellipse(centre, {radii.x * 0.72f, radii.y * 0.72f})
      .Ellipse(centre, {radii.x * 0.72f - 3, radii.y * 0.72f - 3}, Op::Cut);
  canvas.Fill(ring, Paint::Solid(Rgba::Hex(0xb07a1a, 0.8f)));
}

// A cut gem: a disc of colour with a bright facet.
void Gem(Canvas& canvas, Point centre, float radius, Rgba colour) {
  Mask gem(Box::Around(centre, 2 * radius + 4, 2 * radius + 4));
  // Six points with an inner radius of 0.92 give twelve corners that almost lie on a circle, so
  // the gem looks round but faceted.
  gem.Polygon(EmblemArt::StarOutline(centre, radius, radius * 0.92f, 6));
  canvas.Fill(gem, Paint::Radial({centre.x - radius * 0.3f, centre.y - radius * 0.3f}, {radius * 1.5f, radius * 1.5f},
                                 {{0, colour.Lighter(0.5f)}, {0.5f, colour}, {1, colour.Darker(0.4f)}}));
  Mask facet(Box::Around(centre, 2 * radius, 2 * radius));
  facet.Polygon(std::vector<Point>{{centre.x - radius * 0.45f, centre.y - radius * 0.15f},
                                   {centre.x - radius * 0.1f, centre.y - radius * 0.55f},
                                   {centre.x + radius * 0.1f, centre.y - radius * 0.2f}});
  canvas.Fill(facet, Paint::Solid(Rgba{1, 1, 1, 0.6f}));
}

}  // namespace

MenuArt::MenuArt(Fonts& fonts, PixelArena& arena, Cards cards)
    : fonts_(fonts), arena_(arena), cards_(std::move(cards)) {}

// The span refers to a constant array with static storage, so it stays valid for the whole run.
std::span<const std::string_view> MenuArt::Names() { return kNames; }

SurfacePtr MenuArt::Backdrop(int width, int height) const {
  Canvas canvas(width, height, arena_);
  // The layout's 1920x1080 lies in the middle; what is beyond it continues the pattern.
  const float ox = (static_cast<float>(width) - 1920) / 2, oy = (static_cast<float>(height) - 1080) / 2;
  // Deep teal under the logo, sinking to navy at the edges: the vignette
  // is the gradient itself, so the whole screen costs one pass.
  canvas.Fill(Paint::Radial({960 + ox, 400 + oy}, {1250, 860},
                            {{0, Rgba::Hex(0x1d6e66)},
                             {0.35f, Rgba::Hex(0x134f55)},
                             {0.7f, Rgba::Hex(0x0c2744)},
                             {1, Rgba::Hex(0x060d22)}})
                  .WithGrain(0.008f, 23));
  // A lattice of faint suits, fainter still in the middle where text sits.
  const char* suits[] = {"\u2660", "\u2665", "\u2663", "\u2666"};
  // The four glyphs are rendered once and reused across the lattice. Trimming them to their ink
  // makes the centring below follow the visible shape and not the text line's box.
  Mask glyphs[4] = {
      fonts_.Text(FontFace::Sans, 64, suits[0]).Trimmed(), fonts_.Text(FontFace::Sans, 64, suits[1]).Trimmed(),
      fonts_.Text(FontFace::Sans, 64, suits[2]).Trimmed(), fonts_.Text(FontFace::Sans, 64, suits[3]).Trimmed()};
  const Paint ink = Paint::Solid(palette::kGoldPale);
  // Extra rows and columns are added on both sides when the canvas is larger than the layout. A
  // height of 1200 gives oy = 60 and one more row above and below; at 1080 there are none.
  const int rowsAbove = static_cast<int>(std::ceil(oy / 120)), columnsLeft = static_cast<int>(std::ceil(ox / 160));
  for (int row = -rowsAbove; row < 10 + rowsAbove; ++row) {
    for (int column = -columnsLeft; column < 13 + columnsLeft; ++column) {
      // Odd rows are shifted by 80 pixels, half a column. Row numbers can be negative and C++
      // keeps the sign in %, so 2 is added before the second %: row -1 gives -1, then 1, and
      // counts as odd.
      const Point at{static_cast<float>(column) * 160 + ((row % 2 + 2) % 2 == 0 ? 40 : 120) + ox,
                     static_cast<float>(row) * 120 + 20 + oy};
      // Measures the distance from (960, 420) in layout coordinates, scaled to an ellipse and
      // capped at 1. The opacity below thus runs from 0.025 at that point to 0.075 at the ellipse
      // and beyond.
      const float dx = (at.x - ox - 960) / 960, dy = (at.y - oy - 420) / 620;
      const float out = std::min(std::sqrt(dx * dx + dy * dy), 1.0f);
      // The suit moves on by one per row and by three per column, so row 0 uses glyphs 0, 3, 2, 1.
      // Adding 4 keeps the index in 0..3 for negative rows and columns.
      canvas.FillCentred(glyphs[((row + column * 3) % 4 + 4) % 4], at, ink, 0.025f + 0.05f * out);
    }
  }
  return canvas.Release();
}

SurfacePtr MenuArt::Rays() const {
  constexpr int kSize = 900;
  // The count must stay even: the rays start at angle 0, and only an even number of them is also
  // symmetric from left to right, as the mirroring requires.
  constexpr int kRays = 16;
  Canvas canvas(kSize, kSize, arena_);
  const Point c{kSize / 2.0f, kSize / 2.0f};
  const float reach = kSize * 0.5f;
  // Wide pale wedges with a brighter core along each, all fading outwards.
  // The rays are symmetric about both axes: the top left quarter is drawn
  // and mirrored.
  std::vector<std::vector<Point>> wide, narrow;
  // The wedges go all the way round, but the masks below cover only the top left quarter and keep
  // just that part.
  for (int i = 0; i < kRays; ++i) {
    const float a = static_cast<float>(i) * 2 * kPi / kRays;
    const auto wedge = [&](float half) {
      return std::vector<Point>{c,
                                {c.x + reach * std::cos(a - half), c.y + reach * std::sin(a - half)},
                                {c.x + reach * std::cos(a + half), c.y + reach * std::sin(a + half)}};
    };
    wide.push_back(wedge(0.1f));
    narrow.push_back(wedge(0.04f));
  }
  Mask wideMask(0, 0, kSize / 2, kSize / 2), narrowMask(0, 0, kSize / 2, kSize / 2);
  // Polygons fills by the even-odd rule, so overlapping wedges would cancel out. They do not
  // overlap: each spans 0.2 radians and their centres are about 0.39 apart.
  wideMask.Polygons(wide);
  narrowMask.Polygons(narrow);
  canvas.Fill(wideMask, Paint::Radial(c, {reach, reach},
                                      {{0, palette::kGold.WithAlpha(0.5f)},
                                       {0.45f, palette::kGold.WithAlpha(0.22f)},
                                       {1, palette::kGold.WithAlpha(0)}}));
  canvas.Fill(narrowMask, Paint::Radial(c, {reach, reach},
                                        {{0, palette::kGoldPale.WithAlpha(0.6f)},
                                         {0.5f, palette::kGoldPale.WithAlpha(0.2f)},
                                         {1, palette::kGoldPale.WithAlpha(0)}}));
  const float glow = reach * 0.55f;
  // Only the quarter of the glow that ends at the centre is painted, since the mirroring supplies
  // the rest.
  canvas.FillRoundedRect({c.x - glow, c.y - glow, glow, glow}, 0,
                         Paint::Radial(c, {glow, glow},
                                       {{0, palette::kGoldPale.WithAlpha(0.55f)},
                                        {0.4f, palette::kGold.WithAlpha(0.25f)},
                                        {1, palette::kGold.WithAlpha(0)}}));
  // Mirroring comes after the last fill because it copies finished pixels. The left half is copied
  // across first, so the top half is complete when it is copied down.
  canvas.MirrorLeftHalf();
  canvas.MirrorTopHalf();
  return canvas.Release();
}

// Places the cards on a circle of radius reach about the pivot, with angle 0 straight up and
// spread radians between neighbours. Each card is turned by its own angle, so the fan opens away
// from the pivot. An empty list draws nothing.
void MenuArt::Fan(Canvas& canvas, std::span<const char* const> cards, Point pivot, float reach, float spread,
                  float scale) const {
  // Centres the fan on the vertical: three cards at a spread of 0.3 get the angles -0.3, 0 and
  // 0.3.
  const float first = -spread * static_cast<float>(cards.size() - 1) / 2;
  for (std::size_t i = 0; i < cards.size(); ++i) {
    const SDL_Surface* card = cards_(cards[i]);
    // A card without a picture is skipped, but the angles come from the index, so it leaves a gap
    // and the others keep their places.
    if (card == nullptr) continue;
    const float angle = first + spread * static_cast<float>(i);
    canvas.DrawTurned(*card, {pivot.x + reach * std::sin(angle), pivot.y - reach * std::cos(angle)}, scale, angle);
  }
}

SurfacePtr MenuArt::GameTile(const Tile& tile) const {
  constexpr float kW = 720, kH = 540, kRadius = 56;
  Canvas canvas(static_cast<int>(kW), static_cast<int>(kH), arena_);
  const Box all{0, 0, kW, kH};
  // A gold frame round a felt with an inlaid line, lit from the top.
  // Only the rims are filled where the felt will cover the rest.
  canvas.FillOutline(all.Inset(10), kRadius - 8, 17, Gold(0, kH));
  canvas.FillOutline(all.Inset(3.5f), kRadius - 2, 3, Paint::Solid(Rgba{1, 1, 1, 0.45f}));
  // From the felt inwards, each corner radius shrinks by the same amount as its inset: 40 at the
  // felt, 30 at inset 10 and 18 at inset 22. This keeps the corners concentric; change both
  // together.
  const Box felt = all.Inset(16);
  canvas.FillOutline(felt.Inset(-1), kRadius - 15, 3, Paint::Solid(Rgba::Hex(0x5a3a0a)));
  canvas.FillRoundedRect(
      felt, kRadius - 16,
      Paint::Radial({kW / 2, kH * 0.38f}, {kW * 0.62f, kH * 0.75f},
                    {{0, tile.feltCentre}, {0.6f, tile.feltCentre.Mix(tile.feltEdge, 0.55f)}, {1, tile.feltEdge}})
          .WithGrain(0.02f, 5));
  canvas.FillOutline(felt.Inset(10), kRadius - 26, 14,
                     Paint::Edge(felt, kRadius - 16, -17, 0, {{0, Rgba{0, 0, 0, 0}}, {1, Rgba{0, 0, 0, 0.35f}}}));
  canvas.FillOutline(felt.Inset(22), kRadius - 38, 2.5f, Paint::Solid(palette::kGold.WithAlpha(0.4f)));
  // The game's suits in the corners and a ring round the middle, inlaid in gold.
  const Point corners[] = {{96, 92}, {kW - 96, 92}, {96, kH - 92}, {kW - 96, kH - 92}};
  // The order is top left, top right, bottom left, bottom right, so the suits of game-callbridge
  // read spade and heart above club and diamond.
  for (int i = 0; i < 4; ++i)
    canvas.FillCentred(fonts_.Text(FontFace::Sans, 54, tile.corners[i]), corners[i],
                       Paint::Solid(palette::kGoldPale.WithAlpha(0.55f)));
  const Point middle{kW / 2, kH * 0.5f};
  canvas.FillOutline(Box::Around(middle, 424, 424), 212, 3, Paint::Solid(palette::kGold.WithAlpha(0.3f)));
  canvas.FillOutline(Box::Around(middle, 400, 400), 200, 1.5f, Paint::Solid(palette::kGold.WithAlpha(0.3f)));
  Glow(canvas, middle, {kW * 0.34f, kH * 0.4f}, 0.55f);
  // The fan's shadow on the felt, then the fan.
  Pool(canvas, {kW / 2, kH * 0.77f}, {kW * 0.28f, kH * 0.07f}, 0.45f);
  // The pivot lies 300 below the middle and the reach is 300, so a card at angle 0 sits at the
  // tile's centre, y = 270. At angle 0.3 a card is about 89 pixels to the side and 13 lower.
  Fan(canvas, tile.cards, {kW / 2, kH * 0.5f + 300}, 300, tile.spread, tile.scale);
  Sparkles(canvas, {{{kW * 0.2f, kH * 0.2f}, 20}, {{kW * 0.81f, kH * 0.24f}, 26}, {{kW * 0.8f, kH * 0.74f}, 15}});
  // A gloss over the top of the felt.
  Mask gloss = Area(canvas);
  // This is painted last, so the gloss also passes over the parts of the fan that reach into its
  // area.
  gloss.RoundedRect({felt.x + 24, felt.y + 10, felt.w - 48, felt.h * 0.3f}, kRadius - 26);
  // The gradient uses the top and height of the gloss box, so the white has faded to nothing at
  // the box's lower edge, about y = 178, and no line shows there.
  canvas.Fill(gloss, Paint::Linear({0, felt.y + 10}, {0, felt.y + 10 + felt.h * 0.3f},
                                   {{0, Rgba{1, 1, 1, 0.14f}}, {1, Rgba{1, 1, 1, 0}}}));
  return canvas.Release();
}

SurfacePtr MenuArt::LoginCards() const {
  constexpr float kW = 800, kH = 576;
  Canvas canvas(static_cast<int>(kW), static_cast<int>(kH), arena_);
  Glow(canvas, {kW / 2, kH * 0.48f}, {kW * 0.46f, kH * 0.46f}, 0.75f);
  Pool(canvas, {kW / 2, kH * 0.8f}, {kW * 0.31f, kH * 0.075f}, 0.4f);
  // The pivot is at y = 806, below the canvas, and the reach is about 564, which puts the fan's
  // middle near y = 242. The longer reach gives a flatter arc than on the game tiles.
  Fan(canvas, kAces, {kW / 2, kH * 1.4f}, kH * 0.98f, 0.25f, 0.86f);
  Sparkles(canvas, {{{kW * 0.1f, kH * 0.2f}, 26},
                    {{kW * 0.88f, kH * 0.16f}, 34},
                    {{kW * 0.92f, kH * 0.64f}, 20},
                    {{kW * 0.08f, kH * 0.7f}, 18}});
  return canvas.Release();
}

SurfacePtr MenuArt::Chest() const {
  constexpr float kW = 640, kH = 520;
  Canvas canvas(static_cast<int>(kW), static_cast<int>(kH), arena_);
  const Rgba wood = Rgba::Hex(0x9c5428), woodDark = Rgba::Hex(0x4e220c);
  Glow(canvas, {kW / 2, kH * 0.42f}, {kW * 0.5f, kH * 0.46f}, 0.8f);
  Pool(canvas, {kW / 2, 462}, {285, 40}, 0.55f);

  // The lid, open and leaning back: its inside shows, edged in gold.
  const std::vector<Point> lid = {{136, 258}, {504, 258}, {528, 128}, {112, 128}};
  Mask lidMask = Area(canvas);
  // The ellipse spans x 112..528, exactly the polygon's top edge, and rounds the lid off up to y =
  // 90, where the gradient starts.
  lidMask.Polygon(lid).Ellipse({320, 130}, {208, 40});
  canvas.Fill(lidMask, Paint::Linear({0, 90}, {0, 258}, {{0, wood.Darker(0.1f)}, {1, woodDark.Darker(0.3f)}}));
  Mask lidBands = Area(canvas);
  lidBands.Polygon(std::vector<Point>{{108, 124}, {134, 124}, {156, 258}, {136, 258}});
  lidBands.Polygon(std::vector<Point>{{506, 124}, {532, 124}, {504, 258}, {484, 258}});
  Mask lidRim = Area(canvas);
  lidRim.Ellipse({320, 130}, {212, 44}).Ellipse({320, 136}, {196, 36}, Op::Cut);
  // Keeps only the arc above y = 134. The cut is made in a mask of its own because the side bands
  // reach down to 258 and would lose most of their length if they were already in it.
  lidRim.RoundedRect({0, 134, kW, kH}, 0, Op::Cut);
  lidBands.Stamp(lidRim);
  // Bands and rim are joined in one mask and filled once, so the gold runs on without a seam where
  // they meet.
  canvas.Fill(lidBands, Gold(86, 258));

  // The heap of coins and gems above the chest's front.
  Mask heap = Area(canvas);
  // The heap reaches down to y = 324, but the chest's front, painted later from y = 262, hides its
  // lower half.
  heap.Ellipse({320, 262}, {196, 62});
  canvas.Fill(heap, Paint::Radial({300, 226}, {220, 80},
                                  {{0, palette::kGoldPale}, {0.5f, palette::kGold}, {1, palette::kGoldDeep}}));
  const std::pair<Point, Point> coins[] = {
      {{196, 236}, {34, 13}}, {{262, 214}, {36, 14}}, {{338, 206}, {36, 14}}, {{410, 222}, {34, 13}},
      {{460, 246}, {30, 12}}, {{232, 252}, {32, 12}}, {{300, 240}, {34, 13}}, {{372, 250}, {34, 13}},
  };
  // Each pair is a centre and its radii. The coins at the front of the heap come last in the list
  // and so overlap those behind.
  for (const auto& [at, radii] : coins) FlatCoin(canvas, at, radii);
  Gem(canvas, {286, 206}, 17, Rgba::Hex(0xd62f4b));
  Gem(canvas, {430, 236}, 14, Rgba::Hex(0x2f8fe0));
  Gem(canvas, {214, 222}, 13, Rgba::Hex(0x2fb84a));
  IconArt::Coin(canvas, {336, 146, 70, 70});
  IconArt::Coin(canvas, {232, 168, 56, 56});

  // The chest's front: planks of wood bound in gold, with a lock plate.
  const Box body{128, 262, 384, 196};
  canvas.BoxShadow(body, 20, 10, {0, 3}, Rgba{0, 0, 0, 0.4f});
  canvas.FillRoundedRect(
      body, 20, Paint::Linear({0, body.y}, {0, body.Bottom()}, {{0, wood}, {1, woodDark}}).WithGrain(0.02f, 9));
  Mask planks = Area(canvas);
  // The two lines divide the 196 high front into boards of 64, 66 and 66.
  for (const float y : {326.0f, 392.0f}) planks.Line({body.x + 6, y}, {body.Right() - 6, y}, 3);
  canvas.Fill(planks, Paint::Solid(woodDark.Darker(0.35f).WithAlpha(0.8f)));
  const Box bands[] = {{body.x + 28, body.y, 34, body.h},
                       {body.Right() - 62, body.y, 34, body.h},
                       {body.x - 4, body.y - 6, body.w + 8, 30}};
  for (const Box& band : bands) {
    // Only the band along the top is lower than 40, so it gets the rounder corners and the two
    // upright straps get 6.
    const float radius = band.h < 40 ? 10 : 6;
    canvas.BoxShadow(band, radius, 6, {0, 2}, Rgba{0, 0, 0, 0.4f});
    // The three bands share one gradient over the whole front, so their gold agrees at the
    // crossings.
    canvas.FillRoundedRect(band, radius, Gold(body.y - 6, body.Bottom()));
  }
  Mask rivets = Area(canvas);
  // The offset of 45 is the middle of a strap: it starts 28 in from the side and is 34 wide.
  for (const float x : {body.x + 45, body.Right() - 45})
    for (const float y : {body.y + 50, body.y + 110, body.y + 170}) rivets.Circle({x, y}, 5);
  canvas.Fill(rivets, Paint::Solid(Rgba::Hex(0x8a5a12)));
  const Box plate{284, 282, 72, 88};
  Mask plateMask = Area(canvas);
  plateMask.RoundedRect(plate, 14);
  canvas.Shadow(plateMask, 8, {0, 3}, Rgba{0, 0, 0, 0.45f});
  canvas.Fill(plateMask, Gold(plate.y, plate.Bottom()));
  Mask keyhole = Area(canvas);
  // The circle ends at y = 326 and the slot starts at 318, so they overlap and form one hole
  // without a gap.
  keyhole.Circle({320, 316}, 10).Polygon(std::vector<Point>{{314, 318}, {326, 318}, {330, 350}, {310, 350}});
  canvas.Fill(keyhole, Paint::Solid(Rgba::Hex(0x3a2405)));

  // A few coins spilled in front.
  FlatCoin(canvas, {116, 452}, {32, 12});
  FlatCoin(canvas, {530, 456}, {30, 11});
  IconArt::Coin(canvas, {470, 400, 56, 56});
  Sparkles(canvas, {{{170, 150}, 24}, {{500, 110}, 30}, {{560, 300}, 18}, {{90, 330}, 16}});
  return canvas.Release();
}

SurfacePtr MenuArt::Podium() const {
  constexpr float kW = 960, kH = 300;
  Canvas canvas(static_cast<int>(kW), static_cast<int>(kH), arena_);
  struct Step {
    float x, top;
    const char* number;
    Rgba light, mid, dark;
  };
  // Drawn outside in, so that the winner's step stands in front.
  const Step steps[] = {
      {30, 120, "2", Rgba::Hex(0xffffff), Rgba::Hex(0xbcc7d4), Rgba::Hex(0x5f6d80)},
      {630, 165, "3", Rgba::Hex(0xffd2a6), Rgba::Hex(0xcd8548), Rgba::Hex(0x6e3614)},
      {330, 40, "1", palette::kGoldPale, palette::kGold, Rgba::Hex(0x8a5a12)},
  };
  // The steps meet edge to edge at x = 330 and 630. Each one paints its shadow before its own
  // body, so the middle step, painted last, casts its shadow on both neighbours and takes none
  // from them.
  for (const Step& step : steps) {
    // The box runs 30 pixels past the bottom of the canvas, which cuts off its lower rounded
    // corners and makes the step look as if it stands on the edge.
    const Box box{step.x, step.top, 300, kH - step.top + 30};
    canvas.BoxShadow(box, 16, 18, {0, 0}, Rgba{0, 0, 0, 0.4f});
    // The gradient ends at the canvas's bottom and not at the box's, so the darkest colour is
    // reached where it can still be seen.
    canvas.FillRoundedRect(box, 16, Paint::Linear({0, box.y}, {0, kH}, {{0, step.mid}, {1, step.dark}}));
    // The lit top and a bright edge along it.
    canvas.FillRoundedRect(
        {box.x, box.y, box.w, 30}, 16,
        Paint::Linear({0, box.y}, {0, box.y + 30}, {{0, step.light}, {1, step.mid.Mix(step.light, 0.3f)}}));
    canvas.FillRoundedRect({box.x + 8, box.y + 30, box.w - 16, 3}, 1.5f, Paint::Solid(step.dark.WithAlpha(0.5f)));
    canvas.FillOutline(box.Inset(1.5f), 14.5f, 3, Paint::Solid(Rgba{1, 1, 1, 0.35f}));
    const Mask number = fonts_.Text(FontFace::SansBold, 110, step.number).Trimmed();
    // Centres the number in the front below the 30 pixel lit top, counting at most 190 pixels of
    // it. The tall step has 230, so its number sits at 70 + 95 = 165; the step at 120 has 150 and
    // gets 150 + 75 = 225.
    const float middle = step.top + 30 + std::min(kH - step.top - 30, 190.0f) / 2;
    const Mask placed = Canvas::Centred(number, {box.x + box.w / 2, middle});
    canvas.Shadow(placed, 8, {0, 4}, step.dark.Darker(0.5f).WithAlpha(0.7f));
    canvas.Fill(placed, Paint::Solid(palette::kWhite));
  }
  return canvas.Release();
}

// Names must match exactly, and an unknown one gives nullptr. Nothing is cached here: each call
// paints the picture anew into the arena.
SurfacePtr MenuArt::Draw(std::string_view item) const {
  // At this size the backdrop's offsets are zero, so the lattice has no extra rows or columns.
  if (item == "menu-bg") return Backdrop(1920, 1080);
  if (item == "rays") return Rays();
  if (item == "game-callbreak")
    return GameTile({Rgba::Hex(0xd2412f),
                     Rgba::Hex(0x5a0c12),
                     {"\u2660", "\u2660", "\u2660", "\u2660"},
                     kCallBreakFan,
                     0.3f,
                     0.72f});
  if (item == "game-callbridge")
    return GameTile({Rgba::Hex(0x5b54d8),
                     Rgba::Hex(0x1a1050),
                     {"\u2660", "\u2665", "\u2663", "\u2666"},
                     kCallBridgeFan,
                     0.25f,
                     0.68f});
  if (item == "chest") return Chest();
  if (item == "login-cards") return LoginCards();
  if (item == "podium") return Podium();
  return nullptr;
}

}  // namespace art
