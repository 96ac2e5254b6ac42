/*
 * Paints a robot from one row of a table that combines a head, eyes, a mouth and an antenna with
 * three colours. The head's shape gives a box, and the antenna, ears, eyes and mouth take their
 * positions from that box, which lets the parts be mixed freely. Robot stacks the layers from the
 * shoulders up to the face, with the antenna and ears before the head so that it covers their
 * inner ends. The backdrop and the final trim to a circle come from the people's portraits.
 */
#include "app/art/BotArt.h"

#include <numbers>
#include <vector>

#include "app/art/AvatarArt.h"

namespace art {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// A new head shape needs a box in HeadBox, or it gets the default one, and a case in HeadShape, or
// its mask stays empty and no head is painted.
enum class Head { Rounded, Round, Wide, Tall, Dome };
enum class Eyes { Lamps, Visor, Cyclops, Squares, Happy };
enum class Mouth { Grille, Smile, Slot, Teeth };
enum class Antenna { Ball, Twin, None, Bolt, Dish };

// The glow colours the antenna's tip, the lit part of the eyes and the smile; the other mouths use
// fixed colours.
struct Build {
  std::uint32_t backdrop;
  std::uint32_t metal;
  std::uint32_t glow;
  Head head;
  Eyes eyes;
  Mouth mouth;
  Antenna antenna;
};

// The row's position is the robot's number, so new rows belong at the end if existing numbers are
// to keep their faces.
constexpr Build kBuilds[BotArt::kCount] = {
    {0x2f80ed, 0xd7dde6, 0x35e0ff, Head::Rounded, Eyes::Lamps, Mouth::Grille, Antenna::Ball},
    {0xeb5757, 0xf2c94c, 0xff3b3b, Head::Round, Eyes::Visor, Mouth::Smile, Antenna::Twin},
    {0x27ae60, 0x9aa5b1, 0x7dff6b, Head::Wide, Eyes::Cyclops, Mouth::Slot, Antenna::None},
    {0x9b51e0, 0xf2f2f2, 0xff5fd2, Head::Tall, Eyes::Squares, Mouth::Teeth, Antenna::Bolt},
    {0xf2994a, 0x56ccf2, 0xffe45c, Head::Dome, Eyes::Happy, Mouth::Smile, Antenna::Dish},
    {0x34495e, 0xe67e22, 0x5cf2ff, Head::Rounded, Eyes::Visor, Mouth::Teeth, Antenna::Bolt},
    {0x16a085, 0xecf0f1, 0xff9f43, Head::Round, Eyes::Lamps, Mouth::Slot, Antenna::Ball},
    {0xc0392b, 0x95a5a6, 0xfff35c, Head::Tall, Eyes::Cyclops, Mouth::Grille, Antenna::Twin},
    {0x8e44ad, 0xf1c40f, 0x4dff9e, Head::Wide, Eyes::Happy, Mouth::Teeth, Antenna::Dish},
    {0x2d3436, 0xb2bec3, 0xff4d6d, Head::Dome, Eyes::Squares, Mouth::Smile, Antenna::None},
};

Mask Area() { return Mask(0, 0, BotArt::kSize, BotArt::kSize); }

// Just the box's top and bottom matter, which is why the shoulders can pass one of zero width. The
// plain metal colour sits at 45% of the height, lighter above and darker below.
Paint Metal(Rgba metal, Box box) {
  return Paint::Linear({0, box.y}, {0, box.Bottom()},
                       {{0, metal.Lighter(0.35f)}, {0.45f, metal}, {1, metal.Darker(0.3f)}});
}

// The head's box for its shape.
Box HeadBox(Head head) {
  // Whatever the shape, the box must reach below y 200, where the neck begins, or a gap would
  // open. The shallowest, Wide, ends at 142 + 61 = 203. Rounded and Dome share the default.
  switch (head) {
    case Head::Round:
      return Box::Around({150, 140}, 150, 150);
    case Head::Wide:
      return Box::Around({150, 142}, 186, 122);
    case Head::Tall:
      return Box::Around({150, 140}, 124, 156);
    default:
      return Box::Around({150, 142}, 156, 136);
  }
}

Mask HeadShape(Head head, Box box) {
  Mask shape = Area();
  switch (head) {
    case Head::Round:
      // The radius comes from the width alone, which fits because this head's box is square.
      shape.Circle(box.Centre(), box.w / 2);
      break;
    case Head::Dome:
      // The ellipse fills the whole box and the rectangle its lower half. They are equally wide at
      // the middle, so the sides run on without a step and the bottom gets squarer corners.
      shape.Ellipse({box.Centre().x, box.y + box.h * 0.5f}, {box.w / 2, box.h / 2});
      shape.RoundedRect({box.x, box.Centre().y, box.w, box.h / 2}, 18);
      break;
    case Head::Wide:
      shape.RoundedRect(box, 52);
      break;
    case Head::Tall:
      shape.RoundedRect(box, 30);
      break;
    case Head::Rounded:
      shape.RoundedRect(box, 40);
      break;
  }
  return shape;
}

// Everything hangs from the top of the head's box. The stalks start 4 to 6 pixels below that line,
// so the head, painted afterwards, hides their roots. With Antenna::None both masks stay empty and
// the fills paint nothing.
void DrawAntenna(Canvas& canvas, const Build& build, Box head) {
  const Rgba metal = Rgba::Hex(build.metal);
  const Rgba glow = Rgba::Hex(build.glow);
  const float top = head.y;
  Mask stalk = Area();
  Mask tip = Area();
  switch (build.antenna) {
    case Antenna::Ball:
      stalk.Line({150, top + 4}, {150, top - 34}, 7);
      tip.Circle({150, top - 38}, 11);
      break;
    case Antenna::Twin:
      stalk.Line({124, top + 6}, {110, top - 30}, 6).Line({176, top + 6}, {190, top - 30}, 6);
      tip.Circle({109, top - 33}, 9).Circle({191, top - 33}, 9);
      break;
    case Antenna::Bolt:
      tip.Polygon(std::vector<Point>{
          {156, top - 46}, {136, top - 16}, {150, top - 16}, {142, top + 6}, {166, top - 26}, {152, top - 26}});
      break;
    case Antenna::Dish:
      stalk.Line({150, top + 4}, {150, top - 18}, 7);
      // Angles from 0.15 pi to 0.85 pi are the lower part of the circle, as y points down, so the
      // dish opens upwards.
      tip.Arc({150, top - 40}, 22, kPi * 0.15f, kPi * 0.85f, 7);
      tip.Circle({150, top - 28}, 5);
      break;
    case Antenna::None:
      break;
  }
  canvas.Fill(stalk, Paint::Solid(metal.Darker(0.25f)));
  // With no offset the shadow spreads evenly around the tip and reads as a glow. It goes under the
  // tip, so it is painted first.
  canvas.Shadow(tip, 10, {0, 0}, glow.WithAlpha(0.7f));
  canvas.Fill(tip, Paint::Solid(glow.Lighter(0.2f)));
}

void DrawEyes(Canvas& canvas, const Build& build, Box head) {
  const Rgba glow = Rgba::Hex(build.glow);
  const float y = head.y + head.h * 0.42f;
  // Eyes move apart with the head's width, up to 38 pixels from the middle. The Tall head gives
  // 124 * 0.24, about 30; the Wide one would give about 45 and is held at 38.
  const float dx = std::min(head.w * 0.24f, 38.0f);
  Mask lit = Area();
  Mask socket = Area();
  switch (build.eyes) {
    case Eyes::Lamps:
      socket.Circle({150 - dx, y}, 21).Circle({150 + dx, y}, 21);
      // Lights are smaller than their sockets, here 14 against 21, so a dark rim remains around
      // them.
      lit.Circle({150 - dx, y}, 14).Circle({150 + dx, y}, 14);
      break;
    case Eyes::Visor:
      socket.RoundedRect({head.x + 16, y - 20, head.w - 32, 40}, 20);
      lit.Ellipse({150 - dx, y}, {17, 10}).Ellipse({150 + dx, y}, {17, 10});
      break;
    case Eyes::Cyclops:
      socket.Circle({150, y}, 32);
      lit.Ring({150, y}, 20, 8).Circle({150, y}, 8);
      break;
    case Eyes::Squares:
      socket.RoundedRect(Box::Around({150 - dx, y}, 40, 40), 8).RoundedRect(Box::Around({150 + dx, y}, 40, 40), 8);
      lit.RoundedRect(Box::Around({150 - dx, y}, 24, 24), 5).RoundedRect(Box::Around({150 + dx, y}, 24, 24), 5);
      break;
    case Eyes::Happy:
      socket.RoundedRect({head.x + 20, y - 24, head.w - 40, 46}, 22);
      // Upper arcs look like eyes closed in a smile. Their centres are lowered by 8 to bring the
      // curves, which rise 14 above them, near the eye line.
      lit.Arc({150 - dx, y + 8}, 14, kPi * 1.1f, kPi * 1.9f, 7).Arc({150 + dx, y + 8}, 14, kPi * 1.1f, kPi * 1.9f, 7);
      break;
  }
  canvas.Fill(socket, Paint::Solid(Rgba::Hex(0x1b1f2a)));
  canvas.Shadow(lit, 12, {0, 0}, glow.WithAlpha(0.8f));
  canvas.Fill(lit, Paint::Solid(glow.Lighter(0.35f)));
}

// Each case fills its own mask and returns, since the colours differ from one mouth to the next.
void DrawMouth(Canvas& canvas, const Build& build, Box head) {
  const Rgba glow = Rgba::Hex(build.glow);
  const float y = head.y + head.h * 0.76f;
  const Rgba dark = Rgba::Hex(0x1b1f2a);
  Mask mouth = Area();
  switch (build.mouth) {
    case Mouth::Grille:
      mouth.RoundedRect(Box::Around({150, y}, 70, 22), 8);
      // Five slits, 12 pixels apart from x 126 to 174, are cut out of the plate, so the head's
      // metal shows through them.
      for (int i = -2; i <= 2; ++i)
        mouth.Line({150 + 12.0f * static_cast<float>(i), y - 6}, {150 + 12.0f * static_cast<float>(i), y + 6}, 3.5f,
                   Op::Cut);
      canvas.Fill(mouth, Paint::Solid(dark));
      return;
    case Mouth::Smile:
      // The circle's centre is 22 above the mouth line and its radius 28, so the smile's lowest
      // point is 6 below that line.
      mouth.Arc({150, y - 22}, 28, kPi * 0.2f, kPi * 0.8f, 7);
      canvas.Fill(mouth, Paint::Solid(glow.Lighter(0.3f)));
      return;
    case Mouth::Slot:
      mouth.RoundedRect(Box::Around({150, y}, 56, 10), 5);
      canvas.Fill(mouth, Paint::Solid(dark));
      return;
    case Mouth::Teeth:
      mouth.RoundedRect(Box::Around({150, y}, 64, 26), 6);
      canvas.Fill(mouth, Paint::Solid(Rgba::Hex(0xf7f7f7)));
      // This declaration needs no braces because it is in the last case. A case added after it
      // would jump past its initialisation, which C++ rejects.
      Mask gaps = Area();
      // The outline, the middle line and three uprights at x 134, 150 and 166 divide the 64 pixel
      // plate into two rows of four teeth, 16 wide.
      gaps.RoundedRectStroke(Box::Around({150, y}, 64, 26), 6, 3).Line({150 - 64 / 2, y}, {150 + 64 / 2, y}, 2.5f);
      for (int i = -1; i <= 1; ++i)
        gaps.Line({150 + 16.0f * static_cast<float>(i), y - 13}, {150 + 16.0f * static_cast<float>(i), y + 13}, 2.5f);
      canvas.Fill(gaps, Paint::Solid(dark));
      return;
  }
}

}  // namespace

