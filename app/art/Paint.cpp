/*
 * Works out a paint's colours once, when it is built, so that a pixel later costs a position and a
 * table lookup. The table is kept twice with the same indices, as floats for Row and At and as
 * packed bytes for PackedRow, and Walk supplies the indices for either row form. The points a_ and
 * b_ hold geometry already divided through, and their meaning depends on the kind. Grain is added
 * after the lookup, to red, green and blue but not to alpha.
 */
#include "app/art/Paint.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace art {
namespace {

// Clamped before the cast, since converting an out-of-range float is undefined. Adding a half
// rounds to nearest: 0.5 becomes 128.
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Must be a power of two, because positions are wrapped with a bit mask of this minus one.
constexpr int kGrainTile = 256;

// A well-mixed 32-bit hash of a seed.
std::uint32_t Mix(std::uint32_t h) {
  // Each step can be undone, so different seeds never give the same result.
  h ^= h >> 16;
  h *= 0x7feb352du;
  h ^= h >> 15;
  h *= 0x846ca68bu;
  h ^= h >> 16;
  return h;
}

inline std::uint8_t AddLevel(std::uint8_t value, int level) {
  // Summed as int so that it can leave the byte range before clamping: 250 plus 10 gives 255
  // instead of wrapping to 4.
  const int sum = static_cast<int>(value) + level;
  return static_cast<std::uint8_t>(sum < 0 ? 0 : (sum > 255 ? 255 : sum));
}

}  // namespace

Paint::Paint(Kind kind, Point a, Point b, std::initializer_list<Stop> stops) : kind_(kind), a_(a), b_(b) {
  BuildRamp(stops);
}

Paint Paint::Solid(Rgba colour) { return Paint(Kind::Solid, {}, {}, {{0, colour}}); }

Paint Paint::Linear(Point from, Point to, std::initializer_list<Stop> stops) {
  // b_ holds the direction scaled so that a dot product gives the position.
  const float dx = to.x - from.x;
  const float dy = to.y - from.y;
  // The lower bound avoids dividing by zero when both ends coincide. From (0, 0) to (0, 200) the
  // stored direction is (0, 0.005), so y 50 gives position 0.25.
  const float lengthSquared = std::max(dx * dx + dy * dy, 1e-6f);
  return Paint(Kind::Linear, from, {dx / lengthSquared, dy / lengthSquared}, stops);
}

Paint Paint::Radial(Point centre, Point radii, std::initializer_list<Stop> stops) {
  // Stores the inverse radii, so a pixel needs no division; the floor keeps zero radii finite.
  return Paint(Kind::Radial, centre, {1 / std::max(radii.x, 1e-3f), 1 / std::max(radii.y, 1e-3f)}, stops);
}

Paint Paint::Edge(Box box, float radius, float from, float to, std::initializer_list<Stop> stops) {
  // a_ holds the start and the scale of the position along the distance.
  const float span = std::abs(to - from) > 1e-6f ? to - from : 1e-6f;
  // From -17 to 0 the scale is 1/17, so a distance of -8.5 gives 0.5. The span may be negative,
  // which reverses the gradient.
  Paint paint(Kind::Edge, {from, 1 / span}, {}, stops);
  paint.box_ = box;
  paint.radius_ = radius;
  return paint;
}

