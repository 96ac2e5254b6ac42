#include "app/art/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace art {
namespace {

std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Premultiplied colour sums gathered while sampling a picture.
struct Sample {
  float r = 0, g = 0, b = 0, a = 0;
};

// Bilinear sample of an RGBA32 surface at a position in its pixels, premultiplied.
void AddBilinear(const SDL_Surface& from, float x, float y, float weight, Sample& into) {
  const float fx = std::clamp(x - 0.5f, 0.0f, static_cast<float>(from.w - 1));
  const float fy = std::clamp(y - 0.5f, 0.0f, static_cast<float>(from.h - 1));
  const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
  const int x1 = std::min(x0 + 1, from.w - 1), y1 = std::min(y0 + 1, from.h - 1);
  const float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
  const auto* bytes = static_cast<const std::uint8_t*>(from.pixels);
  const auto tap = [&](int px, int py, float w) {
    const std::uint8_t* p = bytes + py * from.pitch + px * 4;
    const float a = static_cast<float>(p[3]) / 255.0f * w * weight;
    into.r += static_cast<float>(p[0]) / 255.0f * a;
    into.g += static_cast<float>(p[1]) / 255.0f * a;
    into.b += static_cast<float>(p[2]) / 255.0f * a;
    into.a += a;
  };
  tap(x0, y0, (1 - tx) * (1 - ty));
  tap(x1, y0, tx * (1 - ty));
  tap(x0, y1, (1 - tx) * ty);
  tap(x1, y1, tx * ty);
}

// The same, with nothing beyond the picture's edges, so that a turned
// picture's border stays as soft as it was drawn.
void AddBilinearClear(const SDL_Surface& from, float x, float y, float weight, Sample& into) {
  const float fx = x - 0.5f, fy = y - 0.5f;
  const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
  const float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
  const auto* bytes = static_cast<const std::uint8_t*>(from.pixels);
  const auto tap = [&](int px, int py, float w) {
    if (px < 0 || py < 0 || px >= from.w || py >= from.h) return;
    const std::uint8_t* p = bytes + py * from.pitch + px * 4;
    const float a = static_cast<float>(p[3]) / 255.0f * w * weight;
    into.r += static_cast<float>(p[0]) / 255.0f * a;
    into.g += static_cast<float>(p[1]) / 255.0f * a;
    into.b += static_cast<float>(p[2]) / 255.0f * a;
    into.a += a;
  };
  tap(x0, y0, (1 - tx) * (1 - ty));
  tap(x0 + 1, y0, tx * (1 - ty));
  tap(x0, y0 + 1, (1 - tx) * ty);
  tap(x0 + 1, y0 + 1, tx * ty);
}

// Blends a straight-alpha colour with coverage alpha over a pixel; opaque
// pixels (the common case) take the cheaper path.
[[gnu::always_inline]] inline void BlendPixel(std::uint8_t* pixel, float r, float g, float b, float alpha) {
  if (alpha <= 0) return;
  if (alpha >= 1) {
    pixel[0] = Byte(r), pixel[1] = Byte(g), pixel[2] = Byte(b), pixel[3] = 255;
    return;
  }
  if (pixel[3] == 255) {
    const float keep = (1 - alpha) / 255.0f;
    pixel[0] = Byte(r * alpha + static_cast<float>(pixel[0]) * keep);
    pixel[1] = Byte(g * alpha + static_cast<float>(pixel[1]) * keep);
    pixel[2] = Byte(b * alpha + static_cast<float>(pixel[2]) * keep);
    return;
  }
  const float below = static_cast<float>(pixel[3]) / 255.0f * (1 - alpha);
  const float out = alpha + below;
  const float scale = 1 / out;
  pixel[0] = Byte((r * alpha + static_cast<float>(pixel[0]) / 255.0f * below) * scale);
  pixel[1] = Byte((g * alpha + static_cast<float>(pixel[1]) / 255.0f * below) * scale);
  pixel[2] = Byte((b * alpha + static_cast<float>(pixel[2]) / 255.0f * below) * scale);
  pixel[3] = Byte(out);
}

}  // namespace

Canvas::Canvas(int width, int height)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      surface_(SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_RGBA32)) {}

