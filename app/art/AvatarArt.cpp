/*
 * Paints a person from one row of a table of colours, a hair style and optional details. Person
 * stacks the layers on a square canvas: backdrop, hair behind, body, head, face, hair in front,
 * details, and last the trim to a circle. The helpers pass nothing to each other but the canvas
 * and the row; they fit together because their coordinates are all fixed around the same head, so
 * moving or resizing it means adjusting every layer. The backdrop and the trim also serve the bot
 * portraits.
 */
#include "app/art/AvatarArt.h"

#include <numbers>
#include <vector>

#include "app/art/EmblemArt.h"

namespace art {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// One style steers both hair passes: HairBehind paints what hangs or stands out behind the head,
// HairFront what lies over it. A new style falls to the plain cap in front unless it gets its own
// case.
enum class Hair { Short, Long, Bun, Spiky, Bald, Curly, Bob, Swept, Turban, Afro, Ponytail, Scarf };

// Details drawn over the face, combined as flags.
enum Extra : unsigned {
  // Each flag is a separate bit, so they add up without clashing: kBeard | kGlasses is 2 + 1 = 3,
  // and both tests in Extras succeed.
  kNone = 0,
  kGlasses = 1,
  kBeard = 2,
  kCap = 4,
  kEarrings = 8,
  kHeadband = 16,
  kMoustache = 32,
  kFreckles = 64,
  kBeanie = 128
};

// Colours are written as 0xRRGGBB. The headwear colour also paints the ponytail's band, and is 0
// in rows that don't use it. Hair colour matters even for a bald head, since the brows and beard
// take it.
struct Look {
  std::uint32_t backdrop;
  std::uint32_t skin;
  std::uint32_t hair;
  std::uint32_t shirt;
  std::uint32_t headwear;  // turban, scarf, cap, beanie or headband
  Hair style;
  unsigned extras;
};

// The row's position is the avatar's number, so reordering rows changes which face a number shows.
// If kCount outgrew the list, the extra rows would be all zero: black colours with short hair.
constexpr Look kLooks[AvatarArt::kCount] = {
    {0x3bb3a8, 0xe0ac7e, 0x2b1b12, 0xe05a47, 0, Hair::Short, kNone},
    {0xf07a62, 0xf2c9a0, 0x6b3b1f, 0x3f6fd1, 0, Hair::Long, kEarrings},
    {0x8e6bd8, 0xa56b43, 0x1a1a1a, 0xf2b134, 0, Hair::Curly, kGlasses},
    {0xf2b134, 0xc68a5a, 0x1a120c, 0x2e8b57, 0, Hair::Short, kBeard},
    {0x4aa3e8, 0xf5d3b3, 0xd9a441, 0xd94f70, 0, Hair::Bob, kNone},
    {0x5cb85c, 0x7a4a2c, 0x121212, 0xf0f0f0, 0, Hair::Bald, kBeard | kGlasses},
    {0xe86aa6, 0xe0ac7e, 0x3a2415, 0x4b4fc9, 0, Hair::Bun, kEarrings},
    {0x4f5bd5, 0xc68a5a, 0x222222, 0xf07a3a, 0, Hair::Spiky, kNone},
    {0xf08a3c, 0xf2c9a0, 0x8a4b2a, 0x2b9c8f, 0x2f6fd6, Hair::Swept, kCap},
    {0xd9534f, 0xa56b43, 0x1b1b1b, 0xf2d16b, 0xf2d16b, Hair::Long, kHeadband},
    {0x6c7a89, 0xe0ac7e, 0xe4e4e4, 0x8b3a3a, 0, Hair::Swept, kMoustache | kGlasses},
    {0x9acd32, 0xc68a5a, 0x2a1e14, 0x1f6fb2, 0xf39c12, Hair::Turban, kBeard},
    {0x1fa0c8, 0x6b4226, 0x1a1410, 0xf2c14e, 0, Hair::Afro, kEarrings},
    {0xc0507a, 0xf5d3b3, 0xb5532a, 0x20a39e, 0xf2c14e, Hair::Ponytail, kFreckles},
    {0x2c3e73, 0xe0ac7e, 0x5a3a22, 0x6b7b8c, 0xd62f4b, Hair::Short, kBeanie},
    {0xd4a373, 0xc68a5a, 0x1a1a1a, 0x1f7a70, 0x2b9c8f, Hair::Scarf, kNone},
};

// The head spans 90 to 210 across and 66 to 202 down. Everything on it is placed around the middle
// line x = 150.
constexpr Point kHead{150, 134};
constexpr Point kHeadRadii{60, 68};
// Both eyes lie 23 pixels from the middle line; the glasses are built on these points too.
constexpr Point kEyes[] = {{127, 142}, {173, 142}};

Mask Area() { return Mask(0, 0, AvatarArt::kSize, AvatarArt::kSize); }

// Top and bottom are canvas heights, not relative to the shape, so a shape that moves needs new
// values.
Paint Shaded(Rgba colour, float top, float bottom) {
  return Paint::Linear({0, top}, {0, bottom}, {{0, colour.Lighter(0.18f)}, {1, colour.Darker(0.12f)}});
}

// The cap of hair over the top of the head, down to the temples.
Mask HairCap() {
  Mask cap = Area();
  // The first ellipse reaches from y 54 to 182 and the cut starts at y 100, so on the middle line
  // hair remains from 54 to 100, while at the sides it runs further down.
  cap.Ellipse({150, 118}, {67, 64}).Ellipse({150, 162}, {62, 62}, Op::Cut);
  return cap;
}

// Hair that falls behind the head.
void HairBehind(Canvas& canvas, const Look& look) {
  const Rgba hair = Rgba::Hex(look.hair);
  Mask back = Area();
  // Hair has to be wider than the head to be seen, as the head is painted over it later. Long hair
  // spans 82 to 218, which leaves 8 pixels showing on either side. Styles with no branch here
  // leave the mask empty, and the last fill then paints nothing.
  if (look.style == Hair::Long) back.RoundedRect({82, 84, 136, 176}, 56);
  if (look.style == Hair::Bob) back.RoundedRect({80, 88, 140, 106}, 46);
  if (look.style == Hair::Bun) back.Circle({150, 62}, 25);
  if (look.style == Hair::Afro) {
    // A round cloud of curls standing out from the head.
    back.Circle({150, 116}, 84);
    for (int i = 0; i < 14; ++i) {
      // Angles grow clockwise on screen because y points down. The curls run from 0.85 pi, low on
      // the left, over the top at 1.5 pi, to 2.15 pi, low on the right. Dividing by 13 puts the
      // fourteenth curl exactly at the end.
      const float a = kPi * (0.85f + 1.3f * static_cast<float>(i) / 13);
      back.Circle({150 + 84 * std::cos(a), 116 + 80 * std::sin(a)}, 22);
    }
  }
  if (look.style == Hair::Ponytail) {
    // A tail swinging out behind one side, held by a band.
    back.Polygon(EmblemArt::LeafOutline({196, 84}, {262, 130}, {226, 238}, 58));
    // The tail is filled here and not at the end, because the band has to lie on top of it.
    canvas.Fill(back, Shaded(hair.Darker(0.15f), 60, 260));
    Mask tie = Area();
    tie.Circle({204, 92}, 12);
    canvas.Fill(tie, Paint::Solid(Rgba::Hex(look.headwear)));
    return;
  }
  if (look.style == Hair::Scarf) {
    // The scarf round the head and over the shoulders.
    const Rgba cloth = Rgba::Hex(look.headwear);
    // The lower part runs to y 320, past the canvas edge, so its rounded bottom corners never
    // show. The shirt is painted over it afterwards.
    back.Ellipse({150, 134}, {82, 90}).RoundedRect({66, 150, 168, 170}, 60);
    canvas.Fill(back, Shaded(cloth.Darker(0.1f), 44, 300));
    return;
  }
  canvas.Fill(back, Shaded(hair.Darker(0.15f), 60, 260));
}

// Cases that need other colours or several fills paint for themselves and return. Those that break
// only shape the mask and share the hair-coloured fill at the end.
void HairFront(Canvas& canvas, const Look& look) {
  const Rgba hair = Rgba::Hex(look.hair);
  Mask front = Area();
  switch (look.style) {
    case Hair::Bald:
      // A shine on the scalp instead of hair.
      front.Ellipse({134, 86}, {20, 9});
      canvas.Fill(front, Paint::Solid(Rgba{1, 1, 1, 0.22f}));
      return;
    case Hair::Turban: {
      const Rgba cloth = Rgba::Hex(look.headwear);
      front.Ellipse({150, 96}, {72, 50}).RoundedRect({80, 96, 140, 22}, 10);
      canvas.Fill(front, Shaded(cloth, 46, 118));
      Mask folds = Area();
      // Angles between pi and 2 pi give the upper part of a circle, so the folds arch upwards,
      // with their tops at y 66 and y 82.
      folds.Arc({150, 150}, 84, kPi * 1.2f, kPi * 1.8f, 4).Arc({150, 170}, 88, kPi * 1.25f, kPi * 1.75f, 4);
      canvas.Fill(folds, Paint::Solid(cloth.Darker(0.25f)));
      Mask jewel = Area();
      jewel.Circle({150, 100}, 9);
      canvas.Fill(jewel, Paint::Solid(Rgba::Hex(0xd62f4b)));
      return;
    }
    case Hair::Scarf: {
      // The scarf's front framing the face and wrapping under the chin.
      const Rgba cloth = Rgba::Hex(look.headwear);
      front.Ellipse({150, 130}, {74, 82}).Ellipse({150, 214}, {72, 44});
      // The opening is cut after both ellipses are joined, so it clears the face from the chin
      // wrap as well. Cut any earlier, the chin ellipse would cover the lower face from y 170.
      front.Ellipse({150, 136}, {57, 63}, Op::Cut);
      canvas.Fill(front, Shaded(cloth, 48, 258));
      Mask folds = Area();
      folds.Arc({150, 136}, 66, kPi * 1.15f, kPi * 1.85f, 4).Arc({150, 196}, 60, kPi * 0.2f, kPi * 0.8f, 4);
      canvas.Fill(folds, Paint::Solid(cloth.Darker(0.22f)));
      return;
    }
    case Hair::Spiky: {
      front = HairCap();
      // The outline goes from the left temple through seven tips to the right temple. Tips stand
      // 20 pixels apart, at y 58 at both ends and 46 in the middle, where the sine is 1; the
      // notches between them are at y 86.
      std::vector<Point> spikes = {{84, 120}};
      for (int i = 0; i <= 6; ++i) {
        const float x = 90 + 20 * static_cast<float>(i);
        spikes.push_back({x, 58 - 12 * std::sin(static_cast<float>(i) / 6 * kPi)});
        spikes.push_back({x + 10, 86});
      }
      spikes.push_back({216, 120});
      front.Polygon(spikes);
      break;
    }
    case Hair::Curly:
      front = HairCap();
      for (int i = 0; i <= 8; ++i) {
        // Nine curls follow the upper half circle from 1.05 pi to 1.95 pi, stopping just short of
        // level on both sides.
        const float a = kPi * (1.05f + 0.9f * static_cast<float>(i) / 8);
        front.Circle({150 + 64 * std::cos(a), 122 + 62 * std::sin(a)}, 20);
      }
      break;
    case Hair::Afro:
      front = HairCap();
      for (int i = 0; i <= 6; ++i) front.Circle({96 + 18 * static_cast<float>(i), 82}, 16);
      break;
    case Hair::Bob:
      front = HairCap();
      // The box adds a straight fringe down to y 106, a little below the cap's own edge at y 100.
      front.RoundedRect({92, 68, 116, 38}, 18);
      break;
    case Hair::Swept:
      front = HairCap();
      front.Polygon(std::vector<Point>{{88, 112}, {112, 70}, {160, 58}, {206, 80}, {214, 108}, {170, 90}, {120, 100}});
      break;
    // Short, Long, Bun and Ponytail come here: from the front they are the same cap.
    default:
      front = HairCap();
      break;
  }
  canvas.Fill(front, Shaded(hair, 54, 150));
}

void Body(Canvas& canvas, const Look& look) {
  const Rgba skin = Rgba::Hex(look.skin);
  Mask neck = Area();
  neck.RoundedRect({126, 180, 48, 66}, 18);
  canvas.Fill(neck, Paint::Solid(skin.Darker(0.12f)));
  Mask shirt = Area();
  // The box ends at y 376, far below the canvas, so just the round shoulders at its top are seen.
  shirt.RoundedRect({44, 226, 212, 150}, 84);
  // The V is cut out of the shirt mask so that the neck painted before it shows through as a
  // collar.
  shirt.Polygon(std::vector<Point>{{128, 224}, {150, 256}, {172, 224}}, Op::Cut);
  canvas.Fill(shirt, Shaded(Rgba::Hex(look.shirt), 226, 300));
}

void Head(Canvas& canvas, const Look& look) {
  const Rgba skin = Rgba::Hex(look.skin);
  // The ears are centred on the head's side edges and filled first, so the head hides their inner
  // halves.
  Mask ears = Area();
  ears.Circle({90, 140}, 13).Circle({210, 140}, 13);
  canvas.Fill(ears, Paint::Solid(skin.Darker(0.06f)));
  Mask head = Area();
  head.Ellipse(kHead, kHeadRadii);
  // The light centre is up and to the left of the head's own centre, in line with the backdrop's.
  canvas.Fill(head, Paint::Radial({140, 118}, {90, 100}, {{0, skin.Lighter(0.08f)}, {1, skin.Darker(0.08f)}}));
}

void Face(Canvas& canvas, const Look& look) {
  const Rgba ink = Rgba::Hex(0x2a1e1a);
  Mask eyes = Area();
  for (const Point& eye : kEyes) eyes.Ellipse(eye, {7, 9});
  canvas.Fill(eyes, Paint::Solid(ink));
  Mask shine = Area();
  // The glint is shifted right and up by the same amount in both eyes, as from one light, and
  // stays inside the 7 by 9 eye.
  for (const Point& eye : kEyes) shine.Circle({eye.x + 2.5f, eye.y - 3.5f}, 2.6f);
  canvas.Fill(shine, Paint::Solid(Rgba::Hex(0xffffff)));
  Mask brows = Area();
  brows.Line({115, 122}, {136, 119}, 5).Line({164, 119}, {185, 122}, 5);
  canvas.Fill(brows, Paint::Solid(Rgba::Hex(look.hair).Darker(0.2f)));
  Mask cheeks = Area();
  cheeks.Circle({116, 164}, 10).Circle({184, 164}, 10);
  canvas.Fill(cheeks, Paint::Solid(Rgba::Hex(0xff7b7b, 0.3f)));
  Mask nose = Area();
  nose.Arc({150, 150}, 7, kPi * 0.25f, kPi * 0.75f, 3.5f);
  canvas.Fill(nose, Paint::Solid(Rgba::Hex(look.skin).Darker(0.25f)));
}

// Kept apart from Face because it must lie over a beard or moustache. Angles from 0.2 pi to 0.8 pi
// are the lower part of the circle, which makes a smile with its lowest point at y 178.
void Mouth(Canvas& canvas) {
  Mask smile = Area();
  smile.Arc({150, 158}, 20, kPi * 0.2f, kPi * 0.8f, 5);
  canvas.Fill(smile, Paint::Solid(Rgba::Hex(0x8a3030)));
}

// The flags are tested one by one, so a face can carry several details, and the order of the
// blocks is their stacking order.
void Extras(Canvas& canvas, const Look& look) {
  const Rgba hair = Rgba::Hex(look.hair);
  if (look.extras & kBeard) {
    Mask beard = Area();
    // Along the jaw: the lower face minus everything above a curve.
    beard.Ellipse({150, 146}, {62, 68}).Ellipse({150, 124}, {60, 46}, Op::Cut);
    // A lip of hair from y 157 to 175 is added first, then an opening around y 178 is cut through
    // it and the jaw, where the smile will go. Reversed, the lip would fill part of the opening
    // again.
    beard.Ellipse({150, 166}, {24, 9});
    beard.Ellipse({150, 178}, {16, 7}, Op::Cut);
    canvas.Fill(beard, Shaded(hair, 150, 214));
  }
  if (look.extras & kMoustache) {
    Mask moustache = Area();
    moustache.Ellipse({138, 164}, {14, 6}).Ellipse({162, 164}, {14, 6});
    canvas.Fill(moustache, Paint::Solid(hair));
  }
  // Runs for every face, whatever its flags.
  Mouth(canvas);
  if (look.extras & kGlasses) {
    Mask glasses = Area();
    for (const Point& eye : kEyes) glasses.Ring(eye, 16, 4.5f);
    // The bridge joins the rings' facing sides: 127 + 16 = 143 and 173 - 16 = 157.
    glasses.Line({143, 140}, {157, 140}, 4);
    canvas.Fill(glasses, Paint::Solid(Rgba::Hex(0x1e1e24)));
  }
  if (look.extras & kEarrings) {
    Mask rings = Area();
    rings.Circle({90, 158}, 5.5f).Circle({210, 158}, 5.5f);
    canvas.Fill(rings, Paint::Solid(Rgba::Hex(0xf2c14e)));
  }
  if (look.extras & kHeadband) {
    Mask band = Area();
    band.Arc({150, 170}, 82, kPi * 1.22f, kPi * 1.78f, 14);
    canvas.Fill(band, Shaded(Rgba::Hex(look.headwear), 88, 110));
  }
  if (look.extras & kFreckles) {
    Mask freckles = Area();
    // One side is listed; 300 - x mirrors a dot about the middle line, so 110 also gives 190.
    for (const Point& dot : {Point{110, 156}, Point{120, 162}, Point{112, 168}, Point{124, 170}})
      freckles.Circle(dot, 2.8f).Circle({300 - dot.x, dot.y}, 2.8f);
    canvas.Fill(freckles, Paint::Solid(Rgba::Hex(0xa0522d, 0.55f)));
  }
  if (look.extras & kBeanie) {
    // A knitted hat: a dome, a ribbed cuff and a bobble on top.
    const Rgba wool = Rgba::Hex(look.headwear);
    Mask dome = Area();
    // The cut removes the ellipse below y 108 and leaves a dome. The bobble is added later, and
    // the cuff, from y 90 to 120, hides the flat edge.
    dome.Ellipse({150, 108}, {70, 62}).RoundedRect({60, 108, 180, 80}, 0, Op::Cut);
    dome.Circle({150, 46}, 17);
    canvas.Fill(dome, Shaded(wool, 30, 110));
    Mask cuff = Area();
    cuff.RoundedRect({76, 90, 148, 30}, 14);
    canvas.Fill(cuff, Shaded(wool.Darker(0.12f), 90, 120));
    Mask ribs = Area();
    // Nine ribs run from x 92 to 208, inside the cuff's 76 to 224.
    for (int i = 0; i < 9; ++i) {
      const float x = 92 + 14.5f * static_cast<float>(i);
      ribs.Line({x, 95}, {x, 115}, 3);
    }
    canvas.Fill(ribs, Paint::Solid(wool.Darker(0.3f)));
  }
  if (look.extras & kCap) {
    const Rgba cap = Rgba::Hex(look.headwear);
    Mask crown = Area();
    crown.Ellipse({150, 104}, {68, 50}).RoundedRect({60, 104, 180, 60}, 0, Op::Cut);
    // The peak is added after the cut because its lower half hangs below y 104 and would otherwise
    // be cut away. It is set off to the right, reaching x 248.
    crown.Ellipse({186, 104}, {62, 12});
    canvas.Fill(crown, Shaded(cap, 54, 116));
    Mask button = Area();
    button.Circle({150, 56}, 6);
    canvas.Fill(button, Paint::Solid(cap.Darker(0.3f)));
  }
}

}  // namespace

