// What the window draws: nothing while nothing changed, everything after a
// change or a lost frame, and only the moving particles' boxes, as often as
// they look different, while they move and nothing else changed.

#include <gtest/gtest.h>

#include "engine/sdl/RedrawPolicy.h"

namespace engine::sdl {
namespace {

using Action = RedrawPolicy::Action;

TEST(RedrawPolicyTest, DrawsOnlyWhatChanged) {
  struct Case {
    const char* what;
    std::uint64_t revision;
    bool lost, parts;
    double step, now;
    Action expected;
  };
  // After a first frame of revision 7 drawn at t = 1.
  const double step = 0.1;
  const Case cases[] = {
      {"nothing changed", 7, false, true, 0, 5, Action::Nothing},
      {"the tree changed", 8, false, true, 0, 1.001, Action::Everything},
      {"the frame was lost", 7, true, true, 0, 5, Action::Everything},
      {"particles move, too soon", 7, false, true, step, 1 + step * 0.5, Action::Nothing},
      {"particles move, due", 7, false, true, step, 1 + step, Action::MovingParts},
      {"particles move, no kept frame", 7, false, false, step, 1 + step, Action::Everything},
      {"particles move and the tree changed", 8, false, true, step, 1 + step, Action::Everything},
  };
  for (const auto& c : cases) {
    RedrawPolicy policy;
    ASSERT_EQ(policy.Decide(7, false, true, 0, 0.5), Action::Everything) << "the first frame";
    policy.Drawn(Action::Everything, 7, 1);
    EXPECT_EQ(policy.Decide(c.revision, c.lost, c.parts, c.step, c.now), c.expected) << c.what;
  }
}

TEST(RedrawPolicyTest, AStillScreenIsDrawnOnce) {
  RedrawPolicy policy;
  int drawn = 0;
  for (int pass = 0; pass < 100; ++pass) {
    const double now = pass * 0.016;
    const Action action = policy.Decide(3, false, true, 0, now);
    drawn += action != Action::Nothing;
    policy.Drawn(action, 3, now);
  }
  EXPECT_EQ(drawn, 1);
}

TEST(RedrawPolicyTest, MovingParticlesAreDrawnAtTheirOwnRate) {
  for (double step : {1.0 / 60, 1.0 / 30, 0.125}) {
    RedrawPolicy policy;
    policy.Drawn(Action::Everything, 3, 0);
    int parts = 0;
    for (int pass = 1; pass <= 600; ++pass) {  // one second of passes at 600 per second
      const double now = pass / 600.0;
      const Action action = policy.Decide(3, false, true, step, now);
      parts += action == Action::MovingParts;
      policy.Drawn(action, 3, now);
    }
    EXPECT_NEAR(parts, 1.0 / step, 2) << step;
    EXPECT_GT(policy.UntilParticles(1.0, step), 0) << step;
  }
}

}  // namespace
}  // namespace engine::sdl
