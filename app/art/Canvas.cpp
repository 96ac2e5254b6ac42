/*
 * Rasterises masks, rounded boxes, soft shadows and other pictures onto a 32-bit RGBA surface.
 * Mask and box fills are clipped, cut into horizontal runs and sent to BlendRun, which picks the
 * cheapest arithmetic the paint and opacity allow. Pictures skip the runs: they are sampled
 * backwards, from canvas pixel to source position, and blended one pixel at a time. Samples are
 * summed premultiplied and divided by their alpha before blending, because the surface stores
 * straight alpha. The drawing calls do nothing when surface_ is null, as after a failed allocation
 * or Release.
 */
#include "app/art/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace art {
namespace {

// Clamping comes first because converting an out-of-range float to a byte is undefined. The added
// half rounds to nearest: 0.5 becomes 127.5, then 128.
std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Premultiplied colour sums gathered while sampling a picture.
struct Sample {
  // The sums must start at zero. Since r, g and b are scaled by the same alpha and weight as a,
  // dividing them by a gives back the straight colour.
  float r = 0, g = 0, b = 0, a = 0;
};

// Adds one pixel of an RGBA32 surface, premultiplied, at a weight.
void AddPixel(const SDL_Surface& from, int px, int py, float weight, Sample& into) {
  const std::uint8_t* p = static_cast<const std::uint8_t*>(from.pixels) + py * from.pitch + px * 4;
  // The weight enters through a and so reaches the colours too. Red at alpha 128 and weight 0.25
  // adds about 0.125 to both r and a, while a clear pixel adds nothing, so its hidden colour
  // cannot bleed into the result.
  const float a = static_cast<float>(p[3]) / 255.0f * weight;
  into.r += static_cast<float>(p[0]) / 255.0f * a;
  into.g += static_cast<float>(p[1]) / 255.0f * a;
  into.b += static_cast<float>(p[2]) / 255.0f * a;
  into.a += a;
}

// Bilinear sample of an RGBA32 surface at a position in its pixels, premultiplied.
void AddBilinear(const SDL_Surface& from, float x, float y, float weight, Sample& into) {
  // Pixel centres lie at half positions, hence the shift. The clamp repeats the border pixels
  // outwards: x = 0.2 gives -0.3, then 0, so column 0 alone counts.
  const float fx = std::clamp(x - 0.5f, 0.0f, static_cast<float>(from.w - 1));
  const float fy = std::clamp(y - 0.5f, 0.0f, static_cast<float>(from.h - 1));
  const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
  // In the last column or row the second neighbour would lie outside the picture; its weight is
  // zero there, but it is still read, so the index has to stay in range.
  const int x1 = std::min(x0 + 1, from.w - 1), y1 = std::min(y0 + 1, from.h - 1);
  const float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
  AddPixel(from, x0, y0, (1 - tx) * (1 - ty) * weight, into);
  AddPixel(from, x1, y0, tx * (1 - ty) * weight, into);
  AddPixel(from, x0, y1, (1 - tx) * ty * weight, into);
  AddPixel(from, x1, y1, tx * ty * weight, into);
}

// The same, with nothing beyond the picture's edges, so that a turned
// picture's border stays as soft as it was drawn.
void AddBilinearClear(const SDL_Surface& from, float x, float y, float weight, Sample& into) {
  // Without a clamp these can be negative, so floor is needed where truncation would round towards
  // zero. At x = 0.2, fx is -0.3, x0 is -1 and tx is 0.7: the 30% belonging to column -1 is
  // dropped and an opaque border comes out at 70% alpha.
  const float fx = x - 0.5f, fy = y - 0.5f;
  const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
  const float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
  const auto tap = [&](int px, int py, float w) {
    if (px >= 0 && py >= 0 && px < from.w && py < from.h) AddPixel(from, px, py, w * weight, into);
  };
  tap(x0, y0, (1 - tx) * (1 - ty));
  tap(x0 + 1, y0, tx * (1 - ty));
  tap(x0, y0 + 1, (1 - tx) * ty);
  tap(x0 + 1, y0 + 1, tx * ty);
}

// Blends a straight-alpha colour with coverage alpha over a pixel; opaque
// pixels (the common case) take the cheaper path.
[[gnu::always_inline]] inline void BlendPixel(std::uint8_t* pixel, float r, float g, float b, float alpha) {
  // Past this test alpha is above zero, which keeps the divisor in the general case below above
  // zero as well.
  if (alpha <= 0) return;
  if (alpha >= 1) {
    pixel[0] = Byte(r), pixel[1] = Byte(g), pixel[2] = Byte(b), pixel[3] = 255;
    return;
  }
  if (pixel[3] == 0) {
    // Over nothing the colour is laid down as it is.
    pixel[0] = Byte(r), pixel[1] = Byte(g), pixel[2] = Byte(b), pixel[3] = Byte(alpha);
    return;
  }
  if (pixel[3] == 255) {
    // An opaque pixel stays opaque, so its alpha byte is left alone. Dividing by 255 here also
    // brings the old bytes to 0..1: black at 0.25 over white gives 0.75, stored as 191.
    const float keep = (1 - alpha) / 255.0f;
    pixel[0] = Byte(r * alpha + static_cast<float>(pixel[0]) * keep);
    pixel[1] = Byte(g * alpha + static_cast<float>(pixel[1]) * keep);
    pixel[2] = Byte(b * alpha + static_cast<float>(pixel[2]) * keep);
    return;
  }
  // What shows of the old pixel is its own alpha times what the new colour lets through. Alpha 0.5
  // over a pixel at 128 gives below = 0.251 and out = 0.751; the colours are divided by out to
  // make them straight again.
  const float below = static_cast<float>(pixel[3]) / 255.0f * (1 - alpha);
  const float out = alpha + below;
  const float scale = 1 / out;
  pixel[0] = Byte((r * alpha + static_cast<float>(pixel[0]) / 255.0f * below) * scale);
  pixel[1] = Byte((g * alpha + static_cast<float>(pixel[1]) / 255.0f * below) * scale);
  pixel[2] = Byte((b * alpha + static_cast<float>(pixel[2]) / 255.0f * below) * scale);
  pixel[3] = Byte(out);
}

// Lays a colour of whole bytes at an alpha of 1..255 over a pixel: integer
// mixing over an opaque pixel (the common case), BlendPixel otherwise.
[[gnu::always_inline]] inline void MixBytes(std::uint8_t* pixel, const std::uint8_t* rgb, int a) {
  if (pixel[3] == 255) {
    // The two weights add up to 255, so the result stays within a byte, and 127 rounds the
    // division to nearest. White over black at a = 128 gives 32767 / 255 = 128.
    for (int k = 0; k < 3; ++k) pixel[k] = static_cast<std::uint8_t>((rgb[k] * a + pixel[k] * (255 - a) + 127) / 255);
    return;
  }
  BlendPixel(pixel, static_cast<float>(rgb[0]) / 255.0f, static_cast<float>(rgb[1]) / 255.0f,
             static_cast<float>(rgb[2]) / 255.0f, static_cast<float>(a) / 255.0f);
}

}  // namespace

