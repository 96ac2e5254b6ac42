/*
 * Draws the interface's small pictures by filling layered masks with paints, from back to front.
 * Draw matches a name: most go to Badge with a function that returns the symbol's mask, while the
 * rate and emoji badges ask for an empty symbol and add their own coloured picture. The crown,
 * coin, trophy, lock and avatar frame have canvases of their own. Symbols are given in fractions
 * of the badge's size, so one function serves different sizes. Y grows downwards, so angles from 0
 * to pi lie below a centre.
 */
#include "app/art/IconArt.h"

#include <numbers>
#include <utility>
#include <vector>

#include "app/art/EmblemArt.h"
#include "app/art/Palette.h"

namespace art {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Draw tests the same names one by one, so a name added here needs a branch there, or Draw returns
// nullptr for it.
constexpr std::string_view kNames[] = {"back",  "scoreboard",  "emoji-button", "sound-on", "sound-off",
                                       "close", "plus",        "minus",        "settings", "rules",
                                       "rate",  "leaderboard", "edit",         "ok",       "info",
                                       "crown", "coin",        "trophy",       "lock",     "avatar-frame"};

Mask Square(float size) { return Mask(0, 0, static_cast<int>(size), static_cast<int>(size)); }

// The gradient depends on height alone, with the plain gold 45% of the way down: Gold(6, 96)
// reaches it at y = 6 + 0.45 * 90 = 46.5.
Paint Gold(float top, float bottom) {
  return Paint::Linear({0, top}, {0, bottom},
                       {{0, palette::kGoldPale}, {0.45f, palette::kGold}, {1, palette::kGoldDeep}});
}

// The symbols, drawn into a square of the badge's size, about its middle.
Mask BackArrow(float s) {
  Mask m = Square(s);
  // The shaft starts at 0.36, inside the head that spans 0.26 to 0.48, so no gap shows between
  // them.
  m.Line({s * 0.36f, s * 0.5f}, {s * 0.7f, s * 0.5f}, s * 0.1f);
  m.Polygon(std::vector<Point>{{s * 0.26f, s * 0.5f}, {s * 0.48f, s * 0.3f}, {s * 0.48f, s * 0.7f}});
  return m;
}

Mask ScoreList(float s) {
  Mask m = Square(s);
  for (int i = 0; i < 3; ++i) {
    const float y = s * (0.34f + 0.16f * static_cast<float>(i));
    m.Circle({s * 0.32f, y}, s * 0.045f);
    m.Line({s * 0.42f, y}, {s * 0.7f, y}, s * 0.065f);
  }
  return m;
}

Mask Speaker(float s) {
  Mask m = Square(s);
  m.RoundedRect({s * 0.24f, s * 0.41f, s * 0.12f, s * 0.18f}, s * 0.02f);
  // The cone begins at 0.33, inside the box that ends at 0.36, and has the box's height there
  // (0.41 to 0.59), so the two join as one shape.
  m.Polygon(std::vector<Point>{
      {s * 0.33f, s * 0.41f}, {s * 0.49f, s * 0.28f}, {s * 0.49f, s * 0.72f}, {s * 0.33f, s * 0.59f}});
  return m;
}

Mask SoundOn(float s) {
  Mask m = Speaker(s);
  // Angle 0 points right, so both arcs open away from the speaker, about 54 and 58 degrees either
  // side of level. Their centre, 0.5, lies just beyond the cone's edge at 0.49.
  m.Arc({s * 0.5f, s * 0.5f}, s * 0.1f, -kPi * 0.3f, kPi * 0.3f, s * 0.045f);
  m.Arc({s * 0.5f, s * 0.5f}, s * 0.19f, -kPi * 0.32f, kPi * 0.32f, s * 0.045f);
  return m;
}

Mask SoundOff(float s) {
  Mask m = Speaker(s);
  m.Line({s * 0.58f, s * 0.4f}, {s * 0.76f, s * 0.6f}, s * 0.055f);
  m.Line({s * 0.58f, s * 0.6f}, {s * 0.76f, s * 0.4f}, s * 0.055f);
  return m;
}

Mask Cross(float s) {
  Mask m = Square(s);
  m.Line({s * 0.36f, s * 0.36f}, {s * 0.64f, s * 0.64f}, s * 0.1f);
  m.Line({s * 0.36f, s * 0.64f}, {s * 0.64f, s * 0.36f}, s * 0.1f);
  return m;
}

Mask Minus(float s) {
  Mask m = Square(s);
  m.Line({s * 0.32f, s * 0.5f}, {s * 0.68f, s * 0.5f}, s * 0.11f);
  return m;
}

Mask Plus(float s) {
  Mask m = Minus(s);
  m.Line({s * 0.5f, s * 0.32f}, {s * 0.5f, s * 0.68f}, s * 0.11f);
  return m;
}

// A gear of eight teeth round a hole.
Mask Gear(float s) {
  constexpr int kTeeth = 8;
  const Point c{s / 2, s / 2};
  const float step = 2 * kPi / kTeeth, root = s * 0.2f, tip = s * 0.27f;
  std::vector<Point> outline;
  for (int i = 0; i < kTeeth; ++i) {
    // A tooth takes 45 degrees: its foot reaches 13.5 degrees either side of a and its tip 7.65,
    // so the sides slope. The points come in rising angle, which keeps the outline from crossing
    // itself.
    const float a = static_cast<float>(i) * step;
    for (const auto& [angle, radius] : {std::pair{a - step * 0.3f, root}, std::pair{a - step * 0.17f, tip},
                                        std::pair{a + step * 0.17f, tip}, std::pair{a + step * 0.3f, root}})
      outline.push_back({c.x + radius * std::cos(angle), c.y + radius * std::sin(angle)});
  }
  Mask m = Square(s);
  m.Polygon(outline);
  m.Circle(c, root * 0.97f);
  // The hole is cut last, since the disc drawn before it would fill it in again.
  m.Circle(c, s * 0.085f, Op::Cut);
  return m;
}

// An open book with lines of text on its pages.
Mask Book(float s) {
  Mask m = Square(s);
  for (int side = -1; side <= 1; side += 2) {
    const float d = static_cast<float>(side);
    // d mirrors a page about the spine at 0.5: u = 0.25 is x = 0.25 on the left and 0.75 on the
    // right. The inner edges at u = 0.025 leave a gap of 0.05 between the pages.
    const auto at = [&](float u, float v) { return Point{s * (0.5f + d * u), s * v}; };
    m.Polygon(std::vector<Point>{at(0.025f, 0.35f), at(0.09f, 0.31f), at(0.18f, 0.3f), at(0.25f, 0.32f),
                                 at(0.25f, 0.67f), at(0.18f, 0.65f), at(0.09f, 0.66f), at(0.025f, 0.7f)});
    for (int line = 0; line < 3; ++line) {
      const float v = 0.42f + 0.09f * static_cast<float>(line);
      m.Line(at(0.08f, v), at(0.19f, v - 0.01f), s * 0.028f, Op::Cut);
    }
  }
  return m;
}

// Three bars, the middle one highest, as on a podium.
Mask Bars(float s) {
  Mask m = Square(s);
  // The bars share a foot at 0.71: 0.45 + 0.26, 0.29 + 0.42 and 0.53 + 0.18. Changing a height
  // means moving its top as well.
  m.RoundedRect({s * 0.265f, s * 0.45f, s * 0.13f, s * 0.26f}, s * 0.025f);
  m.RoundedRect({s * 0.435f, s * 0.29f, s * 0.13f, s * 0.42f}, s * 0.025f);
  m.RoundedRect({s * 0.605f, s * 0.53f, s * 0.13f, s * 0.18f}, s * 0.025f);
  return m;
}

// A pencil lying from lower left to upper right, its point down.
Mask Pencil(float s) {
  const Point tip{s * 0.29f, s * 0.71f}, end{s * 0.69f, s * 0.31f};
  const Point along{0.7071f, -0.7071f}, across{0.7071f, 0.7071f};
  const float half = s * 0.075f;
  // Steps a along the pencil and b across it from a given point. The two directions are unit
  // vectors at right angles, so a and b are true lengths.
  const auto at = [&](Point from, float a, float b) {
    return Point{from.x + along.x * a + across.x * b, from.y + along.y * a + across.y * b};
  };
  Mask m = Square(s);
  m.Polygon(std::vector<Point>{tip, at(tip, s * 0.14f, -half), at(end, 0, -half), at(end, 0, half),
                               at(tip, s * 0.14f, half)});
  // The line where the point starts and the band before the eraser.
  m.Line(at(tip, s * 0.15f, -half * 1.2f), at(tip, s * 0.15f, half * 1.2f), s * 0.025f, Op::Cut);
  m.Line(at(end, -s * 0.08f, -half * 1.2f), at(end, -s * 0.08f, half * 1.2f), s * 0.03f, Op::Cut);
  return m;
}

Mask Check(float s) {
  Mask m = Square(s);
  m.Polyline(std::vector<Point>{{s * 0.3f, s * 0.52f}, {s * 0.44f, s * 0.66f}, {s * 0.71f, s * 0.37f}}, s * 0.11f);
  return m;
}

Mask Info(float s) {
  Mask m = Square(s);
  m.Circle({s * 0.5f, s * 0.32f}, s * 0.065f);
  m.RoundedRect({s * 0.445f, s * 0.43f, s * 0.11f, s * 0.29f}, s * 0.035f);
  return m;
}

// An empty mask: the emoji badge draws its own coloured face.
Mask Nothing(float s) { return Square(s); }

// A smiling face in the badge.
void Smiley(Canvas& canvas, float s) {
  Mask face = Square(s);
  face.Circle({s / 2, s / 2}, s * 0.28f);
  canvas.Fill(face, Paint::Radial({s * 0.44f, s * 0.4f}, {s * 0.34f, s * 0.34f},
                                  {{0, Rgba::Hex(0xffe36b)}, {1, Rgba::Hex(0xf5a623)}}));
  Mask features = Square(s);
  features.Ellipse({s * 0.41f, s * 0.44f}, {s * 0.03f, s * 0.045f})
      .Ellipse({s * 0.59f, s * 0.44f}, {s * 0.03f, s * 0.045f});
  // With y downwards, 0.2 to 0.8 pi passes under the centre, so the mouth curves into a smile.
  features.Arc({s * 0.5f, s * 0.5f}, s * 0.14f, kPi * 0.2f, kPi * 0.8f, s * 0.035f);
  canvas.Fill(features, Paint::Solid(Rgba::Hex(0x6b3f12)));
}

}  // namespace

