/*
 * Builds each effect's pieces afresh from its age, with no state kept between calls: whatever
 * looks random comes from a hash of the piece's number, its current cycle and a channel. Paint
 * picks the effect, and all but the glow pass their positions through Inside to stay in the
 * rectangle. Moves, Step, Period and Look tell a caller when a new picture is needed and which
 * pictures can be shared.
 */
#include "engine/sdl/ParticlePainter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine::sdl {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr double kGlowPeriod = 1.6;
constexpr int kSparkles = 40;
constexpr int kConfetti = 70;
constexpr int kCoins = 22;

// A fixed pseudo-random number in [0, 1) for a piece, a cycle and a channel:
// pieces look random but the same age always draws the same picture.
float Noise(std::uint32_t piece, std::uint32_t cycle, std::uint32_t channel) {
  // Piece, cycle and channel go to different bits so that they give different seeds; the steps
  // below then scramble them.
  std::uint64_t z = (static_cast<std::uint64_t>(piece) << 40) ^ (static_cast<std::uint64_t>(cycle) << 8) ^ channel;
  z += 0x9e3779b97f4a7c15ull;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  z ^= z >> 31;
  // The top 24 bits fit a float exactly, so the result cannot round up to 1.
  return static_cast<float>(z >> 40) / static_cast<float>(1u << 24);
}

float Fraction(double value) { return static_cast<float>(value - std::floor(value)); }

// Keeps a piece's centre where the whole piece, turned any way, stays inside the rectangle.
Vec2 Inside(Vec2 p, Vec2 centre, Vec2 size, Vec2 piece, float angle) {
  // A turned piece may reach as far as its diagonal, whatever the angle.
  const float across = std::hypot(piece.x, piece.y);
  const Vec2 reach = angle == 0 ? piece : Vec2{across, across};
  // A piece larger than the rectangle gets no room and sits at the centre; without the zero, clamp
  // would receive crossed bounds.
  const float hx = std::max(0.0f, (size.x - reach.x) * 0.5f), hy = std::max(0.0f, (size.y - reach.y) * 0.5f);
  return {std::clamp(p.x, centre.x - hx, centre.x + hx), std::clamp(p.y, centre.y - hy, centre.y + hy)};
}

const Color kConfettiColors[] = {Color::Hex(0xf44336), Color::Hex(0xffd54a), Color::Hex(0x4caf50),
                                 Color::Hex(0x2196f3), Color::Hex(0xe91e63), Color::Hex(0xff9800)};

}  // namespace

bool ParticlePainter::Knows(std::string_view kind) {
  return kind == "glow" || kind == "glitter" || kind == "confetti" || kind == "coins";
}

// An unknown kind never moves.
bool ParticlePainter::Moves(std::string_view kind, double age) {
  if (kind == "coins") return age < kCoinBurstSeconds;
  return Knows(kind);
}

double ParticlePainter::Step(std::string_view kind) {
  if (kind == "glow") return kGlowPeriod / 12;  // the light changes by a few percent at a time
  if (kind == "glitter") return 1.0 / 30;
  return 1.0 / 60;
}

double ParticlePainter::Period(std::string_view kind) { return kind == "glow" ? kGlowPeriod : 0; }

int ParticlePainter::Look(std::string_view kind, int phase, int phases) {
  if (kind != "glow" || phases % 2 != 0) return phase;
  // With 12 phases, 4 mirrors to 2 and both give 2; 7 mirrors to 11 and gives 7. Adding phases
  // before the second remainder brings negative results back into range. An odd count has no step
  // at the half period, so it is left unpaired above.
  const int mirror = ((phases / 2 - phase) % phases + phases) % phases;  // sin(pi - x) = sin(x)
  return std::min(phase, mirror);
}

void ParticlePainter::Paint(std::string_view kind, double age, Vec2 centre, Vec2 size, std::vector<Piece>& out) {
  out.clear();
  // A negative age is drawn as age 0; the cycle numbers below are unsigned.
  age = std::max(age, 0.0);
  if (kind == "glow") Glow(age, centre, size, out);
  else if (kind == "glitter") Glitter(age, centre, size, out);
  else if (kind == "confetti") Confetti(age, centre, size, out);
  else if (kind == "coins") Coins(age, centre, size, out);
}

void ParticlePainter::Glow(double age, Vec2 centre, Vec2 size, std::vector<Piece>& out) {
  // Taking the fraction first keeps the sine precise at great ages. The pulse runs from 0 to 1, so
  // the halo's alpha runs from 0.45 to 0.8.
  const float pulse = 0.5f + 0.5f * std::sin(2 * kPi * Fraction(age / kGlowPeriod));
  Color halo = Color::Hex(0xffc640, 0.45f + 0.35f * pulse);
  out.push_back({Sprite::Glow, centre, size, 0, halo, true});
  Color core = Color::Hex(0xfff2b0, 0.25f + 0.25f * pulse);
  out.push_back({Sprite::Glow, centre, size * 0.6f, 0, core, true});
}

