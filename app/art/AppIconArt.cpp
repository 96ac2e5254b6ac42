#include "app/art/AppIconArt.h"

#include <cmath>

#include "app/art/CardArt.h"
#include "app/art/Palette.h"

namespace art {
namespace {

constexpr const char* kFan[] = {"card/S12", "card/S13", "card/S14"};
constexpr float kSpread = 0.32f;  // radians between neighbouring cards

const Rgba kFeltCentre = Rgba::Hex(0x2f9456);
const Rgba kFeltEdge = Rgba::Hex(0x0c3a22);

// Smooth felt: an icon is small, and grain would only make its file large.
Paint Felt(float size) {
  return Paint::Radial({size / 2, size * 0.42f}, {size * 0.7f, size * 0.7f},
                       {{0, kFeltCentre}, {0.55f, kFeltCentre.Mix(kFeltEdge, 0.5f)}, {1, kFeltEdge}});
}

}  // namespace

SurfacePtr AppIconArt::Draw(int size, bool maskable) const {
  if (size < 16 || size > kLargest) return nullptr;
  const float s = static_cast<float>(size);
  Canvas canvas(size, size);
  const Box all{0, 0, s, s};
  if (maskable) {
    canvas.Fill(Felt(s));
  } else {
    const float radius = s * 0.2f;
    canvas.FillRoundedRect(all, radius, Felt(s));
    canvas.FillOutline(all.Inset(s * 0.035f), radius - s * 0.035f, s * 0.022f,
                       Paint::Linear({0, 0}, {0, s}, {{0, palette::kGoldPale}, {1, palette::kGoldDeep}}));
  }
  // The fan fills the part of the square that is sure to show.
  const float room = maskable ? kSafeZone * 0.92f : 0.86f;
  const Point middle{s / 2, s * 0.5f};
  canvas.FillRoundedRect(Box::Around(middle, s * room, s * room), s * room / 2,
                         Paint::Radial(middle, {s * room / 2, s * room / 2},
                                       {{0, palette::kGoldPale.WithAlpha(0.55f)},
                                        {0.5f, palette::kGold.WithAlpha(0.2f)},
                                        {1, palette::kGold.WithAlpha(0)}}));
  // The cards turn about a pivot below them, the middle one a little above the icon's middle.
  const float cardHeight = s * room * 0.62f;
  const float scale = cardHeight / static_cast<float>(CardArt::kHeight);
  const float reach = cardHeight * 0.9f;
  const Point pivot{s / 2, s * 0.5f - cardHeight * 0.03f + reach};
  const float first = -kSpread;
  for (int i = 0; i < 3; ++i) {
    const SDL_Surface* card = cards_(kFan[i]);
    if (card == nullptr) continue;
    const float angle = first + kSpread * static_cast<float>(i);
    canvas.DrawTurned(*card, {pivot.x + reach * std::sin(angle), pivot.y - reach * std::cos(angle)}, scale, angle);
  }
  return canvas.Release();
}

}  // namespace art