std::span<const std::string_view> IconArt::Names() { return kNames; }

// Paints shadow, disc, ring, gloss and symbol in that order, since a later layer covers the
// earlier ones. The symbol function is called with the badge's size and must return a mask in the
// same coordinates. The canvas comes back unreleased so that a caller can draw more on it.
Canvas IconArt::Badge(int size, Mask (*symbol)(float size), Tone tone) const {
  const float s = static_cast<float>(size);
  Canvas canvas(size, size, arena_);
  const Point centre{s / 2, s / 2};
  const float radius = s * 0.44f;
  Mask shadow = Square(s);
  shadow.SoftRoundedRect(Box::Around({centre.x, centre.y + s * 0.03f}, 2 * radius, 2 * radius), radius, s * 0.08f);
  canvas.Fill(shadow, Paint::Solid(Rgba{0, 0, 0, 0.45f}));
  Mask disc = Square(s);
  disc.Circle(centre, radius);
  const Rgba body = tone == Tone::Red     ? Rgba::Hex(0xd9362b)
                    : tone == Tone::Green ? Rgba::Hex(0x2fae4a)
                                          : Rgba::Hex(0x1d5a44);
  canvas.Fill(disc, Paint::Radial({centre.x, centre.y - radius * 0.5f}, {radius * 1.6f, radius * 1.6f},
                                  {{0, body.Lighter(0.25f)}, {1, body.Darker(0.35f)}}));
  Mask ring = Square(s);
  // The stroke's centre line is pulled in by half its width, so its outer edge falls on the
  // disc's: at size 220 it covers 88 to 96.8, and the radius is 96.8.
  ring.Ring(centre, radius - s * 0.02f, s * 0.04f);
  canvas.Fill(ring, tone == Tone::Felt ? Gold(centre.y - radius, centre.y + radius) : Paint::Solid(palette::kWhite));
  Mask gloss = Square(s);
  gloss.Ellipse({centre.x, centre.y - radius * 0.5f}, {radius * 0.62f, radius * 0.34f});
  // The gradient ends 0.15 of the radius above the middle, about where the ellipse ends (0.5 -
  // 0.34 = 0.16), so the gloss fades out without a hard edge.
  canvas.Fill(gloss, Paint::Linear({0, centre.y - radius * 0.85f}, {0, centre.y - radius * 0.15f},
                                   {{0, Rgba{1, 1, 1, 0.3f}}, {1, Rgba{1, 1, 1, 0}}}));
  const Mask glyph = symbol(s);
  canvas.Shadow(glyph, s * 0.03f, {0, s * 0.015f}, Rgba{0, 0, 0, 0.5f});
  canvas.Fill(glyph, Paint::Solid(palette::kWhite));
  return canvas;
}

