// RotateInZAxis turns its picture only while its own autoRotate or the shared
// DoRotate flag is on, and asks for frames only then.

#include "menu/RotateInZAxis.h"

#include <gtest/gtest.h>

#include "engine/testing/EngineTest.h"

namespace Mainmenu::testing {
namespace {

class RotateInZAxisTest : public engine::testing::EngineTest {
 protected:
  RotateInZAxisTest() {
    // autoRotate is read at each load, so a test sets it before LoadNow; after that only
    // spinner->autoRotate has an effect. Each load also points spinner at the component of the new
    // scene.
    engine.scenes.Register("Leaderboard", [this](engine::Scene& scene) {
      engine::Node& picture = scene.Root().AddChild("Spinner");
      spinner = &scene.Add<RotateInZAxis>(picture, 10.0f, autoRotate);
    });
  }
  engine::Node& Picture() { return *engine.ui.Find("Scene/Leaderboard/Spinner"); }

  bool autoRotate = false;
  RotateInZAxis* spinner = nullptr;
};

TEST_F(RotateInZAxisTest, TurnsOnlyWhileEitherFlagIsOn) {
  struct Case {
    bool doRotate;
    bool autoRotate;
    float degreesAfterTwoSeconds;
  };
  // At 10 degrees a second, two seconds give 20. Both flags together give 20 as well: they do not
  // add up.
  const Case cases[] = {{false, false, 0}, {true, false, 20}, {false, true, 20}, {true, true, 20}};
  for (const auto& c : cases) {
    RotateInZAxis::DoRotate = c.doRotate;
    autoRotate = c.autoRotate;
    engine.scenes.LoadNow("Leaderboard");
    EXPECT_EQ(spinner->NeedsFrames(), c.doRotate || c.autoRotate);
    Advance(2);
    EXPECT_NEAR(Picture().Rotation(), c.degreesAfterTwoSeconds, 1e-3)
        << "DoRotate " << c.doRotate << ", autoRotate " << c.autoRotate;
  }
}

TEST_F(RotateInZAxisTest, TheLeaderboardsFlagStartsAndStopsEveryPicture) {
  engine.scenes.LoadNow("Leaderboard");
  Advance(1);
  RotateInZAxis::DoRotate = true;
  Advance(1);
  RotateInZAxis::DoRotate = false;
  Advance(1);
  // Only the second with the flag on counts, 1 s at 10 degrees. The next second at -30 gives 10 -
  // 30 = -20, so a negative angle is read as it is and not as 340.
  EXPECT_NEAR(Picture().Rotation(), 10, 1e-3);
  spinner->speed = -30;
  spinner->autoRotate = true;
  Advance(1);
  EXPECT_NEAR(Picture().Rotation(), -20, 1e-3);
}

TEST_F(RotateInZAxisTest, TheFlagOutlivesScenesAndClearsWithTheInstances) {
  RotateInZAxis::DoRotate = true;
  engine.scenes.LoadNow("Leaderboard");
  engine.scenes.LoadNow("Leaderboard");
  EXPECT_TRUE(RotateInZAxis::DoRotate);
  // Loading a scene leaves the static flag alone; this reset is what clears it.
  engine::ResetAllInstances();
  EXPECT_FALSE(RotateInZAxis::DoRotate);
}

TEST_F(RotateInZAxisTest, ALongTurnStaysWithinOneRound) {
  autoRotate = true;
  engine.scenes.LoadNow("Leaderboard");
  spinner->speed = 360;
  Advance(100.25);
  // 360 x 100.25 = 36090 degrees, which is 100 full rounds with 90 left over.
  EXPECT_NEAR(Picture().Rotation(), 90, 0.05);
}

}  // namespace
}  // namespace Mainmenu::testing