Canvas::Canvas(int width, int height, PixelArena& arena)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), surface_(arena.Surface(width_, height_)) {}

Canvas Canvas::Copy(const SDL_Surface& surface, PixelArena* arena) {
  Canvas canvas = arena != nullptr ? Canvas(surface.w, surface.h, *arena) : Canvas(surface.w, surface.h);
  if (!canvas.surface_) return canvas;
  SurfacePtr converted;
  const SDL_Surface* from = &surface;
  if (surface.format->format != SDL_PIXELFORMAT_RGBA32) {
    converted.reset(SDL_ConvertSurfaceFormat(const_cast<SDL_Surface*>(&surface), SDL_PIXELFORMAT_RGBA32, 0));
    if (!converted) return canvas;
    from = converted.get();
  }
  for (int y = 0; y < surface.h; ++y)
    std::copy_n(static_cast<const std::uint8_t*>(from->pixels) + y * from->pitch, surface.w * 4, canvas.Pixel(0, y));
  return canvas;
}

SurfacePtr Canvas::Release() { return std::move(surface_); }

std::uint8_t* Canvas::Pixel(int x, int y) {
  return static_cast<std::uint8_t*>(surface_->pixels) + y * surface_->pitch + x * 4;
}

void Canvas::BlendRun(int row, int from, int to, const std::uint8_t* coverage, const Paint& paint, float opacity) {
  const int count = to - from;
  if (count <= 0) return;
  std::uint8_t* pixel = Pixel(from, row);
  const float x = static_cast<float>(from) + 0.5f, y = static_cast<float>(row) + 0.5f;
  if (paint.IsOpaque() && opacity >= 1) {
    // Whole coverage copies the paint's pixels; partial coverage over
    // opaque pixels mixes in integers; only edges over clear ones need floats.
    packed_.resize(static_cast<std::size_t>(count));
    paint.PackedRow(x, y, count, packed_.data());
    if (coverage == nullptr) {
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
      if (pixel[3] == 255) {
        for (int k = 0; k < 3; ++k)
          pixel[k] = static_cast<std::uint8_t>((source[k] * c + pixel[k] * (255 - c) + 127) / 255);
        continue;
      }
      BlendPixel(pixel, static_cast<float>(source[0]) / 255.0f, static_cast<float>(source[1]) / 255.0f,
                 static_cast<float>(source[2]) / 255.0f, static_cast<float>(c) / 255.0f);
    }
    return;
  }
  if (paint.IsSolid()) {
    // One translucent colour: integer mixing over opaque pixels.
    const Rgba colour = paint.At(x, y);
    const int alpha = static_cast<int>(std::clamp(colour.a * opacity, 0.0f, 1.0f) * 255.0f + 0.5f);
    const int source[3] = {Byte(colour.r), Byte(colour.g), Byte(colour.b)};
    for (int i = 0; i < count; ++i, pixel += 4) {
      const int a = (alpha * (coverage == nullptr ? 255 : coverage[i]) + 127) / 255;
      if (a == 0) continue;
      if (pixel[3] == 255) {
        for (int k = 0; k < 3; ++k)
          pixel[k] = static_cast<std::uint8_t>((source[k] * a + pixel[k] * (255 - a) + 127) / 255);
        continue;
      }
      BlendPixel(pixel, colour.r, colour.g, colour.b, static_cast<float>(a) / 255.0f);
    }
    return;
  }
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
  const int x0 = std::max(0, x), x1 = std::min(width_, x + mask.Width());
  const int y0 = std::max(0, y), y1 = std::min(height_, y + mask.Height());
  for (int row = y0; row < y1; ++row) {
    const auto [first, last] = mask.Span(row - y);
    const int from = std::max(x0, first + x), to = std::min(x1, last + x);
    if (from < to) BlendRun(row, from, to, mask.Row(row - y) + (from - x), paint, opacity);
  }
}