SurfacePtr IconArt::RateBadge() const {
  constexpr float kSize = 240;
  Canvas canvas = Badge(static_cast<int>(kSize), Nothing);
  Mask star = Square(kSize);
  star.Polygon(EmblemArt::StarOutline({kSize / 2, kSize * 0.52f}, kSize * 0.25f, kSize * 0.115f));
  canvas.Shadow(star, kSize * 0.03f, {0, kSize * 0.015f}, Rgba{0, 0, 0, 0.5f});
  // 0.27 is the star's centre less its outer radius, 0.52 - 0.25, so the palest gold falls at the
  // top.
  canvas.Fill(star, Gold(kSize * 0.27f, kSize * 0.72f));
  Mask shine = Square(kSize);
  shine.Polygon(EmblemArt::StarOutline({kSize / 2, kSize * 0.52f}, kSize * 0.25f, kSize * 0.115f));
  shine.RoundedRect({0, kSize * 0.5f, kSize, kSize}, 0, Op::Cut);
  canvas.Fill(shine, Paint::Solid(Rgba{1, 1, 1, 0.25f}));
  return canvas.Release();
}

SurfacePtr IconArt::Lock() const {
  constexpr float kSize = 300;
  Canvas canvas(static_cast<int>(kSize), static_cast<int>(kSize), arena_);
  const Box body{58, 138, 184, 140};
  // The shackle: a thick hoop, a shade darker than the body in front of it.
  Mask shackle = Square(kSize);
  shackle.Arc({150, 122}, 62, kPi, 2 * kPi, 28);
  // The legs stand at 150 - 62 = 88 and 150 + 62 = 212, under the ends of the half circle, and run
  // down to 150, past the body's top at 138, so the body painted later hides their ends.
  shackle.Line({88, 122}, {88, 150}, 28).Line({212, 122}, {212, 150}, 28);
  Mask outline = Square(kSize);
  outline.Stamp(shackle).RoundedRect(body, 34);
  // Hoop and body cast one shadow together; separate ones would lay the body's shadow over the
  // hoop.
  canvas.Shadow(outline, 14, {0, 7}, Rgba{0, 0, 0, 0.45f});
  canvas.Fill(shackle, Paint::Linear({74, 0}, {226, 0},
                                     {{0, palette::kGoldDeep}, {0.3f, palette::kGoldPale}, {1, Rgba::Hex(0x8a5a12)}}));
  Mask hoopShine = Square(kSize);
  hoopShine.Arc({150, 122}, 62, kPi * 1.12f, kPi * 1.45f, 7);
  canvas.Fill(hoopShine, Paint::Solid(Rgba{1, 1, 1, 0.5f}));
  canvas.FillRoundedRect(body, 34, Gold(body.y, body.Bottom()));
  // An inset of 2 takes 2 off the corner radius of 34, and the next line's 9 makes it 25, so the
  // corners stay concentric.
  canvas.FillOutline(body.Inset(2), 32, 4, Paint::Solid(Rgba::Hex(0x9a6a12)));
  canvas.FillOutline(body.Inset(9), 25, 3, Paint::Solid(Rgba{1, 1, 1, 0.35f}));
  Mask gloss = Square(kSize);
  gloss.RoundedRect({body.x + 22, body.y + 14, body.w - 44, 38}, 19);
  canvas.Fill(gloss,
              Paint::Linear({0, body.y + 14}, {0, body.y + 52}, {{0, Rgba{1, 1, 1, 0.5f}}, {1, Rgba{1, 1, 1, 0.05f}}}));
  Mask keyhole = Square(kSize);
  keyhole.Circle({150, 198}, 19);
  keyhole.Polygon(std::vector<Point>{{139, 204}, {161, 204}, {167, 248}, {133, 248}});
  canvas.Fill(keyhole, Paint::Linear({0, 180}, {0, 248}, {{0, Rgba::Hex(0x3a2405)}, {1, Rgba::Hex(0x6b4510)}}));
  return canvas.Release();
}

