/*
 * Makes the chat pictures on a square canvas, from the emoji font when it has the glyph and
 * otherwise from a simple drawn face. Emoji checks the index and picks between the two ways; the
 * functions behind it use the index unchecked. The table of characters and the table of faces are
 * parallel, so one index has to mean the same emoji in both. A drawn face is painted in layers,
 * with the head first, then eyes and mouth, then tears or sweat on top.
 */
#include "app/art/EmojiArt.h"

#include <numbers>
#include <vector>

namespace art {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

constexpr const char* kTexts[EmojiArt::kCount] = {
    "\U0001F61E",  // 0 disappointed
    "\U0001F600",  // 1 grinning
    "\U0001F602",  // 2 tears of joy
    "\U0001F622",  // 3 crying
    "\U0001F621",  // 4 pouting
    "\U0001F60E",  // 5 sunglasses
    "\U0001F60D",  // 6 heart eyes
    "\U0001F62D",  // 7 loudly crying
    "\U0001F44D",  // 8 thumbs up
    "\U0001F61C",  // 9 winking with tongue
    "\U0001F631",  // 10 screaming
    "\U0001F624",  // 11 steam from the nose
    "\U0001F605",  // 12 sweat smile
    "\U0001F914",  // 13 thinking
    "\U0001F973",  // 14 partying
    "\U0001F44E",  // 15 thumbs down
};

enum class Eyes { Dots, Arcs, Hearts, Shades, Wink, Angry, Wide, Shut };
enum class Mouth { Grin, Smile, Frown, Open, Flat, Tongue, Wail, Side };

// A hand-drawn stand-in: eyes, mouth, and tears or sweat.
struct FaceLook {
  Eyes eyes;
  Mouth mouth;
  bool tears;
  bool sweat;
  bool red;
};

// In the order of kTexts, two to a line. Entry 4, for example, is the angry, frowning red face.
// The two hands, 8 and 15, are drawn as faces as well: a smile for thumbs up, a flat mouth with
// sweat for thumbs down.
constexpr FaceLook kFaces[EmojiArt::kCount] = {
    {Eyes::Shut, Mouth::Frown, false, false, false},  {Eyes::Dots, Mouth::Grin, false, false, false},
    {Eyes::Arcs, Mouth::Grin, true, false, false},    {Eyes::Dots, Mouth::Frown, true, false, false},
    {Eyes::Angry, Mouth::Frown, false, false, true},  {Eyes::Shades, Mouth::Smile, false, false, false},
    {Eyes::Hearts, Mouth::Grin, false, false, false}, {Eyes::Shut, Mouth::Wail, true, false, false},
    {Eyes::Arcs, Mouth::Smile, false, false, false},  {Eyes::Wink, Mouth::Tongue, false, false, false},
    {Eyes::Wide, Mouth::Open, false, false, false},   {Eyes::Angry, Mouth::Flat, false, false, false},
    {Eyes::Arcs, Mouth::Grin, false, true, false},    {Eyes::Dots, Mouth::Side, false, false, false},
    {Eyes::Arcs, Mouth::Open, false, false, false},   {Eyes::Dots, Mouth::Flat, false, true, false},
};

constexpr float kS = EmojiArt::kSize;

Mask Area() { return Mask(0, 0, EmojiArt::kSize, EmojiArt::kSize); }

// The two eye positions.
constexpr Point kLeftEye{kS * 0.35f, kS * 0.42f};
// Positions follow the canvas size, but the shapes drawn around them are in fixed pixels. A change
// of kSize would move the features without scaling them.
constexpr Point kRightEye{kS * 0.65f, kS * 0.42f};

void DrawEyes(Canvas& canvas, Eyes eyes) {
  const Paint ink = Paint::Solid(Rgba::Hex(0x5a3a14));
  Mask mask = Area();
  switch (eyes) {
    case Eyes::Dots:
      mask.Ellipse(kLeftEye, {7, 10}).Ellipse(kRightEye, {7, 10});
      break;
    case Eyes::Wide:
      mask.Ellipse(kLeftEye, {10, 14}).Ellipse(kRightEye, {10, 14});
      break;
    case Eyes::Arcs:
      // Angles past pi lie in the upper half because y grows downwards, so these arcs bulge
      // upwards. The centre is 6 px low to bring the arc back to the eye's height.
      for (const Point& eye : {kLeftEye, kRightEye}) mask.Arc({eye.x, eye.y + 6}, 11, kPi * 1.1f, kPi * 1.9f, 6);
      break;
    case Eyes::Shut:
      // The lower half of the circle, raised by 6 px: lids that curve downwards.
      for (const Point& eye : {kLeftEye, kRightEye}) mask.Arc({eye.x, eye.y - 6}, 11, kPi * 0.15f, kPi * 0.85f, 5);
      break;
    case Eyes::Wink:
      mask.Arc({kLeftEye.x, kLeftEye.y + 6}, 11, kPi * 1.1f, kPi * 1.9f, 6).Ellipse(kRightEye, {7, 10});
      break;
    case Eyes::Angry:
      mask.Ellipse({kLeftEye.x, kLeftEye.y + 4}, {7, 8}).Ellipse({kRightEye.x, kRightEye.y + 4}, {7, 8});
      // The brows fall towards the nose, from 12 px above the eye at the outer end to 4 px at the
      // inner one.
      mask.Line({kLeftEye.x - 14, kLeftEye.y - 12}, {kLeftEye.x + 10, kLeftEye.y - 4}, 6);
      mask.Line({kRightEye.x + 14, kRightEye.y - 12}, {kRightEye.x - 10, kRightEye.y - 4}, 6);
      break;
    case Eyes::Hearts: {
      Mask hearts = Area();
      for (const Point& eye : {kLeftEye, kRightEye}) {
        hearts.Circle({eye.x - 6, eye.y - 3}, 8).Circle({eye.x + 6, eye.y - 3}, 8);
        // The circles are about 13.4 px from the middle at this height, so a triangle reaching
        // 13.5 continues their sides without a step.
        hearts.Polygon(std::vector<Point>{{eye.x - 13.5f, eye.y}, {eye.x + 13.5f, eye.y}, {eye.x, eye.y + 15}});
      }
      canvas.Fill(hearts, Paint::Solid(Rgba::Hex(0xe8304a)));
      // Hearts and shades have their own colours, so they are filled here and skip the shared
      // brown fill at the end.
      return;
    }
    case Eyes::Shades: {
      Mask shades = Area();
      shades.RoundedRect(Box::Around(kLeftEye, 38, 26), 10).RoundedRect(Box::Around(kRightEye, 38, 26), 10);
      // Joins the two lenses with a bridge near their upper edge.
      shades.Line({kLeftEye.x, kLeftEye.y - 8}, {kRightEye.x, kRightEye.y - 8}, 6);
      canvas.Fill(shades, Paint::Solid(Rgba::Hex(0x1d1d24)));
      return;
    }
  }
  canvas.Fill(mask, ink);
}

void DrawMouth(Canvas& canvas, Mouth mouth) {
  const Point centre{kS / 2, kS * 0.66f};
  const Rgba ink = Rgba::Hex(0x5a3a14);
  Mask mask = Area();
  switch (mouth) {
    case Mouth::Smile:
      mask.Arc({centre.x, centre.y - 18}, 26, kPi * 0.2f, kPi * 0.8f, 6);
      break;
    case Mouth::Frown:
      // The centre lies below the mouth, so only the top of the circle is drawn and the ends turn
      // down. The smile does the opposite, with its centre above.
      mask.Arc({centre.x, centre.y + 22}, 22, kPi * 1.2f, kPi * 1.8f, 6);
      break;
    case Mouth::Flat:
      mask.Line({centre.x - 16, centre.y + 4}, {centre.x + 16, centre.y + 4}, 6);
      break;
    case Mouth::Side:
      mask.Line({centre.x - 8, centre.y + 6}, {centre.x + 18, centre.y}, 6);
      break;
    case Mouth::Grin:
    case Mouth::Tongue: {
      // Cutting away everything above the centre line leaves the lower half of the ellipse, an
      // open mouth with a straight upper edge.
      mask.Ellipse({centre.x, centre.y}, {30, 22}).RoundedRect({0, 0, kS, centre.y}, 0, Op::Cut);
      canvas.Fill(mask, Paint::Solid(Rgba::Hex(0x6b2a1a)));
      Mask tongue = Area();
      tongue.Ellipse({centre.x + (mouth == Mouth::Tongue ? 8 : 0), centre.y + (mouth == Mouth::Tongue ? 20 : 13)},
                     {14, mouth == Mouth::Tongue ? 14.0f : 8.0f});
      // The grin's tongue is clipped to the mouth. The one sticking out is not: it reaches 20 + 14
      // = 34 px below the centre line, past the mouth's 22.
      if (mouth != Mouth::Tongue) tongue.Intersect(mask);
      canvas.Fill(tongue, Paint::Solid(Rgba::Hex(0xf06277)));
      return;
    }
    case Mouth::Open:
    case Mouth::Wail:
      mask.Ellipse({centre.x, centre.y + 4}, {mouth == Mouth::Wail ? 24.0f : 14.0f, 17});
      canvas.Fill(mask, Paint::Solid(Rgba::Hex(0x6b2a1a)));
      return;
  }
  canvas.Fill(mask, Paint::Solid(ink));
}

}  // namespace