void ParticlePainter::Glitter(double age, Vec2 centre, Vec2 size, std::vector<Piece>& out) {
  const float scale = std::min(size.x, size.y);
  for (std::uint32_t i = 0; i < kSparkles; ++i) {
    // Cycle 0 is passed for what a sparkle keeps for good, its period (0.9 to 1.7 seconds) and its
    // offset; size and place use the current cycle and change with it.
    const double period = 0.9 + 0.8 * Noise(i, 0, 0);
    const double phase = age / period + Noise(i, 0, 1);
    const auto cycle = static_cast<std::uint32_t>(phase);
    // Zero at both ends of a cycle, so a sparkle is invisible when it jumps to its next place.
    const float shine = std::pow(std::sin(kPi * Fraction(phase)), 2.0f);
    const float extent = scale * (0.05f + 0.07f * Noise(i, cycle, 2)) * (0.5f + 0.5f * shine);
    const Vec2 at{centre.x + (Noise(i, cycle, 3) - 0.5f) * size.x, centre.y + (Noise(i, cycle, 4) - 0.5f) * size.y};
    const Color color = i % 3 == 0 ? Color{1, 1, 1, shine} : Color::Hex(0xffe27a, shine);
    const float angle = 45 * Noise(i, cycle, 5) + static_cast<float>(age) * 40;
    out.push_back({Sprite::Sparkle, Inside(at, centre, size, {extent, extent}, angle), {extent, extent}, angle, color, true});
  }
}

void ParticlePainter::Confetti(double age, Vec2 centre, Vec2 size, std::vector<Piece>& out) {
  const float top = centre.y + size.y * 0.5f;
  for (std::uint32_t i = 0; i < kConfetti; ++i) {
    const double fall = 1.6 + 1.4 * Noise(i, 0, 0);  // seconds from top to bottom
    const double since = age - Noise(i, 0, 1) * fall;  // pieces start one after another
    if (since < 0) continue;
    const float p = Fraction(since / fall);
    const auto cycle = static_cast<std::uint32_t>(since / fall);
    const float sway = std::sin(2 * kPi * static_cast<float>(age * 0.7 + Noise(i, 0, 2))) * size.x * 0.03f;
    // Narrows the paper to between 30% and 100% of its width, as if it were turning over.
    const float flutter = 0.3f + 0.7f * std::fabs(std::cos(2 * kPi * static_cast<float>(age * (0.8 + Noise(i, 0, 3)))));
    const Vec2 piece{(14 + 10 * Noise(i, 0, 4)) * flutter, 8 + 5 * Noise(i, 0, 5)};
    const Vec2 at{centre.x + (Noise(i, cycle, 6) - 0.5f) * size.x + sway, top - p * size.y};
    const float spin = (90 + 180 * Noise(i, 0, 7)) * (Noise(i, 0, 8) < 0.5f ? -1.0f : 1.0f);
    Color color = kConfettiColors[i % std::size(kConfettiColors)];
    // Full alpha holds from a twelfth of the fall to the last sixth; p = 0.05 and p = 0.9 both
    // give 0.6. The jump to a new column at the next cycle therefore happens unseen.
    color.a = std::min({1.0f, p * 12, (1 - p) * 6});  // no popping in or out at the edges
    const float angle = 360 * Noise(i, 0, 9) + spin * static_cast<float>(age);
    out.push_back({Sprite::Square, Inside(at, centre, size, piece, angle), piece, angle, color, false});
  }
}

void ParticlePainter::Coins(double age, Vec2 centre, Vec2 size, std::vector<Piece>& out) {
  const float coin = std::min(size.x, size.y) * 0.11f;
  for (std::uint32_t i = 0; i < kCoins; ++i) {
    const double t = age - 0.15 * Noise(i, 0, 0);
    // Leaves room for the longest delay, so even the last coin is gone by kCoinBurstSeconds.
    const double life = kCoinBurstSeconds - 0.15;
    if (t < 0 || t >= life) continue;
    // In halves of the rectangle: thrown up and out, then falling.
    const float heading = kPi * (0.12f + 0.76f * Noise(i, 0, 1));
    const float speed = 0.9f + 0.6f * Noise(i, 0, 2);
    const float ft = static_cast<float>(t);
    const float u = std::cos(heading) * speed * 0.7f * ft;
    // Height runs from -1 at the bottom to 1 at the top. Thrown straight up at speed 1.2, a coin
    // starts at -0.2, peaks near 0.41 after 0.64 seconds, then falls until Inside holds it at the
    // bottom edge.
    const float v = -0.2f + std::sin(heading) * speed * 1.6f * ft - 1.5f * ft * ft;
    // Spin is shown by narrowing the width, with the angle left at 0; the lower limit keeps an
    // edge-on coin visible.
    const float spin = std::max(0.15f, std::fabs(std::cos(ft * (7 + 6 * Noise(i, 0, 3)))));
    const float extent = coin * (0.8f + 0.4f * Noise(i, 0, 4));
    const Vec2 piece{extent * spin, extent};
    // Fades over the last 0.35 seconds: half alpha with 0.175 left.
    const float fade = static_cast<float>(std::min(1.0, (life - t) / 0.35));
    const Vec2 at{centre.x + u * size.x * 0.5f, centre.y + v * size.y * 0.5f};
    out.push_back({Sprite::Coin, Inside(at, centre, size, piece, 0), piece, 0, Color{1, 1, 1, fade}, false});
  }
}

}  // namespace engine::sdl