// Sizes come from the width alone, so the canvas should be square. The radius stops one pixel
// short of the edge, which leaves room for a smooth rim.
void AvatarArt::Backdrop(Canvas& canvas, Rgba colour) {
  Mask disc(0, 0, canvas.Width(), canvas.Height());
  const float half = static_cast<float>(canvas.Width()) / 2;
  disc.Circle({half, half}, half - 1);
  canvas.Fill(disc, Paint::Radial({half * 0.8f, half * 0.6f}, {half * 1.5f, half * 1.5f},
                                  {{0, colour.Lighter(0.25f)}, {1, colour.Darker(0.2f)}}));
}

// Uses the same circle as Backdrop, so the two edges agree. It has to come last, since the
// shoulders spread beyond the circle near the bottom.
void AvatarArt::Round(Canvas& canvas) {
  Mask disc(0, 0, canvas.Width(), canvas.Height());
  const float half = static_cast<float>(canvas.Width()) / 2;
  disc.Circle({half, half}, half - 1);
  canvas.Clip(disc);
}

SurfacePtr AvatarArt::Person(int index) const {
  if (index < 0 || index >= kCount) return nullptr;
  const Look& look = kLooks[index];
  Canvas canvas(kSize, kSize, arena_);
  Backdrop(canvas, Rgba::Hex(look.backdrop));
  HairBehind(canvas, look);
  Body(canvas, look);
  Head(canvas, look);
  Face(canvas, look);
  HairFront(canvas, look);
  Extras(canvas, look);
  Round(canvas);
  return canvas.Release();
}

}  // namespace art
