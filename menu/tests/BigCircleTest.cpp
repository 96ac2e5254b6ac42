// The circle transition: linear scalings to 30 (0.75 s) and 0 (1 s), the
// callback at the end, and a scene change behind the covered screen.

#include "menu/BigCircle.h"

#include <gtest/gtest.h>

#include "menu/tests/MenuFixture.h"

namespace Mainmenu::testing {
namespace {

// Runs the circle transition on the fixture's simulated clock and reads its progress from the
// circle node's scale, where kCoverScale hides the whole screen and 0 leaves it open. A test
// starts a shrink or an explode, advances the clock by a part of its length and checks the scale,
// the cover the UI reports, and the callbacks. The menu must be loaded with the circle switched
// on, so the constructor sets that flag before it loads.
class BigCircleTest : public MenuFixture {
 protected:
  BigCircleTest() {
    withCircle = true;
    LoadMenu();
  }
  float Scale() { return At(std::string(kMenu) + "BigCircle").Scale().x; }
};

TEST_F(BigCircleTest, EachSceneStartsCovered) {
  EXPECT_FLOAT_EQ(Scale(), BigCircle::kCoverScale);
  EXPECT_EQ(engine.ui.Cover(), &At(std::string(kMenu) + "BigCircle")) << "nothing under it needs drawing";
}

// The growth takes 0.75 s. At 0.5 s the scene still shows round the circle, so it must be drawn;
// 0.3 s later the clock stands at 0.8 s and the circle is the cover again.
TEST_F(BigCircleTest, TheSceneIsDrawnFromTheFirstFrameOfAShrinkUntilTheScreenIsCoveredAgain) {
  BigCircle::instance->BigCircleShrink();
  EXPECT_EQ(engine.ui.Cover(), nullptr);
  Advance(1);
  BigCircle::instance->BigCircleExplode();
  Advance(0.5);
  EXPECT_EQ(engine.ui.Cover(), nullptr) << "still growing";
  Advance(0.3);
  EXPECT_EQ(engine.ui.Cover(), &At(std::string(kMenu) + "BigCircle"));
}

TEST_F(BigCircleTest, TransitionsScaleLinearlyAndCallBackAtTheEnd) {
  struct Case {
    const char* name;
    bool explode;
    float from;
    double halfway;
    float atHalfway;
    double end;
    float to;
  };
  // A shrink loses 30 in 1 s, so 0.5 s leaves 15. An explode gains 30 in 0.75 s, so 0.25 s reaches
  // 10.
  const Case cases[] = {{"shrink", false, 30, 0.5, 15, 1.0, 0}, {"explode", true, 0, 0.25, 10, 0.75, 30}};
  for (const auto& c : cases) {
    LoadMenu();
    engine::Node& circle = At(std::string(kMenu) + "BigCircle");
    // A freshly loaded scene stands at the cover scale, so the explode case needs its starting
    // scale of 0 set by hand.
    circle.SetScale({c.from, c.from});
    int calls = 0;
    const double start = engine.queue.Now();
    auto callBack = [&] { ++calls; };
    if (c.explode) BigCircle::instance->BigCircleExplode(callBack);
    else BigCircle::instance->BigCircleShrink(callBack);
    Advance(c.halfway);
    EXPECT_NEAR(circle.Scale().x, c.atHalfway, 1e-3) << c.name << ": linear";
    EXPECT_FLOAT_EQ(circle.Scale().y, circle.Scale().x) << c.name << ": uniform";
    // Stops one frame short of the end, so that a callback fired a single frame early is caught.
    Advance(c.end - c.halfway - kFrame);
    EXPECT_EQ(calls, 0) << c.name << ": not before the end";
    Advance(kFrame);
    EXPECT_NEAR(engine.queue.Now() - start, c.end, 1e-9);
    EXPECT_EQ(calls, 1) << c.name;
    EXPECT_FLOAT_EQ(circle.Scale().x, c.to) << c.name;
    Advance(2);
    EXPECT_EQ(calls, 1) << c.name;
  }
}

TEST_F(BigCircleTest, WithoutCallbackATransitionOnlyScales) {
  parts.circle->BigCircleShrink();
  Advance(1);
  EXPECT_FLOAT_EQ(Scale(), 0);
  EXPECT_EQ(engine.scenes.ActiveSceneName(), SceneNames::MainmenuSceneName);
}

TEST_F(BigCircleTest, ANewTransitionReplacesOneStillRunning) {
  parts.circle->BigCircleShrink();
  Advance(0.5);
  int loads = 0;
  // Both explodes count into the same variable. The second replaces the first along with its
  // callback, so the total is 1 and a double tap cannot load a scene twice.
  parts.circle->BigCircleExplode([&] { ++loads; });
  parts.circle->BigCircleExplode([&] { ++loads; });  // a double tap
  Advance(0.75);
  EXPECT_FLOAT_EQ(Scale(), BigCircle::kCoverScale);
  EXPECT_EQ(loads, 1);
  Advance(1);
  EXPECT_FLOAT_EQ(Scale(), BigCircle::kCoverScale) << "the shrink did not come back";
}

TEST_F(BigCircleTest, TheNextSceneLoadsBehindTheCoveredScreenAndUncoversItself) {
  parts.circle->BigCircleShrink();
  Advance(1);
  Tap(std::string(kMenu) + "Behind");
  EXPECT_EQ(tapsBehind, 1) << "uncovered, the scene can be tapped";
  BigCircle::instance->BigCircleExplode([] { SceneOpener::instance->LoadScene(SceneNames::CallBreakGamePlay); });
  Advance(0.5);
  Tap(std::string(kMenu) + "Behind");
  EXPECT_EQ(tapsBehind, 1) << "the circle blocks taps while it covers";
  // The first 0.25 s completes the 0.75 s growth, whose callback asks for the scene; the extra
  // frame lets the load take place.
  Advance(0.25 + kFrame);
  EXPECT_EQ(engine.scenes.ActiveSceneName(), SceneNames::CallBreakGamePlay);
  ASSERT_TRUE(BigCircle::instance);
  engine::Node& tableCircle = At(std::string(kTable) + "BigCircle");
  EXPECT_FLOAT_EQ(tableCircle.Scale().x, BigCircle::kCoverScale);
  BigCircle::instance->BigCircleShrink();
  Advance(1);
  EXPECT_FLOAT_EQ(tableCircle.Scale().x, 0) << "the instance is the new scene's circle";

  SceneOpener::instance->LoadMainmenu();
  Advance(kFrame);
  EXPECT_EQ(engine.scenes.ActiveSceneName(), SceneNames::MainmenuSceneName);
}

TEST_F(BigCircleTest, AnUnknownSceneIsLoggedAndTheSceneStays) {
  SceneOpener::instance->LoadScene("NoSuchTable");
  Advance(kFrame);
  EXPECT_EQ(engine.scenes.ActiveSceneName(), SceneNames::MainmenuSceneName);
  EXPECT_TRUE(engine.log.Mentions("NoSuchTable"));
}

}  // namespace
}  // namespace Mainmenu::testing
