// The canvas fitted into windows of every shape: where it lands, and which
// canvas point lies under a window point (bars lie off the canvas).

#include <gtest/gtest.h>

#include "engine/sdl/Letterbox.h"

namespace engine::sdl {
namespace {

constexpr Vec2 kCanvas{1920, 1080};

TEST(LetterboxTest, TheCanvasFitsWholeAndCentred) {
  struct Case {
    int w, h;
    SDL_Rect viewport;
  };
  const Case cases[] = {
      {1920, 1080, {0, 0, 1920, 1080}},  // exact
      {960, 540, {0, 0, 960, 540}},      // smaller, same shape
      {1000, 1000, {0, 219, 1000, 562}},  // square: bars above and below
      {2000, 500, {556, 0, 888, 500}},    // wide: bars left and right
      {3840, 2160, {0, 0, 3840, 2160}},  // larger
  };
  for (const auto& c : cases) {
    const SDL_Rect v = Letterbox(kCanvas, c.w, c.h).Viewport();
    EXPECT_EQ(v.x, c.viewport.x) << c.w << "x" << c.h;
    EXPECT_EQ(v.y, c.viewport.y) << c.w << "x" << c.h;
    EXPECT_EQ(v.w, c.viewport.w) << c.w << "x" << c.h;
    EXPECT_EQ(v.h, c.viewport.h) << c.w << "x" << c.h;
  }
}

TEST(LetterboxTest, WindowPointsMapToCanvasPoints) {
  struct Case {
    int w, h;
    Vec2 window, canvas;
  };
  const Case cases[] = {
      {1920, 1080, {960, 540}, {0, 0}},        // the centre is the origin
      {1920, 1080, {0, 0}, {-960, 540}},       // top left: y points up on the canvas
      {1920, 1080, {1920, 1080}, {960, -540}},  // bottom right
      {960, 540, {480 + 100, 270 - 50}, {200, 100}},  // half size: every point counts double
      {1000, 1000, {500, 500}, {0, 0}},
      {1000, 1000, {0, 218.75f}, {-960, 540}},  // the canvas's top-left corner, below the top bar
      {2000, 500, {1000, 250}, {0, 0}},
      {2000, 500, {1000 + 444.44f, 0}, {960, 540}},
  };
  for (const auto& c : cases) {
    const Letterbox box(kCanvas, c.w, c.h);
    const Vec2 p = box.ToCanvas(c.window.x, c.window.y);
    EXPECT_NEAR(p.x, c.canvas.x, 0.05f) << c.w << "x" << c.h << " at " << c.window.x << "," << c.window.y;
    EXPECT_NEAR(p.y, c.canvas.y, 0.05f) << c.w << "x" << c.h << " at " << c.window.x << "," << c.window.y;
    const Vec2 back = box.ToOutput(p);
    EXPECT_NEAR(back.x, c.window.x, 0.01f);
    EXPECT_NEAR(back.y, c.window.y, 0.01f);
  }
}

TEST(LetterboxTest, PointsOnTheBarsLieOffTheCanvas) {
  const Letterbox tall(kCanvas, 1000, 1000);
  EXPECT_GT(tall.ToCanvas(500, 100).y, 540);   // the top bar
  EXPECT_LT(tall.ToCanvas(500, 900).y, -540);  // the bottom bar
  const Letterbox wide(kCanvas, 2000, 500);
  EXPECT_LT(wide.ToCanvas(100, 250).x, -960);
  EXPECT_GT(wide.ToCanvas(1900, 250).x, 960);
}

}  // namespace
}  // namespace engine::sdl