SurfacePtr IconArt::Crown() const {
  Canvas canvas(120, 100, arena_);
  const std::vector<Point> outline = {{14, 84}, {8, 26}, {36, 52}, {60, 14}, {84, 52}, {112, 26}, {106, 84}};
  Mask crown(0, 0, 120, 100);
  crown.Polygon(outline);
  for (const Point& tip : {Point{8, 24}, Point{60, 12}, Point{112, 24}}) crown.Circle(tip, 8);
  // The band covers the outline's foot at 84; its middle, 80 + 16 / 2 = 88, is the height at which
  // the jewels sit.
  crown.RoundedRect({12, 80, 96, 16}, 4);
  canvas.Shadow(crown, 6, {0, 3}, Rgba{0, 0, 0, 0.4f});
  canvas.Fill(crown, Gold(6, 96));
  Mask jewels(0, 0, 120, 100);
  jewels.Circle({38, 88}, 4).Circle({82, 88}, 4);
  canvas.Fill(jewels, Paint::Solid(Rgba::Hex(0xd62f4b)));
  Mask centre(0, 0, 120, 100);
  centre.Circle({60, 88}, 5);
  canvas.Fill(centre, Paint::Solid(Rgba::Hex(0x2f8fe0)));
  return canvas.Release();
}

void IconArt::Coin(Canvas& canvas, Box box) {
  const Point c = box.Centre();
  // The smaller side decides the radius, so a box that is not square gets a round coin in its
  // middle.
  const float r = std::min(box.w, box.h) / 2;
  // The circle touches the box, so the rim's mask is 2 pixels larger on each side to leave room
  // for its soft edge.
  Mask rim(box.Inset(-2));
  rim.Circle(c, r);
  canvas.Fill(rim, Paint::Linear({0, c.y - r}, {0, c.y + r}, {{0, palette::kGold}, {1, Rgba::Hex(0x9a6a12)}}));
  Mask face(box);
  face.Circle(c, r * 0.8f);
  canvas.Fill(face, Paint::Radial({c.x - r * 0.3f, c.y - r * 0.35f}, {r * 1.3f, r * 1.3f},
                                  {{0, palette::kGoldPale}, {0.5f, palette::kGold}, {1, palette::kGoldDeep}}));
  Mask star(box);
  star.Polygon(EmblemArt::StarOutline({c.x, c.y + r * 0.04f}, r * 0.5f, r * 0.22f));
  canvas.Fill(star, Paint::Solid(Rgba::Hex(0xb07a1a)));
}