EmojiArt::EmojiArt(Fonts& fonts, PixelArena& arena) : fonts_(fonts), arena_(arena) {}

// An index out of range gives an empty string, so the result can be read as text without a null
// check.
const char* EmojiArt::Text(int index) { return index >= 0 && index < kCount ? kTexts[index] : ""; }

SurfacePtr EmojiArt::Emoji(int index) {
  // The only range check on the way to a picture; FromFont and Drawn both read their tables
  // directly.
  if (index < 0 || index >= kCount) return nullptr;
  if (SurfacePtr picture = FromFont(index)) return picture;
  return Drawn(index);
}

SurfacePtr EmojiArt::FromFont(int index) {
  SurfacePtr glyph = fonts_.Emoji(kTexts[index]);
  // Null here is not an error to the caller: Emoji goes on to the drawn face.
  if (!glyph) return nullptr;
  // Centred on a square, at the font's own size (no resampling).
  Canvas canvas(kSize, kSize, arena_);
  // Half of the spare space goes on each side. A glyph larger than the canvas gets a negative
  // offset and overhangs equally on both sides.
  canvas.Draw(*glyph, {(kS - static_cast<float>(glyph->w)) / 2, (kS - static_cast<float>(glyph->h)) / 2,
                       static_cast<float>(glyph->w), static_cast<float>(glyph->h)});
  return canvas.Release();
}