// A size below 1 is raised to 1. The surface is built from width_ and height_, which works because
// they are declared before surface_ and so are initialised first.
Canvas::Canvas(int width, int height)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      surface_(SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_RGBA32)) {}

Canvas::Canvas(int width, int height, PixelArena& arena)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), surface_(arena.Surface(width_, height_)) {}

Canvas Canvas::Copy(const SDL_Surface& surface, PixelArena* arena) {
  Canvas canvas = arena != nullptr ? Canvas(surface.w, surface.h, *arena) : Canvas(surface.w, surface.h);
  // If there is no memory for the pixels, the caller receives a canvas without a surface.
  if (!canvas.surface_) return canvas;
  SurfacePtr converted;
  const SDL_Surface* from = &surface;
  if (surface.format->format != SDL_PIXELFORMAT_RGBA32) {
    // The cast is there because SDL takes a non-const pointer. converted owns the new surface and
    // has to outlive the row copy below, which reads through from.
    converted.reset(SDL_ConvertSurfaceFormat(const_cast<SDL_Surface*>(&surface), SDL_PIXELFORMAT_RGBA32, 0));
    if (!converted) return canvas;
    from = converted.get();
  }
  // Rows are copied one by one because the two surfaces may have different pitches, either of them
  // wider than the pixels need.
  for (int y = 0; y < surface.h; ++y)
    std::copy_n(static_cast<const std::uint8_t*>(from->pixels) + y * from->pitch, surface.w * 4, canvas.Pixel(0, y));
  return canvas;
}

// The size is kept but the pixels are gone, so Surface() must not be called after this: it
// dereferences the pointer.
SurfacePtr Canvas::Release() { return std::move(surface_); }

// Nothing is checked here. The caller makes sure that there is a surface and that x and y lie on
// the canvas. The pitch is in bytes and may include padding.
std::uint8_t* Canvas::Pixel(int x, int y) {
  return static_cast<std::uint8_t*>(surface_->pixels) + y * surface_->pitch + x * 4;
}