SurfacePtr BotArt::Robot(int index) const {
  if (index < 0 || index >= kCount) return nullptr;
  const Build& build = kBuilds[index];
  const Rgba metal = Rgba::Hex(build.metal);
  Canvas canvas(kSize, kSize, arena_);
  AvatarArt::Backdrop(canvas, Rgba::Hex(build.backdrop));

  // Shoulders and neck below the head.
  Mask body = Area();
  body.RoundedRect({52, 238, 196, 120}, 60);
  // The gradient covers y 238 to 318, slightly more than the canvas shows, so its darkest end
  // falls outside the picture.
  canvas.Fill(body, Metal(metal.Darker(0.2f), {0, 238, 0, 80}));
  Mask neck = Area();
  neck.RoundedRect({128, 200, 44, 44}, 8);
  canvas.Fill(neck, Paint::Solid(metal.Darker(0.4f)));

  const Box head = HeadBox(build.head);
  DrawAntenna(canvas, build, head);
  Mask ears = Area();
  // Ears are centred 2 pixels outside the box and are 22 wide, so 9 pixels tuck under the head and
  // 13 stand out.
  ears.RoundedRect(Box::Around({head.x - 2, head.Centre().y}, 22, 48), 9)
      .RoundedRect(Box::Around({head.Right() + 2, head.Centre().y}, 22, 48), 9);
  canvas.Fill(ears, Paint::Solid(metal.Darker(0.35f)));
  const Mask shape = HeadShape(build.head, head);
  // Painted after the neck and ears so that the head's shadow falls on them, and before the head
  // itself.
  canvas.Shadow(shape, 10, {0, 6}, Rgba{0, 0, 0, 0.3f});
  canvas.Fill(shape, Metal(metal, head));
  // A highlight along the top of the head.
  Mask shine = Area();
  shine.Ellipse({head.Centre().x - head.w * 0.15f, head.y + head.h * 0.16f}, {head.w * 0.26f, head.h * 0.07f});
  canvas.Fill(shine, Paint::Solid(Rgba{1, 1, 1, 0.35f}));
  DrawEyes(canvas, build, head);
  DrawMouth(canvas, build, head);
  AvatarArt::Round(canvas);
  return canvas.Release();
}

}  // namespace art