SurfacePtr EmojiArt::Drawn(int index) const {
  const FaceLook& face = kFaces[index];
  Canvas canvas(kSize, kSize, arena_);
  Mask head = Area();
  // Leaves 4 px free between the head and the edge of the canvas.
  head.Circle({kS / 2, kS / 2}, kS / 2 - 4);
  const Rgba top = face.red ? Rgba::Hex(0xff8a5c) : Rgba::Hex(0xffe066);
  const Rgba bottom = face.red ? Rgba::Hex(0xe0442b) : Rgba::Hex(0xf5a623);
  // The light centre lies up and to the left of the middle, which makes the head look round.
  canvas.Fill(head, Paint::Radial({kS * 0.42f, kS * 0.35f}, {kS * 0.7f, kS * 0.7f}, {{0, top}, {1, bottom}}));
  DrawEyes(canvas, face.eyes);
  DrawMouth(canvas, face.mouth);
  if (face.tears) {
    Mask tears = Area();
    // Slightly outside and below the eyes, so the tears run down the cheeks without covering the
    // mouth's middle.
    for (const float x : {kS * 0.27f, kS * 0.73f}) tears.Ellipse({x, kS * 0.58f}, {6, 11});
    canvas.Fill(tears, Paint::Solid(Rgba::Hex(0x4fb3ff)));
  }
  if (face.sweat) {
    Mask drop = Area();
    drop.Circle({kS * 0.8f, kS * 0.3f}, 8);
    // A point 20 px above the circle turns it into a drop. The base is 2 px above the centre,
    // where the circle is about 7.7 px to each side, so corners at 7.5 stay inside it.
    drop.Polygon(std::vector<Point>{
        {kS * 0.8f - 7.5f, kS * 0.3f - 2}, {kS * 0.8f, kS * 0.3f - 20}, {kS * 0.8f + 7.5f, kS * 0.3f - 2}});
    canvas.Fill(drop, Paint::Solid(Rgba::Hex(0x6cc4ff)));
  }
  return canvas.Release();
}

}  // namespace art