void Canvas::BlendRun(int row, int from, int to, const std::uint8_t* coverage, const Paint& paint, float opacity) {
  // Callers clip the run to the canvas beforehand. Empty runs are normal, for instance the right
  // edge of a box too thin to have a core.
  const int count = to - from;
  if (count <= 0) return;
  std::uint8_t* pixel = Pixel(from, row);
  // Paints are evaluated at pixel centres, the same positions at which FillRounded measures
  // coverage.
  const float x = static_cast<float>(from) + 0.5f, y = static_cast<float>(row) + 0.5f;
  // The cases run from cheap to costly: opaque paint, one translucent colour, translucent gradient
  // at full opacity, and last a gradient that is also dimmed.
  if (paint.IsOpaque() && opacity >= 1) {
    // Whole coverage copies the paint's pixels; partial coverage over
    // opaque pixels mixes in integers; only edges over clear ones need floats.
    packed_.resize(static_cast<std::size_t>(count));
    paint.PackedRow(x, y, count, packed_.data());
    if (coverage == nullptr) {
      // The packed pixels are laid out as the surface's own bytes, so an uncovered-free run is a
      // plain copy.
      std::memcpy(pixel, packed_.data(), packed_.size() * 4);
      return;
    }
    for (int i = 0; i < count; ++i, pixel += 4) {
      const int c = coverage[i];
      if (c == 0) continue;
      if (c == 255) {
        std::memcpy(pixel, &packed_[static_cast<std::size_t>(i)], 4);
        continue;
      }
      std::uint8_t source[4];
      std::memcpy(source, &packed_[static_cast<std::size_t>(i)], 4);
      MixBytes(pixel, source, c);
    }
    return;
  }
  if (paint.IsSolid()) {
    // One translucent colour: integer mixing over opaque pixels.
    const Rgba colour = paint.At(x, y);
    // Colour alpha and opacity are folded into one byte for the whole run, then scaled by coverage
    // per pixel. Alpha 0.5 gives 128, and at coverage 128 that becomes (16384 + 127) / 255 = 64.
    const int alpha = static_cast<int>(std::clamp(colour.a * opacity, 0.0f, 1.0f) * 255.0f + 0.5f);
    const std::uint8_t source[3] = {Byte(colour.r), Byte(colour.g), Byte(colour.b)};
    for (int i = 0; i < count; ++i, pixel += 4) {
      const int a = (alpha * (coverage == nullptr ? 255 : coverage[i]) + 127) / 255;
      // MixBytes expects an alpha of at least 1, so pixels that round to zero are skipped.
      if (a != 0) MixBytes(pixel, source, a);
    }
    return;
  }
  if (opacity >= 1) {
    // A see-through gradient (a glow, a sheen): integer mixing over opaque
    // pixels as for one colour, each pixel with its own.
    packed_.resize(static_cast<std::size_t>(count));
    paint.PackedRow(x, y, count, packed_.data());
    for (int i = 0; i < count; ++i, pixel += 4) {
      std::uint8_t source[4];
      std::memcpy(source, &packed_[static_cast<std::size_t>(i)], 4);
      // The paint's own alpha sits in the fourth byte and is scaled by the coverage before mixing.
      const int a = (source[3] * (coverage == nullptr ? 255 : coverage[i]) + 127) / 255;
      if (a != 0) MixBytes(pixel, source, a);
    }
    return;
  }
  // Left over is a paint of varying colour at an opacity below 1. Floats let alpha, coverage and
  // opacity be multiplied without rounding to bytes in between.
  colours_.resize(static_cast<std::size_t>(count));
  paint.Row(x, y, count, colours_.data());
  for (int i = 0; i < count; ++i, pixel += 4) {
    const float c = coverage == nullptr ? 1.0f : static_cast<float>(coverage[i]) * (1.0f / 255.0f);
    if (c <= 0) continue;
    const Rgba& colour = colours_[static_cast<std::size_t>(i)];
    BlendPixel(pixel, colour.r, colour.g, colour.b, colour.a * c * opacity);
  }
}

void Canvas::Fill(const Paint& paint, float opacity) {
  if (!surface_) return;
  for (int y = 0; y < height_; ++y) BlendRun(y, 0, width_, nullptr, paint, opacity);
}

void Canvas::Fill(const Mask& mask, const Paint& paint, float opacity) { FillMoved(mask, paint, opacity, 0, 0); }

