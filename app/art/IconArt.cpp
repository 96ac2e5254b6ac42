#include "app/art/IconArt.h"

#include <numbers>
#include <vector>

#include "app/art/EmblemArt.h"
#include "app/art/Palette.h"

namespace art {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

constexpr std::string_view kNames[] = {"back",  "scoreboard", "emoji-button", "sound-on", "sound-off",
                                       "close", "crown",      "coin",         "trophy",   "avatar-frame"};

Mask Square(float size) { return Mask(0, 0, static_cast<int>(size), static_cast<int>(size)); }

Paint Gold(float top, float bottom) {
  return Paint::Linear({0, top}, {0, bottom},
                       {{0, palette::kGoldPale}, {0.45f, palette::kGold}, {1, palette::kGoldDeep}});
}

// The symbols, drawn into a square of the badge's size, about its middle.
Mask BackArrow(float s) {
  Mask m = Square(s);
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
  m.Polygon(std::vector<Point>{
      {s * 0.33f, s * 0.41f}, {s * 0.49f, s * 0.28f}, {s * 0.49f, s * 0.72f}, {s * 0.33f, s * 0.59f}});
  return m;
}

Mask SoundOn(float s) {
  Mask m = Speaker(s);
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
  features.Arc({s * 0.5f, s * 0.5f}, s * 0.14f, kPi * 0.2f, kPi * 0.8f, s * 0.035f);
  canvas.Fill(features, Paint::Solid(Rgba::Hex(0x6b3f12)));
}

}  // namespace

std::span<const std::string_view> IconArt::Names() { return kNames; }

Canvas IconArt::Badge(int size, Mask (*symbol)(float size), bool red) const {
  const float s = static_cast<float>(size);
  Canvas canvas(size, size, arena_);
  const Point centre{s / 2, s / 2};
  const float radius = s * 0.44f;
  Mask shadow = Square(s);
  shadow.SoftRoundedRect(Box::Around({centre.x, centre.y + s * 0.03f}, 2 * radius, 2 * radius), radius, s * 0.08f);
  canvas.Fill(shadow, Paint::Solid(Rgba{0, 0, 0, 0.45f}));
  Mask disc = Square(s);
  disc.Circle(centre, radius);
  const Rgba body = red ? Rgba::Hex(0xd9362b) : Rgba::Hex(0x1d5a44);
  canvas.Fill(disc, Paint::Radial({centre.x, centre.y - radius * 0.5f}, {radius * 1.6f, radius * 1.6f},
                                  {{0, body.Lighter(0.25f)}, {1, body.Darker(0.35f)}}));
  Mask ring = Square(s);
  ring.Ring(centre, radius - s * 0.02f, s * 0.04f);
  canvas.Fill(ring, red ? Paint::Solid(palette::kWhite) : Gold(centre.y - radius, centre.y + radius));
  Mask gloss = Square(s);
  gloss.Ellipse({centre.x, centre.y - radius * 0.5f}, {radius * 0.62f, radius * 0.34f});
  canvas.Fill(gloss, Paint::Linear({0, centre.y - radius * 0.85f}, {0, centre.y - radius * 0.15f},
                                   {{0, Rgba{1, 1, 1, 0.3f}}, {1, Rgba{1, 1, 1, 0}}}));
  const Mask glyph = symbol(s);
  canvas.Shadow(glyph, s * 0.03f, {0, s * 0.015f}, Rgba{0, 0, 0, 0.5f});
  canvas.Fill(glyph, Paint::Solid(palette::kWhite));
  return canvas;
}

SurfacePtr IconArt::Crown() const {
  Canvas canvas(120, 100, arena_);
  const std::vector<Point> outline = {{14, 84}, {8, 26}, {36, 52}, {60, 14}, {84, 52}, {112, 26}, {106, 84}};
  Mask crown(0, 0, 120, 100);
  crown.Polygon(outline);
  for (const Point& tip : {Point{8, 24}, Point{60, 12}, Point{112, 24}}) crown.Circle(tip, 8);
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
  const float r = std::min(box.w, box.h) / 2;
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
  if (item == "back") return Badge(220, BackArrow, false).Release();
  if (item == "scoreboard") return Badge(220, ScoreList, false).Release();
  if (item == "sound-on") return Badge(340, SoundOn, false).Release();
  if (item == "sound-off") return Badge(340, SoundOff, false).Release();
  if (item == "close") return Badge(180, Cross, true).Release();
  if (item == "emoji-button") {
    Canvas canvas = Badge(220, Nothing, false);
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
