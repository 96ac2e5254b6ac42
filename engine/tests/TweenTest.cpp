// Tweens: values along the way for each ease, ends, completion order, stopping,
// paths, the shortest turn, zero-length moves and death with the node.

#include <gtest/gtest.h>

#include <vector>

#include "engine/FadeGroup.h"
#include "engine/FrameLoop.h"
#include "engine/Image.h"
#include "engine/tests/Probe.h"

namespace engine::testing {
namespace {

class TweenTest : public ::testing::Test {
 protected:
  // The engine comes first because members are initialised in this order, and both the loop and
  // the node are made from it.
  Engine engine;
  FrameLoop loop{engine};
  Node& node = engine.ui.SceneLayer().AddChild("n");
  // Runs fixed frames up to the time (a whole number of frames from now).
  void RunTo(double time) {
    while (engine.queue.Now() < time - 1e-9) loop.Frame();
  }
};

struct EaseCase {
  Ease ease;
  double at;
  float expected;  // of a move from 0 to 100 over 1 s
};

TEST_F(TweenTest, ValuesAlongTheWayFollowTheEase) {
  // OutQuad is t(2 - t): 0.25 gives 0.25 * 1.75 = 0.4375, so 43.75. OutBack is 1 + 2.70158(t -
  // 1)^3 + 1.70158(t - 1)^2: at 0.5 that is 1 - 0.3377 + 0.4254 = 1.0877. Default gives the
  // OutQuad value at the halfway point.
  const EaseCase cases[] = {
      {Ease::Linear, 0.25, 25.0f},   {Ease::Linear, 0.5, 50.0f},
      {Ease::OutQuad, 0.25, 43.75f}, {Ease::OutQuad, 0.5, 75.0f},
      {Ease::OutBack, 0.5, 108.76975f},   // overshoot 1.70158: past the end before settling
      {Ease::OutBack, 0.75, 106.41365f},
      {Ease::Default, 0.5, 75.0f},
  };
  for (const auto& c : cases) {
    // A new engine for each case starts the clock at 0, so c.at can be compared with Now()
    // directly.
    Engine e;
    FrameLoop l(e);
    Node& n = e.ui.SceneLayer().AddChild("n");
    e.tweens.MoveLocalX(n, 100, 1.0).SetEase(c.ease);
    while (e.queue.Now() < c.at - 1e-9) l.Frame();
    EXPECT_NEAR(n.LocalPosition().x, c.expected, 1e-3) << "ease " << static_cast<int>(c.ease) << " at " << c.at;
  }
}

TEST_F(TweenTest, OutBackOvershootsThenEndsExactly) {
  engine.tweens.MoveAnchoredY(node, 10, 1.0).SetEase(Ease::OutBack);
  float highest = 0;
  // The 1e-9 absorbs rounding in the clock, so the loop stops on the frame at 1.0 and not one
  // later.
  while (engine.queue.Now() < 1.0 - 1e-9) {
    loop.Frame();
    highest = std::max(highest, node.AnchoredPosition().y);
  }
  // The curve already stands at about 10.88 halfway through, so 10.5 leaves room for frames that
  // miss the exact peak.
  EXPECT_GT(highest, 10.5f);
  EXPECT_FLOAT_EQ(node.AnchoredPosition().y, 10.0f);
}

// The moves overlap on one node and end at different times. If either wrote the whole position, it
// would overwrite the other's axis.
TEST_F(TweenTest, OneAxisMovesLeaveTheOtherAxisFree) {
  node.SetLocalPosition({0, -415});
  engine.tweens.MoveLocalX(node, 330, 0.5);
  engine.tweens.MoveLocalY(node, 200, 1.0);
  RunTo(1.0);
  EXPECT_EQ(node.LocalPosition(), (Vec2{330, 200}));
}

TEST_F(TweenTest, AnchoredMovesCountFromTheAnchor) {
  Node& parent = engine.ui.SceneLayer().AddChild("p");
  parent.SetSize({400, 200});
  Node& child = parent.AddChild("c");
  child.SetAnchor({0.5f, 1.0f});  // top centre of the parent
  engine.tweens.MoveAnchored(child, {0, 1500}, 0.6);
  RunTo(0.6);
  EXPECT_EQ(child.AnchoredPosition(), (Vec2{0, 1500}));
  // Local positions count from the parent's centre, and the parent is 200 high, so its top centre
  // is at y = 100: 100 + 1500 = 1600.
  EXPECT_EQ(child.LocalPosition(), (Vec2{0, 1600}));
}

TEST_F(TweenTest, CompletionsRunInOrderOfTheirEnds) {
  std::vector<int> done;
  Node& other = engine.ui.SceneLayer().AddChild("o");
  engine.tweens.MoveLocalX(node, 1, 1.0).OnComplete([&] { done.push_back(1); });
  engine.tweens.ScaleTo(other, 2, 0.5).OnComplete([&] { done.push_back(2); });
  engine.tweens.RotateTo(node, 30, 1.0).OnComplete([&] { done.push_back(3); });
  engine.tweens.MoveLocalY(other, 5, 0.2).SetDelay(0.8).OnComplete([&] { done.push_back(4); });
  RunTo(2);
  EXPECT_EQ(done, (std::vector<int>{2, 1, 3, 4}));
  EXPECT_EQ(engine.tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, DelayHoldsTheValueUntilItStarts) {
  node.SetLocalPosition({0, -1000});
  engine.tweens.MoveAnchoredY(node, 0, 1.0).SetDelay(1.5);
  RunTo(1.5);
  EXPECT_FLOAT_EQ(node.LocalPosition().y, -1000.0f);
  RunTo(2.0);
  // Half a second into the move the default ease has covered 0.75 of the way: -1000 + 750 = -250.
  EXPECT_NEAR(node.LocalPosition().y, -250.0f, 1e-3);
}

TEST_F(TweenTest, KillStopsWhereItIsWithoutCompleting) {
  bool completed = false;
  Tween t = engine.tweens.MoveLocalX(node, 100, 1.0).SetEase(Ease::Linear).OnComplete([&] { completed = true; });
  RunTo(0.5);
  t.Kill();
  EXPECT_FALSE(t.IsActive());
  // Runs well past the original end at 1.0, so a completion or a further step would have shown.
  RunTo(2);
  EXPECT_FALSE(completed);
  EXPECT_NEAR(node.LocalPosition().x, 50.0f, 1e-3);
}

TEST_F(TweenTest, PathPassesThroughItsPointsAtEvenSpeed) {
  // The path begins at the node's own position, here the origin, so three points make three legs
  // of 100 each. At 300 units in 3 s, 1.5 s is halfway up the second leg: (100, 50).
  const Vec2 points[] = {{100, 0}, {100, 100}, {0, 100}};
  engine.tweens.MovePath(node, points, 3.0).SetEase(Ease::Linear);
  std::vector<Vec2> seen;
  for (double t : {0.5, 1.0, 1.5, 2.0, 2.5, 3.0}) {
    RunTo(t);
    seen.push_back(node.LocalPosition());
  }
  const Vec2 expected[] = {{50, 0}, {100, 0}, {100, 50}, {100, 100}, {50, 100}, {0, 100}};
  for (std::size_t i = 0; i < seen.size(); ++i) {
    EXPECT_NEAR(seen[i].x, expected[i].x, 1e-2) << i;
    EXPECT_NEAR(seen[i].y, expected[i].y, 1e-2) << i;
  }
}

TEST_F(TweenTest, RotationTurnsTheShortestWay) {
  struct Case {
    float from, to, halfway;
  };
  // From 350 to 10 the short way is +20, so the halfway angle is 360 and not 180. From -90 to 180
  // it is -90, not +270, which gives -135.
  const Case cases[] = {{90, 0, 45}, {350, 10, 360}, {10, 350, 0}, {-90, 180, -135}, {0, 90, 45}};
  for (const auto& c : cases) {
    Engine e;
    FrameLoop l(e);
    Node& n = e.ui.SceneLayer().AddChild("n");
    n.SetRotation(c.from);
    e.tweens.RotateTo(n, c.to, 1.0).SetEase(Ease::Linear);
    while (e.queue.Now() < 0.5 - 1e-9) l.Frame();
    EXPECT_NEAR(n.Rotation(), c.halfway, 1e-3) << c.from << " to " << c.to;
    while (e.queue.Now() < 1.0 - 1e-9) l.Frame();
    // On the way the angle may leave the range of the two ends, but the final value is the one
    // asked for: 350 to 10 ends on 10, not 370.
    EXPECT_FLOAT_EQ(n.Rotation(), c.to);
  }
}

TEST_F(TweenTest, ZeroLengthMovesApplyAtOnceAndCompleteNext) {
  auto& group = node.AddFadeGroup(1);
  auto& image = node.AddImage("card");
  int completed = 0;
  // OnComplete is chained after Fade has returned, when the value is already set. The completion
  // waits for the next frame, so it is still attached in time.
  engine.tweens.Fade(group, 0, 0).OnComplete([&] { ++completed; });
  engine.tweens.Fade(image, 0.2f, 0);
  engine.tweens.MoveLocal(node, {5, 6}, 0);
  EXPECT_FLOAT_EQ(group.Alpha(), 0);
  EXPECT_FLOAT_EQ(image.Alpha(), 0.2f);
  EXPECT_EQ(node.LocalPosition(), (Vec2{5, 6}));
  EXPECT_EQ(completed, 0) << "a completion never runs inside the call that made the tween";
  loop.Frame();
  EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, ATweenDiesWithItsNode) {
  Node& doomed = node.AddChild("doomed");
  bool completed = false;
  engine.tweens.ScaleTo(doomed, 3, 1).OnComplete([&] { completed = true; });
  engine.tweens.Fade(doomed.AddFadeGroup(), 0, 1);
  EXPECT_EQ(engine.tweens.ActiveCount(), 2u);
  // Destroying the parent must also end the tweens of its child, including the one that drives a
  // fade group on that child rather than the node itself.
  Node::Destroy(node);
  EXPECT_EQ(engine.tweens.ActiveCount(), 0u);
  loop.Advance(2);
  EXPECT_FALSE(completed);
}

// The second move starts at the 50 reached so far: 50 - 0.75 * 50 = 12.5. The first would have
// ended during the second, and its end value of 100 must not show.
TEST_F(TweenTest, ANewTweenStartsFromTheValueOfOneStillRunning) {
  engine.tweens.MoveLocalX(node, 100, 1.0).SetEase(Ease::Linear);
  loop.Advance(0.5);
  engine.tweens.MoveLocalX(node, 0, 1.0).SetEase(Ease::Linear);
  loop.Advance(0.75);
  EXPECT_NEAR(node.LocalPosition().x, 12.5f, 1e-3) << "from 50 towards 0, three quarters of the way";
}

}  // namespace
}  // namespace engine::testing

namespace engine::testing {
namespace {

// The fast clock's tweens: the end value at once, a queue entry only for a
// completion, which runs at the tween's end time as in the fixed step.
class AtOnceTweenTest : public ::testing::Test {
 protected:
  // The members exist before the constructor body runs, so the mode is set before any test makes a
  // tween.
  AtOnceTweenTest() { loop.SetMode(ClockMode::Fast); }
  Engine engine;
  FrameLoop loop{engine};
  Node& node = engine.ui.SceneLayer().AddChild("n");
};

TEST_F(AtOnceTweenTest, ATweenSetsItsEndValueAsItIsMadeAndNeedsNoQueueEntry) {
  FadeGroup& group = node.AddFadeGroup(1);
  // The end value is set inside MoveLocalX, before SetEase and SetDelay are even called, so the
  // delay does not hold it back.
  Tween move = engine.tweens.MoveLocalX(node, 100, 1.0).SetEase(Ease::Linear).SetDelay(2);
  engine.tweens.RotateTo(node, 270, 1);
  engine.tweens.Fade(group, 0.25f, 0.5);
  const Vec2 path[] = {{0, 10}, {10, 10}, {10, 30}};
  engine.tweens.MovePath(node.AddChild("glow"), path, 2);
  EXPECT_FLOAT_EQ(node.LocalPosition().x, 100.0f);
  EXPECT_FLOAT_EQ(node.Rotation(), 270.0f) << "the angle as asked";
  EXPECT_FLOAT_EQ(group.Alpha(), 0.25f);
  EXPECT_EQ(node.Child(0).LocalPosition(), (Vec2{10, 30})) << "a path ends on its last point";
  EXPECT_EQ(engine.queue.Size(), 0u);
  EXPECT_FALSE(move.IsActive());
  EXPECT_EQ(engine.tweens.ActiveCount(), 0u);
  // MadeCount includes tweens that are already over: the move, the turn, the fade and the path.
  EXPECT_EQ(engine.tweens.MadeCount(), 4u);
}

TEST_F(AtOnceTweenTest, ACompletionRunsAtTheEndTimeEvenWhenGivenLater) {
  std::vector<std::string> done;
  Tween slide = engine.tweens.MoveLocalY(node, 200, 2.0);
  // Ends at 0.5 + 1.0 = 1.5, though it was made after the slide, which ends at 2.0. The advances
  // below stop at 1.49, 1.51 and 2.01, on either side of those times.
  engine.tweens.ScaleTo(node, 3, 1.0).SetDelay(0.5).OnComplete([&] { done.push_back("grown"); });
  // Until now the slide had nothing to wait for. Giving it a completion adds its queue entry and
  // makes it active until its end.
  slide.OnComplete([&] { done.push_back("slid"); });
  EXPECT_EQ(engine.queue.Size(), 2u) << "each completion has its entry";
  EXPECT_TRUE(slide.IsActive()) << "a completion keeps the tween running to its end";
  loop.Advance(1.49);
  EXPECT_TRUE(done.empty());
  loop.Advance(0.02);
  EXPECT_EQ(done, (std::vector<std::string>{"grown"}));
  // Moves the node away while the slide is still active, to show that completing writes the end
  // value once more.
  node.SetLocalPosition({0, 5});
  loop.Advance(0.5);
  EXPECT_EQ(done, (std::vector<std::string>{"grown", "slid"}));
  EXPECT_FLOAT_EQ(node.LocalPosition().y, 200.0f) << "its end, set again when it completes, as in the fixed step";
  EXPECT_EQ(engine.tweens.ActiveCount(), 0u);
}

TEST_F(AtOnceTweenTest, AWriteAfterATweenWinsAndAKilledTweenNeverCompletes) {
  int completed = 0;
  engine.tweens.MoveLocalX(node, 100, 1.0);
  // The move has no completion, so nothing is left to write later and this position stays.
  node.SetLocalPosition({7, 8});
  Tween grow = engine.tweens.ScaleTo(node, 3, 1.0).OnComplete([&] { ++completed; });
  grow.Kill();
  // A completion given to a killed tween is dropped: it must add no queue entry, as the empty
  // queue at the end shows.
  grow.OnComplete([&] { ++completed; });
  loop.Advance(2);
  EXPECT_EQ(node.LocalPosition(), (Vec2{7, 8}));
  EXPECT_EQ(node.Scale(), (Vec2{3, 3})) << "killed where it is: at its end";
  EXPECT_EQ(completed, 0);
  EXPECT_TRUE(engine.queue.Empty());
}

TEST_F(AtOnceTweenTest, ANodeGoingAwayTakesItsCompletionsWithIt) {
  bool completed = false;
  Node& doomed = node.AddChild("doomed");
  engine.tweens.RotateTo(doomed, 90, 1).OnComplete([&] { completed = true; });
  engine.tweens.MoveLocal(doomed, {5, 5}, 3).OnComplete([&] { completed = true; });
  EXPECT_EQ(engine.tweens.ActiveCount(), 2u);
  // The values were set long before, but both completions are still queued. They must go with the
  // node, or they would run for one that no longer exists.
  Node::Destroy(doomed);
  EXPECT_EQ(engine.tweens.ActiveCount(), 0u);
  loop.Advance(4);
  EXPECT_FALSE(completed);
}

// A panel kept to the right edge slides in while the screen changes shape:
// it ends where it would have on the new shape, in both clock modes.
TEST_F(TweenTest, AMoveUnderWayEndsAtItsAnchoredPlaceWhenTheCanvasIsResized) {
  for (const ClockMode mode : {ClockMode::FixedStep, ClockMode::Fast}) {
    Node& layer = engine.ui.SceneLayer().AddChild("layer");
    // The layer takes its size from the canvas, so a resize moves the right edge to which the
    // panel and the card are anchored.
    layer.SetFillsParent();
    Node& panel = layer.AddChild("panel");
    panel.SetAnchor({1, 0.5f});
    panel.SetAnchoredPosition({505, 0});
    const Vec2 path[] = {{300, 10}, {100, 0}};
    Node& card = layer.AddChild("card");
    card.SetAnchor({1, 0.5f});
    // Set before the tweens are made. In the fixed step the resize falls in the middle of both
    // moves; in fast mode the nodes already stand at their ends.
    loop.SetMode(mode);
    engine.tweens.MoveAnchoredX(panel, -545, 1);
    engine.tweens.MovePath(card, path, 1);
    loop.Advance(0.5);
    engine.ui.SetCanvasSize({2400, 1080});
    loop.Advance(1);
    EXPECT_FLOAT_EQ(panel.AnchoredPosition().x, -545) << "545 in from the new right edge";
    EXPECT_FLOAT_EQ(panel.LocalPosition().x, 1200 - 545);
    // The right edge moves from 1920 / 2 = 960 to 2400 / 2 = 1200, so the last point's x of 100
    // shifts by 240 to 340.
    EXPECT_EQ(card.LocalPosition(), (Vec2{340, 0})) << "a path's points move with it";
    // Puts the canvas back and removes the layer, so the second mode starts from the same shape as
    // the first.
    engine.ui.SetCanvasSize({1920, 1080});
    Node::Destroy(layer);
  }
}

}  // namespace
}  // namespace engine::testing
