#pragma once
// A test fixture with SDL started (events only, no display needed), the
// DejaVu fonts read, a test picture source, a log, and a small canvas drawn by
// the software renderer of a snapshot.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Layout.h"
#include "engine/Log.h"
#include "engine/UiTree.h"
#include "engine/sdl/FontBook.h"
#include "engine/sdl/SdlLibrary.h"
#include "engine/sdl/Snapshot.h"
#include "engine/sdl/tests/ColourPictures.h"

namespace engine::sdl::testing {

class SdlTest : public ::testing::Test {
 protected:
  static constexpr Vec2 kCanvas{400, 300};

  SdlTest() {
    std::string error;
    sdl = SdlLibrary::Start(SDL_INIT_EVENTS, error);
    if (sdl) fonts = FontBook::Load(FontBook::kDefaultFolder, error);
    if (fonts) shot = Snapshot::Create(kCanvas, pictures, *fonts, log, error);
    EXPECT_TRUE(shot) << error;
  }
  ~SdlTest() override {
    shot.reset();
    fonts.reset();
  }

  // A box with a picture under the scene layer (or a parent), at a point of its parent.
  Node& Box(const std::string& picture, Vec2 at, Vec2 size, Node* parent = nullptr) {
    return layout::Box(parent ? *parent : tree.SceneLayer(), picture, at, size, picture);
  }
  // Draws the tree at a time and reads the colour under a canvas point.
  SDL_Color Render(Vec2 point, double now = 0) {
    shot->Render(tree, now);
    return shot->PixelAt(point);
  }
  SDL_Color At(Vec2 point) const { return shot->PixelAt(point); }

  std::unique_ptr<SdlLibrary> sdl;
  std::unique_ptr<FontBook> fonts;
  ColourPictures pictures;
  Log log;
  UiTree tree{kCanvas};
  std::unique_ptr<Snapshot> shot;
};

// Whether a colour is near the expected one (each channel within the tolerance).
inline ::testing::AssertionResult Near(SDL_Color got, int r, int g, int b, int tolerance = 3) {
  const auto off = [&](int have, int want) { return have - want > tolerance || want - have > tolerance; };
  if (off(got.r, r) || off(got.g, g) || off(got.b, b))
    return ::testing::AssertionFailure() << "got (" << int(got.r) << ", " << int(got.g) << ", " << int(got.b)
                                         << "), expected (" << r << ", " << g << ", " << b << ")";
  return ::testing::AssertionSuccess();
}

// Whether a colour is black: nothing was drawn there.
inline bool Dark(SDL_Color c) { return c.r < 8 && c.g < 8 && c.b < 8; }

}  // namespace engine::sdl::testing
