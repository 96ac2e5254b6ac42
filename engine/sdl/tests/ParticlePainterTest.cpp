// The particle effects' pieces: inside their rectangle at every age, the same
// picture for the same age, a glow that pulses, confetti that falls, and a
// coin burst that ends.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/sdl/ParticlePainter.h"

namespace engine::sdl {
namespace {

using Piece = ParticlePainter::Piece;

std::vector<Piece> PiecesAt(const char* kind, double age, Vec2 centre = {10, -20}, Vec2 size = {300, 200}) {
  std::vector<Piece> pieces;
  ParticlePainter::Paint(kind, age, centre, size, pieces);
  return pieces;
}

TEST(ParticlePainterTest, EveryPieceStaysInsideTheRectangle) {
  const Vec2 centre{10, -20}, size{300, 200};
  for (const char* kind : {"glow", "glitter", "confetti", "coins"}) {
    for (double age = 0; age < 8; age += 0.07) {
      for (const Piece& p : PiecesAt(kind, age, centre, size)) {
        // A turned piece reaches out by up to half its diagonal.
        const float across = std::hypot(p.size.x, p.size.y);
        const Vec2 reach = p.angle == 0 ? p.size : Vec2{across, across};
        ASSERT_LE(std::fabs(p.centre.x - centre.x) + reach.x * 0.5f, size.x * 0.5f + 0.01f) << kind << " " << age;
        ASSERT_LE(std::fabs(p.centre.y - centre.y) + reach.y * 0.5f, size.y * 0.5f + 0.01f) << kind << " " << age;
      }
    }
  }
}

TEST(ParticlePainterTest, TheSameAgeDrawsTheSamePicture) {
  for (const char* kind : {"glow", "glitter", "confetti", "coins"}) {
    const auto a = PiecesAt(kind, 0.8), b = PiecesAt(kind, 0.8);
    ASSERT_EQ(a.size(), b.size()) << kind;
    ASSERT_FALSE(a.empty()) << kind;
    for (std::size_t i = 0; i < a.size(); ++i) {
      EXPECT_EQ(a[i].centre, b[i].centre) << kind;
      EXPECT_EQ(a[i].color, b[i].color) << kind;
    }
  }
}

TEST(ParticlePainterTest, TheGlowPulsesAndComesBack) {
  const auto brightness = [](double age) { return PiecesAt("glow", age).front().color.a; };
  float lowest = 1, highest = 0;
  for (double age = 0; age < 1.6; age += 0.05) {
    lowest = std::min(lowest, brightness(age));
    highest = std::max(highest, brightness(age));
  }
  EXPECT_GT(highest - lowest, 0.25f);
  EXPECT_NEAR(brightness(0.3), brightness(0.3 + 1.6), 1e-4);
  EXPECT_TRUE(ParticlePainter::Moves("glow", 1000));
}

TEST(ParticlePainterTest, ConfettiFalls) {
  // Pieces that show at both ages (a piece reaching the bottom starts again at the top).
  const auto before = PiecesAt("confetti", 3.0), after = PiecesAt("confetti", 3.1);
  ASSERT_EQ(before.size(), after.size());
  int fell = 0, rose = 0;
  for (std::size_t i = 0; i < before.size(); ++i) (after[i].centre.y < before[i].centre.y ? fell : rose)++;
  EXPECT_GT(fell, rose * 4);
}

TEST(ParticlePainterTest, ACoinBurstEnds) {
  EXPECT_FALSE(PiecesAt("coins", 0.5).empty());
  EXPECT_TRUE(ParticlePainter::Moves("coins", 0.5));
  EXPECT_TRUE(PiecesAt("coins", ParticlePainter::kCoinBurstSeconds).empty());
  EXPECT_FALSE(ParticlePainter::Moves("coins", ParticlePainter::kCoinBurstSeconds));
}

TEST(ParticlePainterTest, AnUnknownKindHasNoPieces) {
  EXPECT_FALSE(ParticlePainter::Knows("fireworks"));
  EXPECT_FALSE(ParticlePainter::Moves("fireworks", 0.5));
  EXPECT_TRUE(PiecesAt("fireworks", 0.5).empty());
}

}  // namespace
}  // namespace engine::sdl