void Paint::BuildRamp(std::initializer_list<Stop> stops) {
  std::vector<Stop> sorted;
  if (stops.size() == 0) sorted.push_back({0, Rgba{0, 0, 0, 0}});
  else sorted.assign(stops.begin(), stops.end());
  // Stable, so two stops at one position keep their given order and make a hard change of colour:
  // the first holds up to that position, the second takes over after it.
  std::stable_sort(sorted.begin(), sorted.end(), [](const Stop& l, const Stop& r) { return l.at < r.at; });
  const int size = kind_ == Kind::Solid ? 1 : kRampSize;
  ramp_.resize(static_cast<std::size_t>(size));
  std::size_t next = 0;
  for (int i = 0; i < size; ++i) {
    const float t = size == 1 ? 0 : static_cast<float>(i) / static_cast<float>(size - 1);
    while (next < sorted.size() && sorted[next].at < t) ++next;
    Rgba colour;
    if (next == 0) {
      colour = sorted.front().colour;
    } else if (next == sorted.size()) {
      colour = sorted.back().colour;
    } else {
      // Here lo.at < t <= hi.at. With stops at 0.2 and 0.6, a t of 0.3 is a quarter of the way
      // between their colours.
      const Stop& lo = sorted[next - 1];
      const Stop& hi = sorted[next];
      const float span = hi.at - lo.at;
      colour = span <= 0 ? hi.colour : lo.colour.Mix(hi.colour, (t - lo.at) / span);
    }
    ramp_[static_cast<std::size_t>(i)] = colour;
  }
  packed_.resize(ramp_.size());
  for (std::size_t i = 0; i < ramp_.size(); ++i) {
    const Rgba& c = ramp_[i];
    const std::uint8_t bytes[4] = {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
    // Copying bytes fixes the order in memory as red, green, blue, alpha on any byte order.
    std::memcpy(&packed_[i], bytes, 4);
    // Judged on the rounded byte, so an alpha of 0.999 still counts as opaque.
    opaque_ = opaque_ && bytes[3] == 255;
  }
}

std::size_t Paint::RampIndex(float t) const {
  // A solid paint's ramp has a single entry, so any other index would be out of range.
  if (kind_ == Kind::Solid) return 0;
  const float clamped = std::clamp(t, 0.0f, 1.0f);
  return static_cast<std::size_t>(clamped * (kRampSize - 1) + 0.5f);
}

Paint Paint::WithGrain(float amount, std::uint32_t seed) const {
  // A repeated tile rather than a random number per pixel: far cheaper, and
  // a 256-pixel period does not show in fine noise.
  auto levels = std::make_shared<std::vector<std::int16_t>>(kGrainTile * kGrainTile);
  std::uint32_t state = Mix(seed + 0x9e3779b9u);
  for (std::int16_t& level : *levels) {
    // A linear congruential step; unsigned overflow is intended. Only the upper 16 bits are used
    // below, as the low bits of such a generator repeat quickly.
    state = state * 1664525u + 1013904223u;
    level =
        static_cast<std::int16_t>(std::lround((static_cast<float>(state >> 16) / 65535.0f * 2 - 1) * amount * 255.0f));
  }
  Paint grained = *this;
  // Replaces any earlier grain. Copies of the paint share this one tile, which is not altered
  // afterwards.
  grained.grain_ = std::move(levels);
  return grained;
}

int Paint::GrainAt(float x, float y) const {
  if (!grain_) return 0;
  // Rounding down before masking makes negative positions wrap correctly: -0.5 becomes -1 and then
  // column 255.
  const int col = static_cast<int>(std::floor(x)) & (kGrainTile - 1);
  const int row = static_cast<int>(std::floor(y)) & (kGrainTile - 1);
  return (*grain_)[static_cast<std::size_t>(row * kGrainTile + col)];
}

Rgba Paint::At(float x, float y) const {
  Rgba colour = Base(x, y);
  const float level = static_cast<float>(GrainAt(x, y)) / 255.0f;
  if (level != 0) {
    colour.r = std::clamp(colour.r + level, 0.0f, 1.0f);
    colour.g = std::clamp(colour.g + level, 0.0f, 1.0f);
    colour.b = std::clamp(colour.b + level, 0.0f, 1.0f);
  }
  return colour;
}

Rgba Paint::Base(float x, float y) const {
  // Uses the same formulas as Walk; change both together, or At would disagree with the rows.
  switch (kind_) {
    case Kind::Solid:
      return ramp_.front();
    case Kind::Linear:
      return Ramp((x - a_.x) * b_.x + (y - a_.y) * b_.y);
    case Kind::Radial: {
      const float u = (x - a_.x) * b_.x;
      const float v = (y - a_.y) * b_.y;
      return Ramp(std::sqrt(u * u + v * v));
    }
    case Kind::Edge:
      return Ramp((box_.RoundedDistance({x, y}, radius_) - a_.x) * a_.y);
  }
  return ramp_.front();
}

template <class Out>
void Paint::Walk(float x, float y, int count, Out out) const {
  switch (kind_) {
    case Kind::Solid:
      for (int i = 0; i < count; ++i) out(i, 0);
      return;
    case Kind::Linear: {
      const float start = (x - a_.x) * b_.x + (y - a_.y) * b_.y;
      if (b_.x == 0) {
        // A vertical gradient is one colour along a row.
        const std::size_t entry = RampIndex(start);
        for (int i = 0; i < count; ++i) out(i, entry);
        return;
      }
      // Computed from i each time instead of summed up, so rounding errors do not build up along
      // the row.
      for (int i = 0; i < count; ++i) out(i, RampIndex(start + static_cast<float>(i) * b_.x));
      return;
    }
    case Kind::Radial: {
      // The vertical part is the same along a row, so it is worked out once.
      const float v = (y - a_.y) * b_.y;
      const float u0 = (x - a_.x) * b_.x;
      for (int i = 0; i < count; ++i) {
        const float u = u0 + static_cast<float>(i) * b_.x;
        out(i, RampIndex(std::sqrt(u * u + v * v)));
      }
      return;
    }
    case Kind::Edge:
      for (int i = 0; i < count; ++i) {
        const float d = box_.RoundedDistance({x + static_cast<float>(i), y}, radius_);
        out(i, RampIndex((d - a_.x) * a_.y));
      }
      return;
  }
}

void Paint::Row(float x, float y, int count, Rgba* out) const {
  Walk(x, y, count, [&](int i, std::size_t entry) { out[i] = ramp_[entry]; });
  if (!grain_) return;
  for (int i = 0; i < count; ++i) {
    const float level = static_cast<float>(GrainAt(x + static_cast<float>(i), y)) / 255.0f;
    out[i].r = std::clamp(out[i].r + level, 0.0f, 1.0f);
    out[i].g = std::clamp(out[i].g + level, 0.0f, 1.0f);
    out[i].b = std::clamp(out[i].b + level, 0.0f, 1.0f);
  }
}

void Paint::PackedRow(float x, float y, int count, std::uint32_t* out) const {
  Walk(x, y, count, [&](int i, std::size_t entry) { out[i] = packed_[entry]; });
  if (!grain_) return;
  const int row = static_cast<int>(std::floor(y)) & (kGrainTile - 1);
  const std::int16_t* levels = &(*grain_)[static_cast<std::size_t>(row * kGrainTile)];
  // The tile row and first column are found once; stepping by whole pixels then matches what
  // GrainAt gives for each.
  const int start = static_cast<int>(std::floor(x));
  auto* bytes = reinterpret_cast<std::uint8_t*>(out);  // viewing pixels as bytes is allowed
  for (int i = 0; i < count; ++i, bytes += 4) {
    const int level = levels[(start + i) & (kGrainTile - 1)];
    bytes[0] = AddLevel(bytes[0], level);
    bytes[1] = AddLevel(bytes[1], level);
    bytes[2] = AddLevel(bytes[2], level);
  }
}

}  // namespace art
