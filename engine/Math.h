#pragma once
// Small value types of the 2D user interface: vectors, colours and affine
// transforms. Y points up, angles are degrees counter-clockwise.

#include <cmath>

namespace engine {

struct Vec2 {
  float x = 0;
  float y = 0;

  friend constexpr Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
  friend constexpr Vec2 operator*(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
  friend constexpr bool operator==(Vec2 a, Vec2 b) = default;
  float Length() const { return std::sqrt(x * x + y * y); }
};

constexpr Vec2 Lerp(Vec2 a, Vec2 b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }
constexpr float Lerp(float a, float b, float t) { return a + (b - a) * t; }

struct Color {
  float r = 1;
  float g = 1;
  float b = 1;
  float a = 1;

  friend constexpr bool operator==(Color, Color) = default;
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black(float alpha = 1) { return {0, 0, 0, alpha}; }
  // From 0xRRGGBB and an alpha.
  static constexpr Color Hex(unsigned rgb, float alpha = 1) {
    return {((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f, alpha};
  }
};

// Row-major 2x3 affine transform: p' = (a*x + b*y + tx, c*x + d*y + ty).
struct Affine {
  float a = 1, b = 0, tx = 0;
  float c = 0, d = 1, ty = 0;

  // Translate, then rotate (degrees), then scale: the transform of a node.
  static Affine Make(Vec2 position, float degrees, Vec2 scale) {
    if (degrees == 0) return {scale.x, 0, position.x, 0, scale.y, position.y};
    const float rad = degrees * 3.14159265358979f / 180.0f;
    const float cs = std::cos(rad), sn = std::sin(rad);
    return {cs * scale.x, -sn * scale.y, position.x, sn * scale.x, cs * scale.y, position.y};
  }
  Vec2 Apply(Vec2 p) const { return {a * p.x + b * p.y + tx, c * p.x + d * p.y + ty}; }
  friend Affine operator*(const Affine& l, const Affine& r) {
    return {l.a * r.a + l.b * r.c, l.a * r.b + l.b * r.d, l.a * r.tx + l.b * r.ty + l.tx,
            l.c * r.a + l.d * r.c, l.c * r.b + l.d * r.d, l.c * r.tx + l.d * r.ty + l.ty};
  }
  float Determinant() const { return a * d - b * c; }
  // The inverse; a degenerate transform (a zero scale) gives nullopt-like identity flagged by ok.
  Affine Inverse(bool* ok = nullptr) const {
    const float det = Determinant();
    if (ok) *ok = std::fabs(det) > 1e-12f;
    if (std::fabs(det) <= 1e-12f) return {};
    const float inv = 1.0f / det;
    return {d * inv, -b * inv, (b * ty - d * tx) * inv, -c * inv, a * inv, (c * tx - a * ty) * inv};
  }
};

// Wraps an angle in degrees into (-180, 180].
inline float WrapDegrees(float degrees) {
  float r = std::fmod(degrees, 360.0f);
  if (r <= -180.0f) r += 360.0f;
  if (r > 180.0f) r -= 360.0f;
  return r;
}

}  // namespace engine