void Canvas::FillMoved(const Mask& mask, const Paint& paint, float opacity, int dx, int dy) {
  if (!surface_) return;
  const int x = mask.X() + dx, y = mask.Y() + dy;
  // The moved mask's rectangle is cut to the canvas here; x and y stay unclipped because they are
  // still needed to convert back to mask coordinates.
  const int x0 = std::max(0, x), x1 = std::min(width_, x + mask.Width());
  const int y0 = std::max(0, y), y1 = std::min(height_, y + mask.Height());
  for (int row = y0; row < y1; ++row) {
    // Span and Row take the mask's own row number, and the span is in mask columns with last
    // exclusive, so x is added to reach canvas columns.
    const auto [first, last] = mask.Span(row - y);
    const int from = std::max(x0, first + x), to = std::min(x1, last + x);
    // coverage[0] must belong to the pixel at from. With the mask at x = -5 and from = 0, the row
    // pointer skips five entries.
    if (from < to) BlendRun(row, from, to, mask.Row(row - y) + (from - x), paint, opacity);
  }
}

template <class Coverage>
void Canvas::FillRounded(Box box, float radius, float margin, bool fillCore, Coverage coverage, const Paint& paint,
                         float opacity) {
  if (!surface_) return;
  const Point half{box.w / 2, box.h / 2};
  // The same clamp as in Box::RoundedDistance, so the row spans found here and the distances used
  // by the coverage functions describe one shape.
  const float r = std::clamp(radius, 0.0f, std::min(half.x, half.y));
  const Point centre = box.Centre();
  // Coverage varies only in the band between these two boxes. A 100 by 40 box with margin 1 has
  // half sizes of 51 by 21 grown and 49 by 19 shrunk.
  const Point grown{half.x + margin, half.y + margin};
  const Point shrunk{half.x - margin, half.y - margin};
  // A box too small to hold the shrunk one has no core, and its pixels all go through the coverage
  // function.
  const bool hollow = shrunk.x > 0 && shrunk.y > 0;
  const int y0 = std::max(0, static_cast<int>(std::floor(centre.y - grown.y)));
  const int y1 = std::min(height_, static_cast<int>(std::ceil(centre.y + grown.y)) + 1);
  // Gives the first pixel whose centre is at or right of x, kept on the canvas: 10.3 gives 10,
  // whose centre is 10.5, while 10.6 gives 11.
  const auto index = [&](float x) { return std::clamp(static_cast<int>(std::ceil(x - 0.5f)), 0, width_); };
  for (int y = y0; y < y1; ++y) {
    const float py = static_cast<float>(y) + 0.5f;
    const float dy = std::abs(py - centre.y);
    const float outer = Box::RoundedRowHalfWidth(dy, grown, r + margin);
    if (outer < 0) continue;
    const float inner = hollow ? Box::RoundedRowHalfWidth(dy, shrunk, std::max(r - margin, 0.0f)) : -1;
    // Pixels [l0, l1) and [r0, r1) by their coverage; [l1, r0) inside.
    const int l0 = index(centre.x - outer), r1 = index(centre.x + outer);
    // Where the row misses the shrunk box, l1 and r0 both become r1, so the first edge run takes
    // the whole row and the other two are empty.
    const int l1 = inner > 0 ? index(centre.x - inner) : r1;
    const int r0 = inner > 0 ? std::max(index(centre.x + inner), l1) : r1;
    const auto edge = [&](int from, int to) {
      // BlendRun reads this buffer while filling packed_ or colours_, so the scratch rows cannot
      // be merged into one.
      coverage_.resize(static_cast<std::size_t>(std::max(to - from, 0)));
      for (int x = from; x < to; ++x)
        coverage_[static_cast<std::size_t>(x - from)] = Mask::Quantise(coverage(static_cast<float>(x) + 0.5f, py));
      BlendRun(y, from, to, coverage_.data(), paint, opacity);
    };
    edge(l0, l1);
    // An outline has no coverage in the core, and a box shadow leaves it out because the body
    // drawn over it hides it.
    if (fillCore) BlendRun(y, l1, r0, nullptr, paint, opacity);
    edge(r0, r1);
  }
}

void Canvas::FillRoundedRect(Box box, float radius, const Paint& paint, float opacity) {
  FillRounded(
      box, radius, 1, true,
      [&](float x, float y) {
        // The edge is a ramp one pixel wide: distance -0.5 gives 1, 0 gives 0.5 and 0.5 gives 0.
        // The margin of 1 passed above contains it.
        return std::clamp(0.5f - box.RoundedDistance({x, y}, radius), 0.0f, 1.0f);
      },
      paint, opacity);
}