SurfacePtr IconArt::CoinPicture() const {
  Canvas canvas(120, 120, arena_);
  Coin(canvas, {6, 6, 108, 108});
  return canvas.Release();
}

SurfacePtr IconArt::Trophy() const {
  Canvas canvas(120, 120, arena_);
  Mask cup(0, 0, 120, 120);
  cup.Polygon(std::vector<Point>{{28, 14}, {92, 14}, {88, 50}, {74, 70}, {46, 70}, {32, 50}});
  cup.Ellipse({60, 46}, {30, 26});
  // The handles are whole rings 34 to either side of the middle; the cup, in the same mask and
  // colour, swallows their inner parts.
  cup.Ring({26, 36}, 13, 7).Ring({94, 36}, 13, 7);
  cup.RoundedRect({53, 68, 14, 20}, 3).RoundedRect({38, 86, 44, 10}, 3).RoundedRect({30, 96, 60, 14}, 4);
  canvas.Shadow(cup, 6, {0, 3}, Rgba{0, 0, 0, 0.4f});
  canvas.Fill(cup, Gold(12, 110));
  Mask shine(0, 0, 120, 120);
  shine.RoundedRect({42, 20, 8, 34}, 4);
  canvas.Fill(shine, Paint::Solid(Rgba{1, 1, 1, 0.45f}));
  return canvas.Release();
}

