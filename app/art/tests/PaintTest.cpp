/*
 * Checks how paints yield colours and how a canvas lays them onto pixels. Paints are sampled
 * directly through At and Row, while the canvas tests draw small surfaces and read their bytes
 * back with PixelAt. Where a shape can be drawn both straight onto the canvas and through a mask,
 * the two results are compared with each other instead of with fixed values. The last test covers
 * picture names and the strict reading of numbers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "app/art/Canvas.h"
#include "app/art/PictureName.h"
#include "app/art/tests/Pixels.h"

namespace art {
namespace {

using testing::Pixel;
using testing::PixelAt;

void ExpectColour(Rgba actual, Rgba expected) {
  EXPECT_NEAR(actual.r, expected.r, 0.01f);
  EXPECT_NEAR(actual.g, expected.g, 0.01f);
  EXPECT_NEAR(actual.b, expected.b, 0.01f);
  EXPECT_NEAR(actual.a, expected.a, 0.01f);
}

TEST(PaintTest, GradientsRunFromTheirFirstToTheirLastStop) {
  const Rgba red{1, 0, 0, 1}, blue{0, 0, 1, 1}, grey{0.5f, 0.5f, 0.5f, 1};
  const Paint linear = Paint::Linear({10, 0}, {110, 0}, {{0, red}, {1, blue}});
  // The axis runs along x from 10 to 110, so y has no effect. x = 60 gives (60 - 10) / 100 = 0.5,
  // while 0 and 300 lie past the ends and take the nearest stop's colour.
  ExpectColour(linear.At(0, 50), red);
  ExpectColour(linear.At(60, 7), red.Mix(blue, 0.5f));
  ExpectColour(linear.At(300, 0), blue);
  // The two radii scale x and y separately: (100, 50) is 50 / 100 = 0.5 of the way out, and (50,
  // 70) is 20 / 20 = 1.
  const Paint radial = Paint::Radial({50, 50}, {100, 20}, {{0, red}, {0.5f, grey}, {1, blue}});
  ExpectColour(radial.At(50, 50), red);
  ExpectColour(radial.At(100, 50), grey);
  ExpectColour(radial.At(50, 70), blue);
  // Distance to a box's edge: 0 at 10 px inside, 1 on the edge.
  const Paint edge = Paint::Edge({0, 0, 100, 100}, 0, -10, 0, {{0, red}, {1, blue}});
  ExpectColour(edge.At(50, 50), red);
  // This point is 5 px inside the left edge, a distance of -5, which is halfway from -10 to 0. The
  // centre, at -50, is held at the first stop.
  ExpectColour(edge.At(5, 50), red.Mix(blue, 0.5f));
  ExpectColour(edge.At(50, 0), blue);
  // Rows agree with single pixels.
  std::vector<Rgba> row(20);
  // Row starts at the given position and steps one pixel to the right for each entry, so the
  // buffer must hold the full count of 20.
  radial.Row(40.5f, 55.5f, 20, row.data());
  for (int i = 0; i < 20; ++i)
    ExpectColour(row[static_cast<std::size_t>(i)], radial.At(40.5f + static_cast<float>(i), 55.5f));
}

TEST(PaintTest, FillingBlendsWithStraightAlpha) {
  struct Case {
    const char* what;
    Rgba below;  // alpha 0 leaves the canvas clear
    Rgba paint;
    float coverage;
    Pixel expected;
  };
  // Colours are stored without being multiplied by alpha. Half coverage of red over clear
  // therefore keeps r at 255 and puts the half into alpha, while over opaque blue it mixes both
  // channels to about 128. A quarter of black over white leaves 255 * 0.75, about 191.
  const Case cases[] = {
      {"opaque over clear", {0, 0, 0, 0}, {1, 0, 0, 1}, 1, {255, 0, 0, 255}},
      {"half over clear keeps the colour", {0, 0, 0, 0}, {1, 0, 0, 1}, 0.5f, {255, 0, 0, 128}},
      {"translucent over clear", {0, 0, 0, 0}, {0, 0, 1, 0.5f}, 1, {0, 0, 255, 128}},
      {"half over opaque mixes", {0, 0, 1, 1}, {1, 0, 0, 1}, 0.5f, {128, 0, 128, 255}},
      {"translucent over opaque", {1, 1, 1, 1}, {0, 0, 0, 0.25f}, 1, {191, 191, 191, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Canvas canvas(4, 4);
    if (c.below.a > 0) canvas.Fill(Paint::Solid(c.below));
    Mask mask(0, 0, 4, 4);
    // Coverage is 0.5 minus the distance, so a constant distance gives the whole mask one
    // coverage: -0.5 yields 1 and 0 yields 0.5.
    mask.Shape({0, 0, 4, 4}, [&](float, float) { return 0.5f - c.coverage; });
    canvas.Fill(mask, Paint::Solid(c.paint));
    const Pixel p = PixelAt(canvas.Surface(), 2, 2);
    EXPECT_NEAR(p.r, c.expected.r, 1);
    EXPECT_NEAR(p.g, c.expected.g, 1);
    EXPECT_NEAR(p.b, c.expected.b, 1);
    EXPECT_NEAR(p.a, c.expected.a, 1);
  }
}

TEST(PaintTest, GrainChangesBrightnessALittleAndNeverAlpha) {
  const Rgba grey{0.5f, 0.5f, 0.5f, 1};
  Canvas canvas(64, 64);
  canvas.FillRoundedRect({0, 0, 64, 32}, 0, Paint::Solid(grey).WithGrain(0.04f, 3));
  canvas.FillRoundedRect({0, 32, 64, 32}, 0, Paint::Solid(grey));
  int changed = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const Pixel p = PixelAt(canvas.Surface(), x, y);
      ASSERT_EQ(p.a, 255);
      // 0.04 of the 255 levels is 10.2, so 11 leaves room for rounding around the base value of
      // 128.
      ASSERT_LE(std::abs(p.r - 128), 11);
      // Grain shifts the three channels equally, so grey stays grey.
      ASSERT_TRUE(p.r == p.g && p.g == p.b);
      if (y >= 32) {
        ASSERT_EQ(p.r, 128);  // no grain asked for
      }
      // The lower half is held to exactly 128 above, so this counts grained pixels from the upper
      // half alone. More than half of those 2048 must differ.
      changed += p.r != 128;
    }
  EXPECT_GT(changed, 64 * 32 / 2);
  // The float path (a translucent fill) grains the same way.
  const Paint grained = Paint::Solid(grey).WithGrain(0.04f, 3);
  std::vector<Rgba> row(8);
  // Grain depends on the position and the paint's settings. Sampling at 0.5, 0.5 hits the centre
  // of pixel 0, so a second paint made with the same settings must repeat the grain already on the
  // canvas.
  grained.Row(0.5f, 0.5f, 8, row.data());
  for (int i = 0; i < 8; ++i) {
    const Rgba at = grained.At(0.5f + static_cast<float>(i), 0.5f);
    EXPECT_NEAR(row[static_cast<std::size_t>(i)].r, at.r, 1e-6f);
    // One byte level is about 0.0039, so 0.003 allows the rounding to bytes but not a whole level
    // of difference.
    EXPECT_NEAR(at.r, PixelAt(canvas.Surface(), i, 0).r / 255.0f, 0.003f);
  }
}

TEST(PaintTest, RoundedBoxesOutlinesAndShadowsDrawnByRowsMatchTheirMasks) {
  // Straight rasterising must give what a mask filled the same way gives.
  struct Case {
    Box box;
    float radius;
    float width;  // 0: a filled box
  };
  for (const Case& c : {Case{{10.5f, 8, 100, 60}, 20, 0}, Case{{10, 8, 100, 60}, 0, 0}, Case{{3, 2, 120, 80}, 38, 0},
                        Case{{10, 8, 100, 60}, 20, 6}, Case{{20, 15, 90, 50}, 4, 11.5f}}) {
    Canvas direct(128, 96), masked(128, 96);
    const Paint paint = Paint::Linear({0, 0}, {0, 96}, {{0, Rgba{1, 0.5f, 0, 1}}, {1, Rgba{0, 0.2f, 1, 1}}});
    Mask mask(0, 0, 128, 96);
    if (c.width > 0) {
      // The opacity of 0.8 must act the same on both routes, so it is passed to the mask fill as
      // well.
      direct.FillOutline(c.box, c.radius, c.width, paint, 0.8f);
      mask.RoundedRectStroke(c.box, c.radius, c.width);
      masked.Fill(mask, paint, 0.8f);
    } else {
      direct.FillRoundedRect(c.box, c.radius, paint);
      mask.RoundedRect(c.box, c.radius);
      masked.Fill(mask, paint);
    }
    for (int y = 0; y < 96; ++y)
      for (int x = 0; x < 128; ++x) {
        const Pixel a = PixelAt(direct.Surface(), x, y), b = PixelAt(masked.Surface(), x, y);
        ASSERT_NEAR(a.a, b.a, 1) << x << "," << y;
        // A fully clear pixel shows no colour, so its colour bytes may differ between the two
        // routes.
        if (a.a > 0) {
          ASSERT_NEAR(a.r, b.r, 2) << x << "," << y;
          ASSERT_NEAR(a.b, b.b, 2) << x << "," << y;
        }
      }
  }
  Canvas shadow(128, 96);
  // The offset moves the shadow down by 4, so it spans y 24 to 64 while the body spans 20 to 60.
  // Row 64 is thus the shadow's lower edge, clear of the body.
  shadow.BoxShadow({30, 20, 60, 40}, 10, 16, {0, 4}, Rgba{0, 0, 0, 1});
  EXPECT_NEAR(PixelAt(shadow.Surface(), 60, 64).a, 128, 14);  // the edge, half faded
  EXPECT_EQ(PixelAt(shadow.Surface(), 60, 44).a, 0);          // under the body: left out
  EXPECT_EQ(PixelAt(shadow.Surface(), 10, 44).a, 0);          // beyond the fade
}

TEST(PaintTest, PicturesScaleDownByAveraging) {
  // A 2x2 checker of opaque black and clear, shrunk to one pixel, is black
  // at half opacity (not grey: clear pixels carry no colour).
  Canvas checker(2, 2);
  Mask dots(0, 0, 2, 2);
  dots.RoundedRect({0, 0, 1, 1}, 0).RoundedRect({1, 1, 1, 1}, 0);
  checker.Fill(dots, Paint::Solid(Rgba{0, 0, 0, 1}));
  Canvas small(1, 1);
  small.Draw(checker.Surface(), {0, 0, 1, 1});
  // Two of the four pixels are opaque, so the average alpha is 2 * 255 / 4, about 128.
  const Pixel p = PixelAt(small.Surface(), 0, 0);
  EXPECT_EQ(p.r, 0);
  EXPECT_NEAR(p.a, 128, 2);
}

TEST(PaintTest, TurnedPicturesLandTurnedAboutTheirMiddle) {
  // A 40x20 bar, red on its left half and blue on its right, turned a
  // quarter clockwise about (50, 50): red above, blue below, clear beside.
  Canvas bar(40, 20);
  bar.FillRoundedRect({0, 0, 20, 20}, 0, Paint::Solid(Rgba::Hex(0xff0000)));
  bar.FillRoundedRect({20, 0, 20, 20}, 0, Paint::Solid(Rgba::Hex(0x0000ff)));
  Canvas turned(100, 100);
  // acos(0) is a quarter turn in radians. The bar then covers x 40 to 60 and y 30 to 70.
  turned.DrawTurned(bar.Surface(), {50, 50}, 1, std::acos(0.0f));
  // Both points are 12 px from the centre along the turned bar, one in each colour. (30, 50) below
  // would be on the edge of the unturned bar, so it must now be clear.
  const Pixel above = PixelAt(turned.Surface(), 50, 38), below = PixelAt(turned.Surface(), 50, 62);
  EXPECT_TRUE(above.r == 255 && above.b == 0 && above.a == 255);
  EXPECT_TRUE(below.b == 255 && below.r == 0 && below.a == 255);
  EXPECT_EQ(PixelAt(turned.Surface(), 30, 50).a, 0);
  EXPECT_EQ(PixelAt(turned.Surface(), 50, 25).a, 0);
  // Halved and not turned, it covers 40..60 by 45..55.
  Canvas halved(100, 100);
  halved.DrawTurned(bar.Surface(), {50, 50}, 0.5f, 0);
  EXPECT_EQ(PixelAt(halved.Surface(), 41, 50).a, 255);
  EXPECT_EQ(PixelAt(halved.Surface(), 61, 50).a, 0);
  EXPECT_EQ(PixelAt(halved.Surface(), 50, 46).a, 255);
  EXPECT_EQ(PixelAt(halved.Surface(), 50, 56).a, 0);
}

TEST(PaintTest, MirroringTurnsAHalfOverOntoTheOther) {
  // The odd width leaves column 2 as the middle, with no partner: column 0 lands on 4 and column 1
  // on 3. Row 0 lands on row 3, so one dot ends up in all four corners.
  Canvas canvas(5, 4);
  canvas.FillRoundedRect({0, 0, 1, 1}, 0, Paint::Solid(Rgba::Hex(0xff0000)));
  canvas.MirrorLeftHalf();
  canvas.MirrorTopHalf();
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{4, 0}, std::pair{0, 3}, std::pair{4, 3}})
    EXPECT_EQ(PixelAt(canvas.Surface(), x, y).a, 255) << x << "," << y;
  for (const auto& [x, y] : {std::pair{1, 0}, std::pair{2, 0}, std::pair{3, 3}, std::pair{0, 1}, std::pair{4, 2}})
    EXPECT_EQ(PixelAt(canvas.Surface(), x, y).a, 0) << x << "," << y;
}

TEST(PictureNameTest, NumbersAreReadStrictly) {
  struct Case {
    const char* text;
    int value;  // -1: not a number in 0..15
  };
  // Beyond the range, the cases refuse a leading zero, an empty text, a sign, a trailing letter, a
  // leading space and a number too large for an int.
  for (const Case& c : {Case{"0", 0}, Case{"7", 7}, Case{"15", 15}, Case{"16", -1}, Case{"07", -1}, Case{"", -1},
                        Case{"-1", -1}, Case{"1a", -1}, Case{" 1", -1}, Case{"99999999999", -1}}) {
    const std::optional<int> read = PictureName::ReadNumber(c.text, 0, 15);
    // -1 can stand for a refused text because the accepted range starts at 0.
    EXPECT_EQ(read.value_or(-1), c.value) << '"' << c.text << '"';
  }
  const PictureName name("card/S14");
  EXPECT_EQ(name.Kind(), "card");
  EXPECT_EQ(name.Item(), "S14");
  // A name without a slash is all kind and has an empty item.
  EXPECT_EQ(PictureName("card").Item(), "");
}

}  // namespace
}  // namespace art