void Canvas::FillOutline(Box box, float radius, float width, const Paint& paint, float opacity) {
  FillRounded(
      box, radius, width / 2 + 1, false,
      [&](float x, float y) {
        // The absolute distance makes the line straddle the edge. At width 4 it is full up to 1.5
        // from the edge, half at 2 and gone at 2.5, inside the margin of 3.
        return std::clamp(0.5f + width / 2 - std::abs(box.RoundedDistance({x, y}, radius)), 0.0f, 1.0f);
      },
      paint, opacity);
}

void Canvas::BoxShadow(Box box, float radius, float softness, Point offset, Rgba colour) {
  const Box shadow{box.x + offset.x, box.y + offset.y, box.w, box.h};
  // The floor of 0.5 keeps a ramp of at least one pixel for a hard shadow and keeps the division
  // by 2 * m away from zero.
  const float m = std::max(softness / 2, 0.5f);
  // Smoothstep from full at m inside the edge to nothing at m outside.
  FillRounded(
      shadow, radius, m + 1, false,
      [&](float x, float y) {
        // With softness 20, m is 10 and the unpainted core starts 11 pixels inside the shadow's
        // edge. An offset of 8 leaves that core 3 pixels within the body; an offset of 12 would
        // uncover a 1 pixel gap, hence the limit on the offset.
        const float t = std::clamp((m - shadow.RoundedDistance({x, y}, radius)) / (2 * m), 0.0f, 1.0f);
        return t * t * (3 - 2 * t);
      },
      Paint::Solid(colour), 1);
}

Mask Canvas::Centred(const Mask& mask, Point centre) {
  // The ink is centred, not the mask's rectangle, so blank margins around a glyph do not push it
  // aside.
  const Point middle = mask.InkBounds().Centre();
  Mask moved = mask;
  // Moves are by whole pixels, which keeps the mask's soft edges as they were rasterised. The
  // caller's mask is untouched; only the copy moves.
  moved.MoveTo(mask.X() + static_cast<int>(std::lround(centre.x - middle.x)),
               mask.Y() + static_cast<int>(std::lround(centre.y - middle.y)));
  return moved;
}

void Canvas::FillCentred(const Mask& mask, Point centre, const Paint& paint, float opacity) {
  // The same shift as in Centred, but handed to FillMoved so that no copy of the mask is made.
  const Point middle = mask.InkBounds().Centre();
  FillMoved(mask, paint, opacity, static_cast<int>(std::lround(centre.x - middle.x)),
            static_cast<int>(std::lround(centre.y - middle.y)));
}

void Canvas::Shadow(const Mask& mask, float blur, Point offset, Rgba colour) {
  // The offset is rounded to whole pixels, and the strength of the shadow comes from the alpha of
  // colour.
  FillMoved(mask.Blurred(blur), Paint::Solid(colour), 1, static_cast<int>(std::lround(offset.x)),
            static_cast<int>(std::lround(offset.y)));
}

void Canvas::Draw(const SDL_Surface& picture, Box to, float opacity) {
  // Empty boxes are turned away here because the scale factors below divide by the box size.
  if (!surface_ || to.w <= 0 || to.h <= 0) return;
  // Other pixel formats are converted to this canvas' first.
  SurfacePtr converted;
  const SDL_Surface* rgba = &picture;
  if (picture.format->format != SDL_PIXELFORMAT_RGBA32) {
    converted.reset(SDL_ConvertSurfaceFormat(const_cast<SDL_Surface*>(&picture), SDL_PIXELFORMAT_RGBA32, 0));
    if (!converted) return;
    rgba = converted.get();
  }
  // At its own size and on whole pixels the picture needs no sampling, so it is laid down pixel
  // for pixel.
  if (to.w == static_cast<float>(picture.w) && to.h == static_cast<float>(picture.h) && to.x == std::floor(to.x) &&
      to.y == std::floor(to.y)) {
    DrawUnscaled(*rgba, static_cast<int>(to.x), static_cast<int>(to.y), opacity);
    return;
  }
  const SDL_Surface& from = *rgba;
  // Source pixels per canvas pixel: a 300 pixel picture in a 150 pixel box gives 2.
  const float sx = static_cast<float>(from.w) / to.w;
  const float sy = static_cast<float>(from.h) / to.h;
  // Enough bilinear taps per pixel to average everything a shrink covers.
  const int taps = std::clamp(static_cast<int>(std::ceil(std::max(sx, sy))), 1, 8);
  // The weights of a pixel's taps add up to 1. A ratio of 2 takes 2 by 2 taps at 0.25; the cap of
  // 8 limits the work to 64 taps per pixel.
  const float weight = 1.0f / static_cast<float>(taps * taps);
  const int x0 = std::max(0, static_cast<int>(std::floor(to.x)));
  const int y0 = std::max(0, static_cast<int>(std::floor(to.y)));
  const int x1 = std::min(width_, static_cast<int>(std::ceil(to.Right())));
  const int y1 = std::min(height_, static_cast<int>(std::ceil(to.Bottom())));
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      Sample s;
      for (int j = 0; j < taps; ++j) {
        for (int i = 0; i < taps; ++i) {
          const float u =
              (static_cast<float>(x) + (static_cast<float>(i) + 0.5f) / static_cast<float>(taps) - to.x) * sx;
          const float v =
              (static_cast<float>(y) + (static_cast<float>(j) + 0.5f) / static_cast<float>(taps) - to.y) * sy;
          // Taps off the picture are dropped without raising the weight of the rest, which softens
          // fractional edges. With two taps across and a box starting at 10.5, pixel 10 loses the
          // tap at 10.25, keeps the one at 10.75 and gets half alpha.
          if (u < 0 || v < 0 || u > static_cast<float>(from.w) || v > static_cast<float>(from.h)) continue;
          AddBilinear(from, u, v, weight, s);
        }
      }
      // Also prevents the division by zero that a wholly clear sample would cause on the next
      // line.
      if (s.a <= 0) continue;
      BlendPixel(Pixel(x, y), s.r / s.a, s.g / s.a, s.b / s.a, s.a * opacity);
    }
  }
}

