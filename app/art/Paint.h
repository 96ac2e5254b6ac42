#pragma once
// What a shape is filled with: one colour, or a linear or elliptical radial
// gradient through colour stops. Gradients are looked up in a precomputed
// ramp so that filling a large picture stays cheap.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "app/art/Box.h"
#include "app/art/Rgba.h"

namespace art {

// One colour of a gradient at a position 0..1 along it.
struct Stop {
  float at = 0;
  Rgba colour;
};

class Paint {
 public:
  // One colour everywhere.
  static Paint Solid(Rgba colour);
  // From `from` (position 0) to `to` (position 1), constant beyond both ends.
  static Paint Linear(Point from, Point to, std::initializer_list<Stop> stops);
  // From the centre (0) out to the ellipse of the given radii (1) and beyond.
  static Paint Radial(Point centre, Point radii, std::initializer_list<Stop> stops);

  // By signed distance to a rounded box's edge (negative inside): position 0
  // at distance `from`, 1 at `to`; a bevel or an edge shadow in one pass.
  static Paint Edge(Box box, float radius, float from, float to, std::initializer_list<Stop> stops);

  // The same paint with brightness noise of up to ±amount (0..1) added,
  // seeded: a texture such as felt's, at no extra pass.
  Paint WithGrain(float amount, std::uint32_t seed) const;

  // The colour at a pixel position.
  Rgba At(float x, float y) const;
  // The colours of count pixel centres along a row, from (x, y) one pixel
  // apart: cheaper than asking pixel by pixel.
  void Row(float x, float y, int count, Rgba* out) const;
  // The same, as RGBA32 pixels (bytes red, green, blue, alpha in memory).
  void PackedRow(float x, float y, int count, std::uint32_t* out) const;
  // Whether every pixel gets the same colour.
  bool IsSolid() const { return kind_ == Kind::Solid; }
  // Whether every colour is fully opaque.
  bool IsOpaque() const { return opaque_; }

 private:
  enum class Kind { Solid, Linear, Radial, Edge };
  // Ramp entries: enough that a screen-wide gradient shows no steps.
  static constexpr int kRampSize = 1024;

  // A paint of a kind with its two geometry points and colour stops.
  Paint(Kind kind, Point a, Point b, std::initializer_list<Stop> stops);
  // Fills the ramp from stops sorted by position.
  void BuildRamp(std::initializer_list<Stop> stops);
  // The ramp entry at t, clamped to 0..1.
  std::size_t RampIndex(float t) const;
  // The ramp colour at t.
  Rgba Ramp(float t) const { return ramp_[RampIndex(t)]; }
  // The colour at a pixel before any grain.
  Rgba Base(float x, float y) const;
  // The grain's level at a pixel (0 without grain).
  int GrainAt(float x, float y) const;
  // Calls out(i, ramp index) for count pixels along a row.
  template <class Out>
  void Walk(float x, float y, int count, Out out) const;

  Kind kind_;
  Point a_;
  Point b_;
  Box box_;  // the rounded box of an edge paint, with radius_
  float radius_ = 0;
  std::vector<Rgba> ramp_;
  std::vector<std::uint32_t> packed_;
  bool opaque_ = true;
  // Noise levels of a 256x256 tile repeated over the picture, or null.
  std::shared_ptr<const std::vector<std::int16_t>> grain_;
};

}  // namespace art