template <class Coverage>
void Canvas::FillRounded(Box box, float radius, float margin, bool fillCore, Coverage coverage, const Paint& paint,
                         float opacity) {
  if (!surface_) return;
  const Point half{box.w / 2, box.h / 2};
  const float r = std::clamp(radius, 0.0f, std::min(half.x, half.y));
  const Point centre = box.Centre();
  const Point grown{half.x + margin, half.y + margin};
  const Point shrunk{half.x - margin, half.y - margin};
  const bool hollow = shrunk.x > 0 && shrunk.y > 0;
  const int y0 = std::max(0, static_cast<int>(std::floor(centre.y - grown.y)));
  const int y1 = std::min(height_, static_cast<int>(std::ceil(centre.y + grown.y)) + 1);
  const auto index = [&](float x) { return std::clamp(static_cast<int>(std::ceil(x - 0.5f)), 0, width_); };
  for (int y = y0; y < y1; ++y) {
    const float py = static_cast<float>(y) + 0.5f;
    const float dy = std::abs(py - centre.y);
    const float outer = Box::RoundedRowHalfWidth(dy, grown, r + margin);
    if (outer < 0) continue;
    const float inner = hollow ? Box::RoundedRowHalfWidth(dy, shrunk, std::max(r - margin, 0.0f)) : -1;
    // Pixels [l0, l1) and [r0, r1) by their coverage; [l1, r0) inside.
    const int l0 = index(centre.x - outer), r1 = index(centre.x + outer);
    const int l1 = inner > 0 ? index(centre.x - inner) : r1;
    const int r0 = inner > 0 ? std::max(index(centre.x + inner), l1) : r1;
    const auto edge = [&](int from, int to) {
      coverage_.resize(static_cast<std::size_t>(std::max(to - from, 0)));
      for (int x = from; x < to; ++x)
        coverage_[static_cast<std::size_t>(x - from)] = Mask::Quantise(coverage(static_cast<float>(x) + 0.5f, py));
      BlendRun(y, from, to, coverage_.data(), paint, opacity);
    };
    edge(l0, l1);
    if (fillCore) BlendRun(y, l1, r0, nullptr, paint, opacity);
    edge(r0, r1);
  }
}

void Canvas::FillRoundedRect(Box box, float radius, const Paint& paint, float opacity) {
  FillRounded(
      box, radius, 1, true,
      [&](float x, float y) {
        return std::clamp(0.5f - box.RoundedDistance({x, y}, radius), 0.0f, 1.0f);
      },
      paint, opacity);
}

void Canvas::FillOutline(Box box, float radius, float width, const Paint& paint, float opacity) {
  FillRounded(
      box, radius, width / 2 + 1, false,
      [&](float x, float y) {
        return std::clamp(0.5f + width / 2 - std::abs(box.RoundedDistance({x, y}, radius)), 0.0f, 1.0f);
      },
      paint, opacity);
}

void Canvas::BoxShadow(Box box, float radius, float softness, Point offset, Rgba colour) {
  const Box shadow{box.x + offset.x, box.y + offset.y, box.w, box.h};
  const float m = std::max(softness / 2, 0.5f);
  // Smoothstep from full at m inside the edge to nothing at m outside.
  FillRounded(
      shadow, radius, m + 1, false,
      [&](float x, float y) {
        const float t = std::clamp((m - shadow.RoundedDistance({x, y}, radius)) / (2 * m), 0.0f, 1.0f);
        return t * t * (3 - 2 * t);
      },
      Paint::Solid(colour), 1);
}

Mask Canvas::Centred(const Mask& mask, Point centre) {
  const Point middle = mask.InkBounds().Centre();
  Mask moved = mask;
  moved.MoveTo(mask.X() + static_cast<int>(std::lround(centre.x - middle.x)),
               mask.Y() + static_cast<int>(std::lround(centre.y - middle.y)));
  return moved;
}

void Canvas::FillCentred(const Mask& mask, Point centre, const Paint& paint, float opacity) {
  const Point middle = mask.InkBounds().Centre();
  FillMoved(mask, paint, opacity, static_cast<int>(std::lround(centre.x - middle.x)),
            static_cast<int>(std::lround(centre.y - middle.y)));
}

void Canvas::Shadow(const Mask& mask, float blur, Point offset, Rgba colour) {
  FillMoved(mask.Blurred(blur), Paint::Solid(colour), 1, static_cast<int>(std::lround(offset.x)),
            static_cast<int>(std::lround(offset.y)));
}