void Canvas::DrawTurned(const SDL_Surface& picture, Point centre, float scale, float angle, float opacity) {
  if (!surface_ || scale <= 0) return;
  SurfacePtr converted;
  const SDL_Surface* rgba = &picture;
  if (picture.format->format != SDL_PIXELFORMAT_RGBA32) {
    converted.reset(SDL_ConvertSurfaceFormat(const_cast<SDL_Surface*>(&picture), SDL_PIXELFORMAT_RGBA32, 0));
    if (!converted) return;
    rgba = converted.get();
  }
  // One bilinear sample per pixel serves down to about 0.7; below that the
  // picture is halved first, so that no detail falls between the samples.
  if (scale < 0.7f) {
    // The scale passed on is rebased on the halved picture's real width, so odd sizes keep their
    // drawn width: 301 pixels at 0.5 become 150 at about 1.003.
    const SurfacePtr half = HalfSize(*rgba);
    if (half)
      DrawTurned(*half, centre, scale * static_cast<float>(rgba->w) / static_cast<float>(half->w), angle, opacity);
    return;
  }
  const SDL_Surface& from = *rgba;
  const float c = std::cos(angle), s = std::sin(angle);
  const float halfW = static_cast<float>(from.w) * scale / 2, halfH = static_cast<float>(from.h) * scale / 2;
  // Half the size of the upright box around the turned picture. A 100 by 60 picture at scale 1
  // turned a quarter has extents of 30 across and 50 down.
  const float extentX = std::abs(c) * halfW + std::abs(s) * halfH;
  const float extentY = std::abs(s) * halfW + std::abs(c) * halfH;
  const int x0 = std::max(0, static_cast<int>(std::floor(centre.x - extentX)) - 1);
  const int y0 = std::max(0, static_cast<int>(std::floor(centre.y - extentY)) - 1);
  const int x1 = std::min(width_, static_cast<int>(std::ceil(centre.x + extentX)) + 1);
  const int y1 = std::min(height_, static_cast<int>(std::ceil(centre.y + extentY)) + 1);
  const float w = static_cast<float>(from.w), h = static_cast<float>(from.h);
  const auto* bytes = static_cast<const std::uint8_t*>(from.pixels);
  for (int y = y0; y < y1; ++y) {
    // Back from the canvas into the picture (unturn, then unscale), a
    // step along the row at a time.
    const float dx = static_cast<float>(x0) + 0.5f - centre.x, dy = static_cast<float>(y) + 0.5f - centre.y;
    // Dividing by the scale and turning by the opposite angle gives the picture position of the
    // row's first pixel. One canvas pixel to the right then moves it by (du, dv), a step of length
    // 1 / scale.
    const float u0 = w / 2 + (c * dx + s * dy) / scale, v0 = h / 2 + (-s * dx + c * dy) / scale;
    const float du = c / scale, dv = -s / scale;
    // The steps along the row that land inside the picture (a pixel of
    // margin either side), so that the rest of the row costs nothing.
    float first = 0, last = static_cast<float>(x1 - x0);
    // Narrows [first, last] to the steps where start + step * i lies between -1 and limit + 1.
    // Start -11, step 1 and limit 100 leave steps 10 to 112. The min and max allow for a negative
    // step, which swaps the two ends.
    const auto keep = [&](float start, float step, float limit) {
      if (std::abs(step) < 1e-6f) {
        // The coordinate hardly changes along this row, so it is in or out as a whole. As first
        // never drops below 0, a last of -1 marks the row as empty.
        if (start < -1 || start > limit + 1) last = -1;
        return;
      }
      const float a = (-1 - start) / step, b = (limit + 1 - start) / step;
      first = std::max(first, std::min(a, b));
      last = std::min(last, std::max(a, b));
    };
    keep(u0, du, w);
    keep(v0, dv, h);
    if (last < first) continue;
    const int start = x0 + static_cast<int>(std::floor(first));
    const int end = std::min(x1, x0 + static_cast<int>(std::ceil(last)) + 1);
    // Positions are worked out afresh for each row, so the rounding error of the repeated
    // additions stays within one row.
    float u = u0 + du * static_cast<float>(start - x0), v = v0 + dv * static_cast<float>(start - x0);
    std::uint8_t* out = Pixel(start, y);
    for (int x = start; x < end; ++x, u += du, v += dv, out += 4) {
      // Further out than half a pixel the four neighbours all miss the picture. The test also
      // guarantees the lower bound of -1 that the truncation below relies on.
      if (u < -0.5f || v < -0.5f || u > w + 0.5f || v > h + 0.5f) continue;
      // fx and fy are at least -1 here, so truncating after a shift floors.
      const float fx = u - 0.5f, fy = v - 0.5f;
      const int ix = static_cast<int>(fx + 1) - 1, iy = static_cast<int>(fy + 1) - 1;
      // The integer path below reads four neighbours unchecked, so a pixel with any of them
      // outside must be handled here.
      if (ix < 0 || iy < 0 || ix + 1 >= from.w || iy + 1 >= from.h) {
        // At the border, with nothing beyond it.
        Sample sample;
        AddBilinearClear(from, u, v, 1, sample);
        if (sample.a > 0)
          BlendPixel(out, sample.r / sample.a, sample.g / sample.a, sample.b / sample.a, sample.a * opacity);
        continue;
      }
      // Inside: the four neighbours mixed in integers, premultiplied.
      const std::uint32_t tx = static_cast<std::uint32_t>((fx - static_cast<float>(ix)) * 256);
      // Fractions are held in 256ths, so the four weights add up to 65536. A quarter pixel across
      // and none down gives tx = 64 and weights 49152, 16384, 0 and 0.
      const std::uint32_t ty = static_cast<std::uint32_t>((fy - static_cast<float>(iy)) * 256);
      const std::uint8_t* p00 = bytes + iy * from.pitch + ix * 4;
      const std::uint8_t* p01 = p00 + from.pitch;
      const std::uint32_t weights[4] = {(256 - tx) * (256 - ty), tx * (256 - ty), (256 - tx) * ty, tx * ty};
      const std::uint8_t* taps[4] = {p00, p00 + 4, p01, p01 + 4};
      // The bitwise AND is 255 only when each of the four alphas is 255, so one comparison serves
      // for all.
      if ((taps[0][3] & taps[1][3] & taps[2][3] & taps[3][3]) == 255) {
        // All four opaque, as inside most pictures: no alpha to weigh.
        std::uint8_t mixed[3];
        // Adding 32768, half of 65536, rounds the shift to nearest.
        for (int k = 0; k < 3; ++k)
          mixed[k] = static_cast<std::uint8_t>((taps[0][k] * weights[0] + taps[1][k] * weights[1] +
                                                taps[2][k] * weights[2] + taps[3][k] * weights[3] + 32768) >>
                                               16);
        if (opacity >= 1) {
          out[0] = mixed[0], out[1] = mixed[1], out[2] = mixed[2], out[3] = 255;
        } else {
          BlendPixel(out, static_cast<float>(mixed[0]) / 255.0f, static_cast<float>(mixed[1]) / 255.0f,
                     static_cast<float>(mixed[2]) / 255.0f, opacity);
        }
        continue;
      }
      // A colour sum can reach 255 * 255 * 65536, about 4.26 billion, which is beyond a signed
      // 32-bit integer.
      std::uint64_t sum[4] = {0, 0, 0, 0};
      for (int k = 0; k < 4; ++k) {
        const std::uint64_t aw = static_cast<std::uint64_t>(taps[k][3]) * weights[k];
        sum[0] += taps[k][0] * aw, sum[1] += taps[k][1] * aw, sum[2] += taps[k][2] * aw, sum[3] += aw;
      }
      if (sum[3] == 0) continue;
      const float alpha = static_cast<float>(sum[3]) / (255.0f * 65536.0f);
      // Dividing by the alpha sum undoes the premultiplication, and the 255 brings the colour to
      // 0..1. The zero test above keeps this finite.
      const float unit = 1.0f / (255.0f * static_cast<float>(sum[3]));
      BlendPixel(out, static_cast<float>(sum[0]) * unit, static_cast<float>(sum[1]) * unit,
                 static_cast<float>(sum[2]) * unit, std::min(alpha, 1.0f) * opacity);
    }
  }
}

