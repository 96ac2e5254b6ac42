// The software renderer's pixels for the parts of the UI tree: tints, fades,
// turns about the pivot, scale, clipping, drawing order, inactive subtrees,
// text alignment, placeholders, textures made once, copies and texts of an
// old scale dropped at a new one, faces replaced, and the boxes of moving
// particles (a box redrawn alone matches a whole redraw).

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>

#include "engine/FadeGroup.h"
#include "engine/Image.h"
#include "engine/ParticleEffect.h"
#include "engine/ScrollView.h"
#include "engine/TextInput.h"
#include "engine/TextLabel.h"
#include "engine/sdl/tests/SdlTest.h"

namespace engine::sdl::testing {
namespace {

// The tests share the tree, picture source, fonts, log and last snapshot that SdlTest provides.
// Most build a few nodes, call Render, which draws a frame and returns the colour at one canvas
// point, then read further points of that same frame with At. At therefore shows the tree as it
// was at the last drawing, and a change to a node needs another Render before it can be seen. The
// canvas is 400 by 300 units with its origin in the centre and y pointing up, so x runs from -200
// to 200 and y from -150 to 150.
class SdlRendererTest : public SdlTest {};

// The expected colour is picture times tint times alpha over a black background: white with green
// 0.5 and alpha 0.5 gives 255 * 0.5 * 0.5, about 64.
TEST_F(SdlRendererTest, TintMultipliesThePictureAndItsAlphaIsOpacity) {
  struct Case {
    const char* picture;
    Color tint;
    int r, g, b;
  };
  const Case cases[] = {
      {"white", {1, 0.5f, 0, 1}, 255, 128, 0},
      {"white", {1, 0.5f, 0, 0.5f}, 128, 64, 0},
      {"red", {0.5f, 0.5f, 0.5f, 1}, 128, 0, 0},
      {"blue", {1, 1, 0, 1}, 0, 0, 0},
      {"white", {1, 1, 1, 0}, 0, 0, 0},
  };
  for (const auto& c : cases) {
    // Each case starts from an empty layer; otherwise a see-through picture would show the one of
    // the case before.
    tree.SceneLayer().DestroyChildren();
    Box(c.picture, {0, 0}, {100, 100}).GetImage()->SetTint(c.tint);
    EXPECT_TRUE(Near(Render({0, 0}), c.r, c.g, c.b)) << c.picture;
  }
}

// The grey of a white picture is 255 times every opacity on the way down: 0.5 outside, 0.5 inside
// and 1 on the image give about 64. An outer 0 hides the picture whatever the rest says.
TEST_F(SdlRendererTest, FadeGroupsMultiplyTheOpacityOfTheirSubtree) {
  struct Case {
    float outer, inner, image;
    int grey;
  };
  const Case cases[] = {{1, 1, 1, 255}, {0.5f, 1, 1, 128}, {0.5f, 0.5f, 1, 64}, {0.5f, 1, 0.5f, 64}, {0, 1, 1, 0}};
  for (const auto& c : cases) {
    tree.SceneLayer().DestroyChildren();
    Node& outer = layout::Box(tree.SceneLayer(), "Outer", {0, 0}, {200, 200});
    outer.AddFadeGroup(c.outer);
    Node& inner = layout::Box(outer, "Inner", {0, 0}, {200, 200});
    inner.AddFadeGroup(c.inner);
    Box("white", {0, 0}, {100, 100}, &inner).GetImage()->SetAlpha(c.image);
    EXPECT_TRUE(Near(Render({0, 0}), c.grey, c.grey, c.grey)) << c.outer << " " << c.inner << " " << c.image;
  }
}

// A positive angle turns counterclockwise: at 90 degrees the bar points up, so (0, 80) is lit and
// (0, -80) is dark.
TEST_F(SdlRendererTest, NodesTurnAboutTheirPivot) {
  // A bar 100 long whose pivot is its left end, at the centre of the canvas.
  struct Case {
    float degrees;
    Vec2 lit, dark;
  };
  const Case cases[] = {
      {0, {80, 0}, {-80, 0}}, {90, {0, 80}, {0, -80}}, {180, {-80, 0}, {80, 0}}, {-90, {0, -80}, {0, 80}}};
  for (const auto& c : cases) {
    tree.SceneLayer().DestroyChildren();
    Node& bar = Box("white", {0, 0}, {100, 10});
    // Moving the pivot leaves the node's position alone, so the bar now covers x from 0 to 100
    // instead of -50 to 50. Without this the lit points, 80 units out, would lie beyond both ends.
    bar.SetPivot({0, 0.5f});
    bar.SetRotation(c.degrees);
    Render({0, 0});
    EXPECT_FALSE(Dark(At(c.lit))) << c.degrees;
    EXPECT_TRUE(Dark(At(c.dark))) << c.degrees;
  }
}

TEST_F(SdlRendererTest, APicturesCornersFollowItsTurnAndMirror) {
  struct Case {
    float degrees;
    Vec2 scale;
    int r, g, b;  // the colour at the canvas's top-left of the picture's place
  };
  const Case cases[] = {
      {0, {1, 1}, 255, 0, 0},   // red stays top left
      {90, {1, 1}, 0, 255, 0},  // turned left: the top-right corner comes to the top left
      {0, {-1, 1}, 0, 255, 0},  // mirrored left to right
      {0, {1, -1}, 0, 0, 255},  // mirrored top to bottom
  };
  for (const auto& c : cases) {
    tree.SceneLayer().DestroyChildren();
    Node& square = Box("quadrants", {0, 0}, {100, 100});
    square.SetRotation(c.degrees);
    square.SetScale(c.scale);
    // The point (-25, 25) is the middle of the square's top-left quarter, far from the seams
    // between colours. The wide tolerance of 40 cannot confuse two quadrants, because their
    // colours differ by 255 in at least two channels.
    EXPECT_TRUE(Near(Render({-25, 25}), c.r, c.g, c.b, 40)) << c.degrees << " " << c.scale.x << "," << c.scale.y;
  }
}

// The child's offset of 40 is doubled to 80 by the parent's scale and turned upwards, then added
// to the parent's place: (50, 0) + (0, 80) = (50, 80).
TEST_F(SdlRendererTest, ChildrenMoveWithTheirParentsTurnAndScale) {
  Node& parent = layout::Box(tree.SceneLayer(), "Parent", {50, 0}, {10, 10});
  Box("white", {40, 0}, {10, 10}, &parent);
  parent.SetRotation(90);
  parent.SetScale({2, 2});
  Render({0, 0});
  EXPECT_FALSE(Dark(At({50, 80}))) << "40 units along the parent's x axis, turned up and doubled";
  // This is where the child would sit if neither the turn nor the scale reached it: 50 + 40 = 90.
  EXPECT_TRUE(Dark(At({90, 0})));
  // At scale 2 the child covers x from 40 to 60, so 41 is lit; at scale 1 it would only start at
  // 45.
  EXPECT_FALSE(Dark(At({50 - 9, 80}))) << "the child is 20 wide at scale 2";
}

TEST_F(SdlRendererTest, ScrollViewsClipTheirContentToTheViewport) {
  // The run without clipping proves that something is drawn at the points outside the viewport, so
  // that their darkness in the other run comes from the clipping and not from an empty place.
  for (bool clipping : {true, false}) {
    tree.SceneLayer().DestroyChildren();
    Node& view = layout::Box(tree.SceneLayer(), "View", {0, 0}, {200, 100});
    auto& scroll = view.AddScrollView();
    scroll.SetClipping(clipping);
    Node& content = layout::Box(view, "Content", {0, 0}, {200, 400});
    scroll.SetContent(content);
    // Red fills the content's first 100 units (the viewport at offset 0), blue the rest.
    Node& red = Box("red", {0, 0}, {200, 100}, &content);
    // With anchor and pivot both at the top middle and no offset, the red strip hangs from the
    // content's top edge. The blue one stands on the bottom edge in the same way, and the heights
    // 100 + 300 fill the content's 400 without overlap.
    red.SetAnchor({0.5f, 1});
    red.SetPivot({0.5f, 1});
    red.SetAnchoredPosition({0, 0});
    Node& blue = Box("blue", {0, 0}, {200, 300}, &content);
    blue.SetAnchor({0.5f, 0});
    blue.SetPivot({0.5f, 0});
    blue.SetAnchoredPosition({0, 0});
    EXPECT_TRUE(Near(Render({0, 0}), 255, 0, 0)) << clipping;
    EXPECT_EQ(Dark(At({0, -100})), clipping) << "below the viewport";
    // The content moves up by 150 of the 300 units it can scroll (400 high in a viewport of 100).
    // Blue then reaches from y = 100 down to -200 and covers the centre, while the viewport still
    // ends at y = 50.
    scroll.ScrollBy(150);
    EXPECT_TRUE(Near(Render({0, 0}), 0, 0, 255)) << clipping;
    EXPECT_EQ(Dark(At({0, 80})), clipping) << "the red part, scrolled above the viewport";
  }
}

// Red covers x from -50 to 50 and blue from -20 to 80, so (10, 0) lies in both and shows the
// order, while (-40, 0) lies in red alone.
TEST_F(SdlRendererTest, LaterSiblingsDrawOverEarlierOnes) {
  Node& red = Box("red", {0, 0}, {100, 100});
  Box("blue", {30, 0}, {100, 100});
  EXPECT_TRUE(Near(Render({10, 0}), 0, 0, 255));
  EXPECT_TRUE(Near(At({-40, 0}), 255, 0, 0));
  red.SetAsLastSibling();
  EXPECT_TRUE(Near(Render({10, 0}), 255, 0, 0));
}

TEST_F(SdlRendererTest, InactiveNodesAndTheirSubtreesAreNotDrawn) {
  Node& parent = Box("red", {-100, 0}, {50, 50});
  // The child's place counts from its parent: -100 + 200 puts it at x = 100, clear of the parent,
  // so each can be checked by itself.
  Node& child = Box("blue", {200, 0}, {50, 50}, &parent);
  parent.SetActive(false);
  Render({0, 0});
  EXPECT_TRUE(Dark(At({-100, 0})));
  EXPECT_TRUE(Dark(At({100, 0}))) << "an active child of an inactive parent";
  parent.SetActive(true);
  child.SetActive(false);
  Render({0, 0});
  EXPECT_TRUE(Near(At({-100, 0}), 255, 0, 0));
  EXPECT_TRUE(Dark(At({100, 0})));
}

// Columns of the canvas where a label's pixels are lit.
std::pair<float, float> InkSpan(const Snapshot& shot, float y) {
  // The limits start crossed, so a row without ink returns first greater than last. The scan takes
  // one row only, at steps of one unit over the canvas's whole width.
  float first = 1e9f, last = -1e9f;
  for (float x = -200; x < 200; x += 1) {
    if (!Dark(shot.PixelAt({x, y}))) {
      first = std::min(first, x);
      last = std::max(last, x);
    }
  }
  return {first, last};
}

// The rectangle reaches from -150 to 150. Each case bounds the ink on both sides, so a text
// aligned to the wrong side leaves its range.
TEST_F(SdlRendererTest, TextSitsInItsRectangleAsAligned) {
  struct Case {
    TextAlign align;
    float minFirst, maxLast;
  };
  const Case cases[] = {{TextAlign::Left, -150, -20}, {TextAlign::Right, 20, 150}, {TextAlign::Center, -70, 70}};
  for (const auto& c : cases) {
    tree.SceneLayer().DestroyChildren();
    TextLabel& label = layout::Label(tree.SceneLayer(), "Label", "Hello", {0, 0}, {300, 60}, 30, Color::Hex(0xff0000));
    label.SetAlign(c.align);
    Render({0, 0});
    const auto [first, last] = InkSpan(*shot, 0);
    EXPECT_GE(first, c.minFirst) << static_cast<int>(c.align);
    EXPECT_LE(last, c.maxLast) << static_cast<int>(c.align);
    // Needed because a blank label would pass both checks above: its crossed limits are 1e9 and
    // -1e9.
    EXPECT_LT(first, last) << "the text is drawn";
  }
}

TEST_F(SdlRendererTest, TextTakesItsColourAndShrinksToFitItsRectangle) {
  layout::Label(tree.SceneLayer(), "Wide", "A text far too long for its box", {0, 0}, {120, 60}, 40,
                Color::Hex(0x00ff00));
  Render({0, 0});
  const auto [first, last] = InkSpan(*shot, 0);
  // The box is 120 wide, so the ink must stay within 60 units of the centre, with one more allowed
  // for rounding.
  EXPECT_GE(first, -61);
  EXPECT_LE(last, 61);
  // One strongly green pixel is enough, since the edges of letters are blended with the
  // background. If there is no ink the loop does not run and this stays false, so the test fails
  // as it should.
  bool green = false;
  for (float x = first; x <= last; ++x) {
    const SDL_Color c = At({x, 0});
    if (c.g > 200) green = true;
    EXPECT_LT(c.r, 10);
  }
  EXPECT_TRUE(green);
}

TEST_F(SdlRendererTest, AnUnknownPictureShowsAPlaceholderAndIsLoggedOnce) {
  Box("no-such-picture", {0, 0}, {100, 100});
  Render({0, 0});
  // The second frame meets the missing picture again; the count of one below shows that it is not
  // reported per frame.
  Render({0, 0});
  bool magenta = false;
  // A grid of 17 by 17 points is searched, so the test does not depend on where in the placeholder
  // the magenta lies.
  for (float y = -40; y <= 40; y += 5) {
    for (float x = -40; x <= 40; x += 5) {
      const SDL_Color c = At({x, y});
      magenta = magenta || (c.r > 200 && c.b > 200 && c.g < 50);
    }
  }
  EXPECT_TRUE(magenta);
  EXPECT_EQ(log.Count(LogLevel::Error, "no picture named \"no-such-picture\": drawing a placeholder"), 1u);
}

TEST_F(SdlRendererTest, EachPictureBecomesATextureOnce) {
  Box("red", {-100, 0}, {50, 50});
  Box("red", {0, 0}, {50, 50});
  Box("blue", {100, 0}, {50, 50});
  for (int frame = 0; frame < 3; ++frame) Render({0, 0});
  // The source counts every request, even for a picture it already holds, so a count of one over
  // three frames and two red nodes means the renderer kept its own texture.
  EXPECT_EQ(pictures.asked["red"], 1);
  EXPECT_EQ(pictures.asked["blue"], 1);
  EXPECT_EQ(shot->Renderer().Pictures().Size(), 2u);
}

TEST_F(SdlRendererTest, WhatLiesUnderTheCoverIsNotDrawnUntilTheCoverGoes) {
  Box("red", {-100, 0}, {50, 50});
  Node& cover = Box("blue", {0, 0}, {400, 300});
  Box("green", {100, 0}, {50, 50});  // over the cover
  tree.SetCover(&cover);
  Render({0, 0});
  // Looks the name up with count, as indexing the map would add an entry; the name must be absent,
  // not merely zero.
  EXPECT_EQ(pictures.asked.count("red"), 0u) << "a picture under the cover is not even drawn";
  EXPECT_TRUE(Near(At({-100, 0}), 0, 0, 255));
  EXPECT_TRUE(Near(At({100, 0}), 0, 255, 0)) << "what lies over the cover shows";
  cover.SetActive(false);
  EXPECT_TRUE(Near(Render({-100, 0}), 255, 0, 0)) << "a cover that is not shown hides nothing";
  cover.SetActive(true);
  tree.SetCover(nullptr);
  EXPECT_TRUE(Near(Render({0, 0}), 0, 0, 255));
  Node::Destroy(cover);
  EXPECT_EQ(tree.Cover(), nullptr) << "a destroyed cover is forgotten";
}

TEST_F(SdlRendererTest, PicturesNoNodeShowsAreReleasedAndComeBackWhenShownAgain) {
  Node& red = Box("red", {-100, 0}, {50, 50});
  Box("blue", {100, 0}, {50, 50}).SetActive(false);  // hidden, still part of the scene
  Render({0, 0});
  // Red has been drawn once by now, so the renderer holds it although no node names it any more;
  // that makes it the one picture to release.
  red.GetImage()->SetPicture("green");  // a scene change, in small
  Render({0, 0});
  SdlRenderer& renderer = shot->Renderer();
  renderer.KeepPicturesOf(tree);
  EXPECT_EQ(pictures.released["red"], 1) << "no node shows it now";
  EXPECT_EQ(pictures.released["green"], 0);
  EXPECT_EQ(pictures.released["blue"], 0) << "a hidden node keeps its picture";
  EXPECT_EQ(renderer.Copies().Count(), 0u) << "copies of the old scene go too";
  red.GetImage()->SetPicture("red");
  EXPECT_TRUE(Near(Render({-100, 0}), 255, 0, 0)) << "drawn again from the source";
  // The source made red a second time, because releasing it had freed the first surface.
  EXPECT_EQ(pictures.asked["red"], 2);
}

TEST_F(SdlRendererTest, ANewScaleDropsTheCopiesAndTextsOfTheOldOne) {
  // A tinted picture (drawn from a scaled copy on the CPU) and a text.
  Box("white", {-100, 0}, {120, 80}).GetImage()->SetTint({1, 0.5f, 0, 1});
  layout::Label(tree.SceneLayer(), "Title", "Scores", {0, 100}, {300, 60}, 40);
  SdlRenderer& renderer = shot->Renderer();
  // A window resized back and forth: each size is drawn twice (the second
  // frame reuses what the first made), and what is held stays that of one size.
  const float scales[] = {1, 0.5f, 0.75f, 1, 0.5f, 0.75f, 1};
  std::map<float, std::size_t> pixelsAt;
  for (const float scale : scales) {
    for (int frame = 0; frame < 2; ++frame) renderer.Draw(tree, 0, TargetSpace{kCanvas, scale});
    // One copy after two frames means both that the second frame reused it and that the copy of
    // the previous scale is gone.
    EXPECT_EQ(renderer.Copies().Count(), 1u) << scale;
    EXPECT_EQ(renderer.Texts().Size(), 1u) << scale;
    EXPECT_EQ(fonts->OpenSizes(), 1u) << scale;
    // The first visit to a scale records the pixels held; emplace leaves that entry alone on later
    // visits, which must then match it.
    const auto [first, added] = pixelsAt.emplace(scale, renderer.Copies().Pixels());
    if (!added) {
      EXPECT_EQ(renderer.Copies().Pixels(), first->second) << scale;
    }
  }
  EXPECT_EQ(pixelsAt[1], 120u * 80u);
  EXPECT_EQ(pixelsAt[0.5f], 60u * 40u);
  EXPECT_TRUE(Near(At({-100, 0}), 255, 128, 0)) << "the last frame, at scale 1, shows the copy";
}

// The width of a text rendered by the renderer's texts at 40 pixels.
int RenderedWidth(SdlRenderer& renderer, const std::string& text) {
  // Asks the text cache directly, without drawing a frame, so a text it already holds comes back
  // with its old width. A text that cannot be rendered gives -1.
  const TextCache::Rendered* rendered = renderer.Texts().Get(text, 40, false, TextAlign::Left);
  return rendered ? rendered->width : -1;
}

TEST_F(SdlRendererTest, ReplacedFacesAreDrawnOnceTheTextsAreResetAndAFailedReplacementKeepsTheOld) {
  namespace fs = std::filesystem;
  // The process number keeps test runs going on at the same time out of each other's folders.
  const fs::path root = fs::temp_directory_path() / ("callbreak-faces-" + std::to_string(::getpid()));
  // Other faces under the game's file names: DejaVu Sans Mono, whose "i" is much wider.
  const fs::path mono = root / "mono", junk = root / "junk";
  fs::create_directories(mono);
  fs::create_directories(junk);
  const fs::path system(FontBook::kDefaultFolder);
  fs::copy_file(system / "DejaVuSansMono.ttf", mono / FontBook::kRegularFile);
  fs::copy_file(system / "DejaVuSansMono-Bold.ttf", mono / FontBook::kBoldFile);
  // The temporary stream closes at the end of this statement, so the text is on disk before
  // Replace reads it. Only the regular face is junk; the bold one beside it is good, so one bad
  // file must be enough to refuse the folder.
  std::ofstream(junk / FontBook::kRegularFile) << "not a font";
  fs::copy_file(system / FontBook::kBoldFile, junk / FontBook::kBoldFile);

  SdlRenderer& renderer = shot->Renderer();
  const int sans = RenderedWidth(renderer, "iiii");
  std::string error;
  ASSERT_TRUE(fonts->Replace(mono.string(), error)) << error;
  EXPECT_EQ(fonts->OpenSizes(), 0u) << "the sizes of the old faces are closed";
  EXPECT_EQ(RenderedWidth(renderer, "iiii"), sans) << "a kept text stays until the texts are reset";
  renderer.Texts().Reset();
  const int wide = RenderedWidth(renderer, "iiii");
  EXPECT_GT(wide, sans * 3 / 2);

  const std::pair<fs::path, const char*> bad[] = {{root / "nowhere", "cannot read font"}, {junk, "cannot use font"}};
  for (const auto& [folder, why] : bad) {
    error.clear();
    EXPECT_FALSE(fonts->Replace(folder.string(), error)) << folder;
    EXPECT_NE(error.find(why), std::string::npos) << error;
    // Without this reset the width would come from the kept text and match even if the failed
    // replacement had damaged the faces.
    renderer.Texts().Reset();
    EXPECT_EQ(RenderedWidth(renderer, "iiii"), wide) << "the faces taken before stay";
  }
  fs::remove_all(root);
}

TEST_F(SdlRendererTest, OnlyPlayingVisibleMovingEffectsAskForRedraws) {
  Node& glow = layout::Box(tree.SceneLayer(), "Glow", {50, 20}, {100, 60});
  auto& effect = glow.AddParticleEffect("glow");
  Render({0, 0});
  EXPECT_TRUE(shot->Renderer().MovingRegions().empty()) << "not playing";
  effect.Play(0);
  Render({0, 0}, 0.3);
  // Stops the test here if there is no region, since front on an empty list is undefined.
  ASSERT_EQ(shot->Renderer().MovingRegions().size(), 1u);
  EXPECT_DOUBLE_EQ(shot->Renderer().MovingStep(), ParticlePainter::Step("glow"));
  const SDL_Rect box = shot->Renderer().MovingRegions().front();
  // The glow's rectangle: x 0..100, y -10..50 on the canvas, which is 200..300, 100..160 in pixels.
  EXPECT_LE(box.x, 200);
  // The box may reach up to 3 pixels beyond the glow but must never be smaller, or a partial
  // redraw would leave old pixels at its edges.
  EXPECT_GE(box.x, 197);
  EXPECT_LE(box.y, 100);
  EXPECT_GE(box.x + box.w, 300);
  EXPECT_LE(box.x + box.w, 303);
  EXPECT_GE(box.y + box.h, 160);
  glow.SetActive(false);
  Render({0, 0}, 0.4);
  EXPECT_TRUE(shot->Renderer().MovingRegions().empty()) << "inactive";
  // A step of 0 is what lets WindowLoop::Wait sleep without waking for particle frames.
  EXPECT_EQ(shot->Renderer().MovingStep(), 0);
  glow.SetActive(true);
  effect.SetKind("coins");
  effect.Play(1);
  Render({0, 0}, 1.5);
  EXPECT_FALSE(shot->Renderer().MovingRegions().empty()) << "coins in the air";
  // The burst began at time 1, so this frame is drawn at exactly the age at which it counts as
  // ended.
  Render({0, 0}, 1 + ParticlePainter::kCoinBurstSeconds);
  EXPECT_TRUE(shot->Renderer().MovingRegions().empty()) << "the burst is over";
}

// Redraws only the effect's box over an older frame and compares the result with a full drawing at
// the same time. It holds only if the region drawing clears the old pieces and also repeats the
// nodes below and above the effect in their order.
TEST_F(SdlRendererTest, ABoxRedrawnAloneMatchesAWholeRedraw) {
  Box("blue", {0, 0}, {300, 200});
  Node& glow = layout::Box(tree.SceneLayer(), "Glow", {-60, 0}, {120, 120});
  glow.AddParticleEffect("glitter").Play(0);
  Box("red", {-60, 0}, {30, 30});  // drawn over the glitter
  shot->Render(tree, 0.2);
  // The box comes from the frame at 0.2 yet serves the one at 0.7: pieces stay inside the effect's
  // rectangle at every age, so it covers both the old and the new ones.
  const SDL_Rect box = shot->Renderer().MovingRegions().front();
  shot->Renderer().DrawRegion(tree, 0.7, TargetSpace{kCanvas, 1, 0, 0}, box);
  // A copy is needed because the next Render draws into the same surface.
  SdlPtr<SDL_Surface> partial(SDL_DuplicateSurface(shot->Surface()));
  shot->Render(tree, 0.7);
  SDL_Surface* whole = shot->Surface();
  ASSERT_EQ(partial->pitch, whole->pitch);
  int different = 0;
  // Compares row by row, four bytes to a pixel, and leaves out any padding at the end of a row,
  // whose content means nothing. The sum counts rows, not pixels.
  for (int y = 0; y < whole->h; ++y)
    different += std::memcmp(static_cast<Uint8*>(partial->pixels) + y * partial->pitch,
                             static_cast<Uint8*>(whole->pixels) + y * whole->pitch, static_cast<size_t>(whole->w) * 4) != 0;
  EXPECT_EQ(different, 0) << "rows that differ";
}

TEST_F(SdlRendererTest, AnUnknownParticleKindDrawsNothingAndIsLoggedOnce) {
  layout::Box(tree.SceneLayer(), "Sparks", {0, 0}, {100, 100}).AddParticleEffect("fireworks").Play(0);
  EXPECT_TRUE(Dark(Render({0, 0}, 0.5)));
  Render({0, 0}, 0.6);
  // An effect that draws nothing must not ask for redraws either, or the window would keep waking
  // for it.
  EXPECT_TRUE(shot->Renderer().MovingRegions().empty());
  EXPECT_EQ(log.Count(LogLevel::Error, "no particle effect named \"fireworks\": drawing nothing"), 1u);
}

TEST_F(SdlRendererTest, ALongTextInAFieldKeepsItsSizeAndShowsItsEndWhereTheCaretIs) {
  Node& field = layout::Box(tree.SceneLayer(), "Field", {0, 0}, {120, 60});
  TextInput& input = field.AddTextInput();
  TextLabel& style = field.AddText();
  style.SetFontSize(40);
  style.SetColor(Color::Hex(0x00ff00));
  style.SetAlign(TextAlign::Left);
  input.SetText("Hi");
  Render({0, 0});
  const auto shortSpan = InkSpan(*shot, 0);
  EXPECT_LE(shortSpan.first, -50) << "a short text starts at the left edge";
  input.SetText("A name far too long for its field");
  Render({0, 0});
  const auto [first, last] = InkSpan(*shot, 0);
  EXPECT_GE(first, -61) << "cut at the field's left edge";
  EXPECT_LE(last, 61);
  EXPECT_GE(last, 45) << "its end shows at the right edge";
  // Not shrunk: a letter is as tall as in a short text.
  int tall = 0;
  // Counts the lit rows in a column just inside the last letter, a "d", whose tall stem is on its
  // right. Squeezed into 120 units, the 33 characters would get less than 4 units each and the
  // stem would fall well short of 12.
  for (float y = -30; y < 30; ++y) tall += !Dark(At({last - 3, y})) ? 1 : 0;
  EXPECT_GE(tall, 12);
}

// The banner is in the overlay layer, so the scene's dimmer does not cover it; the renderer has to
// darken it by the tree's SceneDim instead. At 0.7 white becomes 255 * 0.3, about 77, for the
// banner and the scene alike.
TEST_F(SdlRendererTest, ANodeUnderTheScenesDialogsIsDimmedWithTheScene) {
  Box("white", {0, 0}, {400, 300});
  Node& banner = layout::Box(tree.OverlayLayer(), "Banner", {0, 120}, {400, 60}, "white");
  tree.PutUnderSceneDialogs(banner);
  FadeGroup& dimmer = layout::Dimmer(tree.SceneLayer(), "Dim", {400, 300});
  EXPECT_TRUE(Near(Render({0, 120}), 255, 255, 255)) << "no dialog: the banner as it is";
  dimmer.GetNode().SetActive(true);
  dimmer.SetAlpha(0.7f);
  EXPECT_NEAR(tree.SceneDim(), 0.7f, 1e-6);
  EXPECT_TRUE(Near(Render({0, 120}), 77, 77, 77)) << "the banner is dimmed as the scene is";
  EXPECT_TRUE(Near(At({0, 0}), 77, 77, 77));
}

}  // namespace
}  // namespace engine::sdl::testing
