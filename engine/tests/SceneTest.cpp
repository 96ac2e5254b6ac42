// Scenes and the instance helpers: a scene load replaces the scene at the end
// of the frame and takes everything of the old scene with it; services stay.

#include <gtest/gtest.h>

#include "engine/FrameLoop.h"
#include "engine/Instance.h"
#include "engine/tests/Probe.h"

namespace engine::testing {
namespace {

// Starts a tween, a timed call and a sequence that would all end at 5 seconds, each with its own
// note. Any of them that outlived the scene would show up in the marks.
class Busy : public Probe, public ScreenInstance<Busy> {
 public:
  Busy(Engine& e, std::vector<Mark>* marks) : Probe(e, marks) {
    RegisterTimedCall("NewRoundStart", [this] { Note("timed call"); });
  }
  void Awake() override { ClaimInstance(this); }
  void Start() override {
    Node& panel = engine_.scenes.Current()->Root().AddChild("panel");
    engine_.tweens.MoveAnchoredY(panel, 1500, 5).OnComplete([this] { Note("tween"); });
    Invoke("NewRoundStart", 5);
    StartSequence(Later());
  }
  void OnDestroy() override { Note("destroyed"); }

 private:
  Sequence Later() {
    co_await Wait(5);
    Note("sequence");
  }
};

class Counter : public Probe, public ServiceInstance<Counter> {
 public:
  Counter(Engine& e, std::vector<Mark>* marks) : Probe(e, marks) {}
  // The claim fails when another copy already holds the instance, and the note records which of
  // the two happened.
  void Awake() override { Note(ClaimInstance(this) ? "claimed" : "second copy"); }
  void Start() override { Note("started"); }
};

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The instances are static and outlive a single test, so they are cleared before and after
    // each one.
    ResetAllInstances();
    engine.scenes.Register("CallBreakGameplay", [this](Scene& s) { s.Add<Busy>(&marks); });
    engine.scenes.Register("Mainmenu", [](Scene&) {});
  }
  void TearDown() override { ResetAllInstances(); }
  // Declared before the engine and so destroyed after it. Components keep a pointer to this list
  // and may still note their end while the engine goes down.
  std::vector<Mark> marks;
  Engine engine;
  FrameLoop loop{engine};
};

// The load is asked for at 1 second, while all three pieces of work are still waiting. The last
// Advance goes well past their due time of 5, so the short list of marks proves that none of them
// ran. "claimed" and "started" come from the service, "destroyed" from the old scene.
TEST_F(SceneTest, LoadingReplacesTheSceneAtTheEndOfTheFrameAndEndsItsTimedWork) {
  auto& service = engine.services.Add<Counter>(&marks);
  engine.services.StartAll();
  engine.scenes.LoadNow("CallBreakGameplay");
  ASSERT_TRUE(Busy::instance);
  EXPECT_EQ(engine.tweens.ActiveCount(), 1u);
  EXPECT_EQ(engine.timedCalls.PendingCount(), 1u);
  EXPECT_EQ(engine.sequences.RunningCount(), 1u);

  loop.Advance(1);
  engine.scenes.Load("Mainmenu");
  EXPECT_EQ(engine.scenes.ActiveSceneName(), "CallBreakGameplay") << "not before the frame ends";
  loop.Frame();
  EXPECT_EQ(engine.scenes.ActiveSceneName(), "Mainmenu");
  EXPECT_FALSE(Busy::instance) << "cleared when the screen component died";
  EXPECT_EQ(engine.tweens.ActiveCount(), 0u);
  EXPECT_EQ(engine.timedCalls.PendingCount(), 0u);
  EXPECT_EQ(engine.sequences.RunningCount(), 0u);
  EXPECT_EQ(engine.ui.Find("Scene/CallBreakGameplay"), nullptr);
  loop.Advance(10);
  std::vector<std::string> what;
  for (const auto& m : marks) what.push_back(m.what);
  EXPECT_EQ(what, (std::vector<std::string>{"claimed", "started", "destroyed"}));
  EXPECT_EQ(Counter::instance.get(), &service) << "services survive scene changes";
}

TEST_F(SceneTest, ASecondServiceCopyDestroysItselfAndNeverStarts) {
  auto& first = engine.services.Add<Counter>(&marks);
  engine.services.Add<Counter>(&marks);
  engine.services.StartAll();
  // The second copy is still counted here, because it leaves only with the next frame. Awake has
  // run inside Add, which is why both claims are noted before the single "started".
  EXPECT_EQ(engine.services.Size(), 2u);
  loop.Frame();
  EXPECT_EQ(engine.services.Size(), 1u);
  EXPECT_EQ(Counter::instance.get(), &first);
  std::vector<std::string> what;
  for (const auto& m : marks) what.push_back(m.what);
  EXPECT_EQ(what, (std::vector<std::string>{"claimed", "second copy", "started"}));
}

TEST_F(SceneTest, AScreenComponentTakesTheInstanceOnlyIfNoneIsSet) {
  engine.scenes.Register("Two", [this](Scene& s) {
    s.Add<Busy>(&marks);
    s.Add<Busy>(&marks);
  });
  engine.scenes.LoadNow("Two");
  Busy* first = Busy::instance.get();
  ASSERT_NE(first, nullptr);
  // Removes the copy that holds the instance while the other stays in the scene. The claim is made
  // once, in Awake, so the instance stays empty until a new component awakes.
  engine.scenes.Current()->Components().Remove(*first);
  EXPECT_FALSE(Busy::instance) << "the second copy did not take over";
  engine.scenes.LoadNow("CallBreakGameplay");
  EXPECT_TRUE(Busy::instance) << "the next scene's copy does";
}

TEST_F(SceneTest, ResetAllInstancesGivesACleanSlate) {
  engine.services.Add<Counter>(&marks);
  engine.scenes.LoadNow("CallBreakGameplay");
  ResetAllInstances();
  EXPECT_FALSE(Counter::instance);
  EXPECT_FALSE(Busy::instance);
}

TEST_F(SceneTest, AnUnknownSceneIsLoggedAndTheCurrentOneStays) {
  engine.scenes.LoadNow("Mainmenu");
  // Load only records the wish, so a frame has to run before the unknown name can have any effect.
  engine.scenes.Load("NoSuchScene");
  loop.Frame();
  EXPECT_EQ(engine.scenes.ActiveSceneName(), "Mainmenu");
  EXPECT_TRUE(engine.log.Mentions("NoSuchScene"));
}

}  // namespace
}  // namespace engine::testing