SurfacePtr Canvas::HalfSize(const SDL_Surface& picture) {
  // A side of one pixel stays at one. An odd last row or column is left out: a width of 301 gives
  // 150, read from columns 0 to 299.
  const int w = std::max(1, picture.w / 2), h = std::max(1, picture.h / 2);
  SurfacePtr half(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
  if (!half) return half;
  const auto* in = static_cast<const std::uint8_t*>(picture.pixels);
  for (int y = 0; y < h; ++y) {
    std::uint8_t* out = static_cast<std::uint8_t*>(half->pixels) + y * half->pitch;
    for (int x = 0; x < w; ++x, out += 4) {
      // The mean of a 2x2 block, its colours weighted by their alpha.
      std::uint32_t sum[4] = {0, 0, 0, 0};
      for (int j = 0; j < 2; ++j) {
        // The clamp matters for a picture one pixel high, whose single row is then read twice; the
        // column below is treated alike.
        const std::uint8_t* p = in + std::min(2 * y + j, picture.h - 1) * picture.pitch;
        for (int i = 0; i < 2; ++i) {
          const std::uint8_t* q = p + std::min(2 * x + i, picture.w - 1) * 4;
          sum[0] += q[0] * q[3], sum[1] += q[1] * q[3], sum[2] += q[2] * q[3], sum[3] += q[3];
        }
      }
      out[3] = static_cast<std::uint8_t>((sum[3] + 2) / 4);
      // One opaque red pixel among three clear ones gives alpha 64 but stays fully red, since
      // clear pixels carry no weight. A wholly clear block is stored as black to avoid dividing by
      // zero.
      for (int k = 0; k < 3; ++k) out[k] = static_cast<std::uint8_t>(sum[3] == 0 ? 0 : (sum[k] + sum[3] / 2) / sum[3]);
    }
  }
  return half;
}

void Canvas::MirrorLeftHalf() {
  if (!surface_) return;
  // Column x goes to width_ - 1 - x. With an odd width the middle column stays as drawn: at width
  // 5, columns 0 and 1 go to 4 and 3.
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_ / 2; ++x) std::memcpy(Pixel(width_ - 1 - x, y), Pixel(x, y), 4);
}