void Canvas::Draw(const SDL_Surface& picture, Box to, float opacity) {
  if (!surface_ || to.w <= 0 || to.h <= 0) return;
  // Other pixel formats are converted to this canvas' first.
  SurfacePtr converted;
  const SDL_Surface* rgba = &picture;
  if (picture.format->format != SDL_PIXELFORMAT_RGBA32) {
    converted.reset(SDL_ConvertSurfaceFormat(const_cast<SDL_Surface*>(&picture), SDL_PIXELFORMAT_RGBA32, 0));
    if (!converted) return;
    rgba = converted.get();
  }
  if (to.w == static_cast<float>(picture.w) && to.h == static_cast<float>(picture.h) && to.x == std::floor(to.x) &&
      to.y == std::floor(to.y)) {
    DrawUnscaled(*rgba, static_cast<int>(to.x), static_cast<int>(to.y), opacity);
    return;
  }
  const SDL_Surface& from = *rgba;
  const float sx = static_cast<float>(from.w) / to.w;
  const float sy = static_cast<float>(from.h) / to.h;
  // Enough bilinear taps per pixel to average everything a shrink covers.
  const int taps = std::clamp(static_cast<int>(std::ceil(std::max(sx, sy))), 1, 8);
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
          if (u < 0 || v < 0 || u > static_cast<float>(from.w) || v > static_cast<float>(from.h)) continue;
          AddBilinear(from, u, v, weight, s);
        }
      }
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
  const SDL_Surface& from = *rgba;
  const float c = std::cos(angle), s = std::sin(angle);
  const float halfW = static_cast<float>(from.w) * scale / 2, halfH = static_cast<float>(from.h) * scale / 2;
  // The turned picture's bounds, and the steps through the picture per pixel.
  const float extentX = std::abs(c) * halfW + std::abs(s) * halfH;
  const float extentY = std::abs(s) * halfW + std::abs(c) * halfH;
  const int x0 = std::max(0, static_cast<int>(std::floor(centre.x - extentX)) - 1);
  const int y0 = std::max(0, static_cast<int>(std::floor(centre.y - extentY)) - 1);
  const int x1 = std::min(width_, static_cast<int>(std::ceil(centre.x + extentX)) + 1);
  const int y1 = std::min(height_, static_cast<int>(std::ceil(centre.y + extentY)) + 1);
  const int taps = std::clamp(static_cast<int>(std::ceil(1 / scale)), 1, 8);
  const float weight = 1.0f / static_cast<float>(taps * taps);
  const Point middle{static_cast<float>(from.w) / 2, static_cast<float>(from.h) / 2};
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      Sample sample;
      for (int j = 0; j < taps; ++j) {
        for (int i = 0; i < taps; ++i) {
          // Back from the canvas into the picture: unturn, then unscale.
          const float dx = static_cast<float>(x) + (static_cast<float>(i) + 0.5f) / static_cast<float>(taps) - centre.x;
          const float dy = static_cast<float>(y) + (static_cast<float>(j) + 0.5f) / static_cast<float>(taps) - centre.y;
          const float u = middle.x + (c * dx + s * dy) / scale;
          const float v = middle.y + (-s * dx + c * dy) / scale;
          if (u < -1 || v < -1 || u > static_cast<float>(from.w) + 1 || v > static_cast<float>(from.h) + 1) continue;
          AddBilinearClear(from, u, v, weight, sample);
        }
      }
      if (sample.a <= 0) continue;
      BlendPixel(Pixel(x, y), sample.r / sample.a, sample.g / sample.a, sample.b / sample.a, sample.a * opacity);
    }
  }
}

void Canvas::Clip(const Mask& keep) {
  if (!surface_) return;
  for (int y = 0; y < height_; ++y) {
    std::uint8_t* pixel = Pixel(0, y);
    for (int x = 0; x < width_; ++x, pixel += 4)
      pixel[3] = static_cast<std::uint8_t>(static_cast<float>(pixel[3]) * keep.At(x, y) + 0.5f);
  }
}

void Canvas::DrawUnscaled(const SDL_Surface& from, int x, int y, float opacity) {
  const int x0 = std::max(0, x), x1 = std::min(width_, x + from.w);
  const int y0 = std::max(0, y), y1 = std::min(height_, y + from.h);
  for (int row = y0; row < y1; ++row) {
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