SurfacePtr IconArt::AvatarFrame() const {
  // The ring's inside meets a 150 avatar in a 170 frame.
  constexpr float kSize = 340;
  Canvas canvas(static_cast<int>(kSize), static_cast<int>(kSize), arena_);
  const Point c{kSize / 2, kSize / 2};
  Mask ring = Square(kSize);
  // At twice the frame's size the avatar's radius is 150. The ring runs from 149 to 169, so it
  // overlaps the avatar's edge by a pixel and stays within the canvas's 170.
  ring.Ring(c, 159, 20);
  canvas.Fill(ring, Gold(0, kSize));
  Mask lines = Square(kSize);
  lines.Ring(c, 150, 2.5f).Ring(c, 168, 2.5f);
  canvas.Fill(lines, Paint::Solid(Rgba::Hex(0x8a5a12)));
  Mask sheen = Square(kSize);
  sheen.Arc(c, 159, kPi * 1.1f, kPi * 1.6f, 6);
  canvas.Fill(sheen, Paint::Solid(Rgba{1, 1, 1, 0.45f}));
  return canvas.Release();
}

SurfacePtr IconArt::Draw(std::string_view item) const {
  if (item == "back") return Badge(220, BackArrow).Release();
  if (item == "scoreboard") return Badge(220, ScoreList).Release();
  if (item == "sound-on") return Badge(340, SoundOn).Release();
  if (item == "sound-off") return Badge(340, SoundOff).Release();
  if (item == "close") return Badge(180, Cross, Tone::Red).Release();
  if (item == "plus") return Badge(240, Plus).Release();
  if (item == "minus") return Badge(240, Minus).Release();
  if (item == "settings") return Badge(240, Gear).Release();
  if (item == "rules") return Badge(240, Book).Release();
  if (item == "rate") return RateBadge();
  if (item == "leaderboard") return Badge(240, Bars).Release();
  if (item == "edit") return Badge(160, Pencil).Release();
  if (item == "ok") return Badge(160, Check, Tone::Green).Release();
  if (item == "info") return Badge(180, Info).Release();
  if (item == "lock") return Lock();
  if (item == "emoji-button") {
    // Smiley has to be given the size of the badge it draws on, here 220, or the face would land
    // off centre.
    Canvas canvas = Badge(220, Nothing);
    Smiley(canvas, 220);
    return canvas.Release();
  }
  if (item == "crown") return Crown();
  if (item == "coin") return CoinPicture();
  if (item == "trophy") return Trophy();
  if (item == "avatar-frame") return AvatarFrame();
  return nullptr;
}

}  // namespace art