void Canvas::MirrorTopHalf() {
  if (!surface_) return;
  // Whole rows are copied, so after both mirrors, in either order, the top left quarter determines
  // the picture. A middle row of an odd height is left as it is.
  for (int y = 0; y < height_ / 2; ++y)
    std::memcpy(Pixel(0, height_ - 1 - y), Pixel(0, y), static_cast<std::size_t>(width_) * 4);
}

void Canvas::Clip(const Mask& keep) {
  if (!surface_) return;
  for (int y = 0; y < height_; ++y) {
    // The mask is looked up in canvas coordinates for the whole canvas, because pixels away from
    // it must lose their alpha too. The colour bytes need no change with straight alpha.
    std::uint8_t* pixel = Pixel(0, y);
    for (int x = 0; x < width_; ++x, pixel += 4)
      pixel[3] = static_cast<std::uint8_t>(static_cast<float>(pixel[3]) * keep.At(x, y) + 0.5f);
  }
}

void Canvas::DrawUnscaled(const SDL_Surface& from, int x, int y, float opacity) {
  const int x0 = std::max(0, x), x1 = std::min(width_, x + from.w);
  const int y0 = std::max(0, y), y1 = std::min(height_, y + from.h);
  for (int row = y0; row < y1; ++row) {
    // The source pointer skips what was clipped off: at x = -10 reading starts at column 10. Four
    // bytes per pixel are assumed, which Draw ensures by converting first.
    const auto* in = static_cast<const std::uint8_t*>(from.pixels) + (row - y) * from.pitch + (x0 - x) * 4;
    std::uint8_t* out = Pixel(x0, row);
    for (int col = x0; col < x1; ++col, in += 4, out += 4) {
      if (in[3] == 0) continue;
      BlendPixel(out, static_cast<float>(in[0]) / 255.0f, static_cast<float>(in[1]) / 255.0f,
                 static_cast<float>(in[2]) / 255.0f, static_cast<float>(in[3]) / 255.0f * opacity);
    }
  }
}

}  // namespace art
