// The two clock modes tell the same story: the same events, in the same order,
// at the same virtual times, with the same end state, on a scene that mixes
// sequences, timed calls, tween completions, random waits and a scene load;
// and so they do at every clock rate, which only changes how many frames the
// story takes.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <sstream>
#include <thread>

#include "engine/FadeGroup.h"
#include "engine/FrameLoop.h"
#include "engine/Image.h"
#include "engine/tests/Probe.h"

namespace engine::testing {
namespace {

// Plays small scripted scenes on an engine and frame loop and compares what the components noted,
// with virtual times, between the fixed-step and fast clock modes. Dealer and Blinker append to
// one list of marks that Play owns, so the notes of both scenes form a single sequence that tests
// compare index by index. Later tests check parts of the loop on a bare engine: clock rate, run
// limits, tween ends, per-frame updaters and work posted from other threads. Most set the mode
// before the clock moves.
class Dealer : public Probe {
 public:
  Dealer(Engine& e, std::vector<Mark>* marks, std::string name) : Probe(e, marks), name_(std::move(name)) {
    // Registered in the constructor so that the name is known by the time Deal invokes it.
    RegisterTimedCall("StartBidding", [this] { Note(name_ + " StartBidding"); StartSequence(Bids()); });
  }
  void Start() override { StartSequence(Deal()); }

 private:
  Sequence Deal() {
    Node& card = engine_.ui.SceneLayer().Child(0).AddChild("card");
    for (int i = 0; i < 6; ++i) {
      co_await Wait(0.25 * engine_.random.Range(1, 5));
      Note(name_ + " deal " + std::to_string(i));
      // Odd cards overshoot with OutBack and durations grow from 0.3 to 0.8 seconds: card 3 goes
      // to x 30 in 0.6 seconds. A move may outlast the wait for the next deal, so landings can
      // interleave with deals. The callback copies i because the loop variable has moved on by
      // then.
      engine_.tweens.MoveAnchored(card, {float(i * 10), -415}, 0.3 + 0.1 * i)
          .SetEase(i % 2 ? Ease::OutBack : Ease::Default)
          .OnComplete([this, i] { Note(name_ + " landed " + std::to_string(i)); });
    }
    Invoke("StartBidding", 2);
  }
  Sequence Bids() {
    for (int seat = 1; seat <= 3; ++seat) {
      co_await Wait(0.75 + engine_.random.Range(1, 4));
      Note(name_ + " bid " + std::to_string(seat));
    }
    // Only the table's dealer loads the next scene. The menu's dealer runs this same sequence, and
    // without the name test it would load the menu again after its own bids.
    if (name_ == "table") engine_.scenes.Load("menu");
  }
  std::string name_;
};

class Blinker : public Probe {
 public:
  Blinker(Engine& e, std::vector<Mark>* marks) : Probe(e, marks) {}
  void Start() override {
    Node& glow = engine_.ui.SceneLayer().Child(0).AddChild("glow");
    auto& group = glow.AddFadeGroup(0);
    Pulse(group, 0);
  }

 private:
  // Pulse n lasts n + 1 sixtieths of a second and starts the next from its completion, so a
  // completion run at a wrong time would shift the pulses after it. The chain stops at n = 12,
  // after 78 sixtieths, or 1.3 seconds.
  void Pulse(FadeGroup& group, int n) {
    if (n == 12) return;
    engine_.tweens.Fade(group, n % 2 ? 0.0f : 1.0f, 1.0 / 60 * (n + 1)).OnComplete([this, &group, n] {
      Note("pulse " + std::to_string(n));
      Pulse(group, n + 1);
    });
  }
};

// Sets the clock rate when its scene starts, as a table does with the game speed.
class Pace : public Component {
 public:
  Pace(Engine& e, double rate) : Component(e), rate_(rate) {}
  void Start() override { engine_.clockRate.Set(rate_); }

 private:
  double rate_;
};

struct Story {
  std::vector<Mark> marks;
  // The menu card's position as "x,y", or "missing", followed by the active scene's name, which
  // must stay last because the tests read it with back().
  std::vector<std::string> finalState;
  std::uint64_t frames;
};

// The story of a table played at the given rate, then a menu at rate 1.
Story Play(ClockMode mode, double tableRate = 1) {
  // Built the same way for each run: the stories can match only if the random waits come out the
  // same in the same order.
  Engine engine(42);
  FrameLoop loop(engine);
  loop.SetMode(mode);
  Story story;
  engine.scenes.Register("table", [&](Scene& s) {
    s.Add<Pace>(tableRate);
    s.Add<Dealer>(&story.marks, "table");
    s.Add<Blinker>(&story.marks);
  });
  engine.scenes.Register("menu", [&](Scene& s) {
    // Sets the rate back to 1, since the clock rate is the engine's and not the table scene's.
    s.Add<Pace>(1);
    s.Add<Dealer>(&story.marks, "menu");
  });
  engine.scenes.LoadNow("table");
  loop.Advance(40);
  engine.tweens.Sample(engine.queue.Now());
  for (const auto& line : {"Scene/menu/card"}) {
    const Node* n = engine.ui.Find(line);
    story.finalState.push_back(n ? std::to_string(n->LocalPosition().x) + "," + std::to_string(n->LocalPosition().y)
                                 : "missing");
  }
  story.finalState.push_back(engine.scenes.ActiveSceneName());
  story.frames = loop.FrameCount();
  return story;
}

TEST(FrameLoopTest, FastModeTellsTheSameStoryAsTheFixedStep) {
  const Story fixed = Play(ClockMode::FixedStep);
  const Story fast = Play(ClockMode::Fast);
  // The table yields at most 28 marks: 16 from its dealer and 12 pulses. More than 40 therefore
  // proves that the menu was played too.
  ASSERT_GT(fixed.marks.size(), 40u);
  // An assertion that ends the test, because the loop below indexes both lists with one counter.
  ASSERT_EQ(fixed.marks.size(), fast.marks.size());
  for (std::size_t i = 0; i < fixed.marks.size(); ++i) {
    EXPECT_EQ(fixed.marks[i].what, fast.marks[i].what) << "event " << i;
    EXPECT_DOUBLE_EQ(fixed.marks[i].time, fast.marks[i].time) << fixed.marks[i].what;
  }
  EXPECT_EQ(fixed.finalState, fast.finalState);
  EXPECT_EQ(fixed.finalState.back(), "menu");
  // 40 seconds at 60 frames a second.
  EXPECT_EQ(fixed.frames, 2400u);
  EXPECT_LT(fast.frames, 10u) << "the fast mode jumps instead of stepping";
}

TEST(FrameLoopTest, EveryClockRateTellsTheSameStoryInBothModes) {
  const Story plain = Play(ClockMode::FixedStep);
  for (double rate : {1.5, 2.0, 3.0}) {
    SCOPED_TRACE(rate);
    const Story fixed = Play(ClockMode::FixedStep, rate);
    const Story fast = Play(ClockMode::Fast, rate);
    // Equal counts also show that the run at rate 1 was not cut off by its 40 seconds, since a
    // faster clock would then have reached further events.
    ASSERT_EQ(fixed.marks.size(), plain.marks.size()) << "the whole story, however fast";
    ASSERT_EQ(fast.marks.size(), fixed.marks.size());
    for (std::size_t i = 0; i < fixed.marks.size(); ++i) {
      EXPECT_EQ(fixed.marks[i].what, plain.marks[i].what) << "event " << i;
      EXPECT_EQ(fast.marks[i].what, fixed.marks[i].what) << "event " << i;
      // Times are compared only between the modes at one rate; against the plain run, only the
      // events and their order are.
      EXPECT_DOUBLE_EQ(fast.marks[i].time, fixed.marks[i].time) << fixed.marks[i].what;
    }
    EXPECT_EQ(fast.finalState, fixed.finalState);
    EXPECT_EQ(fixed.finalState.back(), "menu");
    EXPECT_EQ(fixed.frames, 2400u) << "frames follow the seconds of frames asked for, not the clock";
  }
}

TEST(FrameLoopTest, AtRateTwoAWaitOfOneSecondEndsAfterHalfASecondOfFrames) {
  for (ClockMode mode : {ClockMode::FixedStep, ClockMode::Fast}) {
    SCOPED_TRACE(mode == ClockMode::Fast ? "fast" : "fixed step");
    Engine engine;
    FrameLoop loop(engine);
    loop.SetMode(mode);
    engine.clockRate.Set(2);
    Probe p(engine);
    // The probe is passed as a parameter and not captured: the lambda is a temporary that is gone
    // when the sequence resumes, while parameters live in the coroutine's own frame.
    p.StartSequence([](Probe& probe) -> Sequence {
      co_await Wait(1);
      probe.Note("waited");
    }(p));
    // 28 frames at rate 2 bring the clock to about 0.933, just short of the wait's end. The two
    // frames after that bring it to 1.
    loop.Advance(0.5 - 2.0 / 60);
    EXPECT_TRUE(p.Marks().empty());
    loop.Advance(2.0 / 60);
    ASSERT_EQ(p.Marks().size(), 1u);
    EXPECT_DOUBLE_EQ(p.Marks()[0].time, 1.0) << "the clock itself says a second has passed";
    EXPECT_NEAR(loop.Elapsed(), 0.5, 1e-9);
    EXPECT_NEAR(engine.queue.Now(), 1.0, 1e-9);
    if (mode == ClockMode::FixedStep) {
      EXPECT_EQ(loop.FrameCount(), 30u);
    }
    // Running to a time of the clock ends there, whatever the rate does on the way.
    p.RegisterTimedCall("Faster", [&] { engine.clockRate.Set(3); });
    // Due at clock time 2, because the clock stands at 1 here.
    p.Invoke("Faster", 1);
    // The limit is a point on the clock, not a span. From 1 to 2 at rate 2 takes 30 frames and
    // from 2 to 5 at rate 3 takes 60, so both stretches end on whole frames.
    EXPECT_FALSE(loop.RunUntilTime([] { return false; }, 5));
    EXPECT_NEAR(engine.queue.Now(), 5, 1e-9);
    EXPECT_NEAR(loop.Elapsed(), 0.5 + 0.5 + 1, 1e-6) << "a second at rate 2, then three at rate 3";
  }
}

TEST(FrameLoopTest, ARateThatIsNotAPositiveNumberIsRefused) {
  ClockRate rate;
  for (double bad : {0.0, -1.0, std::numeric_limits<double>::infinity(), std::nan("")}) {
    // NaN is in the list because a plain "not above zero" test written as value <= 0 is false for
    // it.
    EXPECT_FALSE(rate.Set(bad)) << bad;
    // A refused value leaves the rate as it was, here the initial 1.
    EXPECT_EQ(rate.Get(), 1);
  }
  EXPECT_TRUE(rate.Set(1.5));
  EXPECT_EQ(rate.Get(), 1.5);
}

TEST(FrameLoopTest, RunUntilStopsWhenTheConditionHolds) {
  for (ClockMode mode : {ClockMode::FixedStep, ClockMode::Fast}) {
    Engine engine;
    FrameLoop loop(engine);
    loop.SetMode(mode);
    Probe p(engine);
    p.RegisterTimedCall("Done", [&] { p.Note("done"); });
    p.Invoke("Done", 2.5);
    EXPECT_TRUE(loop.RunUntil([&] { return !p.Marks().empty(); }, 10));
    // The condition may be noticed up to a frame after the call ran, hence the tolerance.
    EXPECT_NEAR(engine.queue.Now(), 2.5, 1.0 / 60);
    // This limit is a span counted from now: 2.5 plus 1 gives 3.5. False means the time ran out
    // first.
    EXPECT_FALSE(loop.RunUntil([] { return false; }, 1));
    EXPECT_NEAR(engine.queue.Now(), 3.5, 1.0 / 60);
  }
}

// What a set of overlapping tweens of every kind shows when read between
// their ends, and when their completions run.
struct TweenReadings {
  std::vector<std::string> values;
  std::vector<Mark> completions;
  std::size_t queuedAfterStart = 0;
};

TweenReadings ReadTweens(ClockMode mode) {
  Engine engine;
  FrameLoop loop(engine);
  loop.SetMode(mode);
  TweenReadings r;
  Node& card = engine.ui.SceneLayer().AddChild("card");
  Node& glow = engine.ui.SceneLayer().AddChild("glow");
  auto& group = glow.AddFadeGroup(0);
  auto& picture = card.AddImage("card");
  auto& tweens = engine.tweens;
  const auto done = [&](std::string what) {
    // Copies the text, since this callback outlives the call to done; r and engine live until
    // ReadTweens returns.
    return [&r, &engine, what] { r.completions.push_back({what, engine.queue.Now()}); };
  };
  tweens.MoveLocal(card, {300, -200}, 1.5).SetEase(Ease::OutBack);
  tweens.MoveLocalY(card, 80, 0.5).SetDelay(2).OnComplete(done("card up"));
  tweens.ScaleTo(card, 0.5f, 1).SetEase(Ease::Linear).OnComplete(done("card small"));
  tweens.RotateTo(card, 270, 2);
  tweens.Fade(group, 1, 0.75);
  tweens.Fade(picture, 0.25f, 0.5).SetDelay(0.5);
  const Vec2 path[] = {{0, 100}, {100, 100}, {100, 0}};
  tweens.MovePath(glow, path, 2).SetEase(Ease::Linear);
  // Taken before the clock moves, while no end has yet been removed from the queue.
  r.queuedAfterStart = engine.queue.Size();
  const auto read = [&](double at) {
    std::ostringstream line;
    line.precision(4);
    line << std::fixed << at << ": " << card.LocalPosition().x << "," << card.LocalPosition().y << " s"
         << card.Scale().x << " r" << card.Rotation() << " a" << picture.Alpha() << " | " << glow.LocalPosition().x
         << "," << glow.LocalPosition().y << " a" << group.Alpha();
    r.values.push_back(line.str());
  };
  // The readings fall at 0.1, 0.35, 0.6, 1.1, 1.5, 2 and 3 seconds. Completions are due at 1
  // (small), 1.6 (back, started at 0.6) and 2.5 (up, 2 of delay plus 0.5), so the last reading
  // sees everything at rest.
  for (int frames : {6, 15, 15, 30, 24, 30, 60}) {
    loop.Advance(frames / 60.0);
    read(loop.Elapsed());
    if (r.values.size() == 3) {
      // Halfway through the first move a new one starts from where the card is now.
      tweens.MoveLocalX(card, -100, 1).SetEase(Ease::Linear).OnComplete(done("card back"));
    }
  }
  return r;
}

TEST(FrameLoopTest, TheFastModeSetsTweensEndsAtOnceAndCompletesThemWhenTheFixedStepDoes) {
  const TweenReadings fixed = ReadTweens(ClockMode::FixedStep);
  const TweenReadings fast = ReadTweens(ClockMode::Fast);
  // Each reading is "TIME: values"; the fast mode shows the ends of the tweens made so far.
  const auto values = [](const std::string& reading) { return reading.substr(reading.find(':')); };
  ASSERT_EQ(fast.values.size(), fixed.values.size());
  // Starts at index 3 because the move back is made just after the third reading; from then on the
  // fast mode has been given all the tweens.
  for (std::size_t i = 3; i < fast.values.size(); ++i) EXPECT_EQ(values(fast.values[i]), values(fixed.values.back()));
  EXPECT_EQ(values(fast.values[0]), values(fast.values[2])) << "no in-between values";
  ASSERT_EQ(fast.completions.size(), 3u);
  ASSERT_EQ(fixed.completions.size(), fast.completions.size());
  for (std::size_t i = 0; i < fixed.completions.size(); ++i) {
    EXPECT_EQ(fast.completions[i].what, fixed.completions[i].what);
    EXPECT_DOUBLE_EQ(fast.completions[i].time, fixed.completions[i].time) << fixed.completions[i].what;
  }
  // Seven tweens plus one extra entry for each of the two delayed ones.
  EXPECT_EQ(fixed.queuedAfterStart, 9u) << "the fixed step queues every end (and a delay leaves a stale entry)";
  EXPECT_EQ(fast.queuedAfterStart, 2u) << "the fast mode queues only the ends with a completion";
}

class Spinner : public Component, public FrameUpdater {
 public:
  explicit Spinner(Engine& e) : Component(e) { e.frameUpdates.Add(*this); }
  // Removes itself so that the engine keeps no reference to a destroyed updater; the engine must
  // therefore outlive the spinner.
  ~Spinner() override { engine_.frameUpdates.Remove(*this); }
  void Update(double delta) override { turned += delta * 90; }
  // While this is true the fast mode must step frame by frame instead of jumping.
  bool NeedsFrames() const override { return spinning; }
  bool spinning = false;
  double turned = 0;
};

TEST(FrameLoopTest, FastModeStepsFramesWhileAnUpdaterNeedsThem) {
  Engine engine;
  FrameLoop loop(engine);
  loop.SetMode(ClockMode::Fast);
  Spinner spinner(engine);
  loop.Advance(10);
  EXPECT_EQ(spinner.turned, 0);
  spinner.spinning = true;
  loop.Advance(2);
  // A frame turns it by 1.5, so the tolerance of 1 does not allow a whole frame to be missed.
  EXPECT_NEAR(spinner.turned, 180, 1.0);
  EXPECT_GE(loop.FrameCount(), 119u);
}

TEST(FrameLoopTest, PerFrameUpdatesGetTheScaledLengthOfAFrame) {
  for (ClockMode mode : {ClockMode::FixedStep, ClockMode::Fast}) {
    Engine engine;
    FrameLoop loop(engine);
    loop.SetMode(mode);
    Spinner spinner(engine);
    spinner.spinning = true;
    engine.clockRate.Set(3);
    loop.Advance(1);
    EXPECT_NEAR(loop.Delta(), 3.0 / 60, 1e-12);
    // 60 frames of 0.05 seconds, times 90.
    EXPECT_NEAR(spinner.turned, 270, 1e-6) << "a second of frames is three seconds of clock";
    EXPECT_EQ(loop.FrameCount(), 60u);
  }
}

}  // namespace
}  // namespace engine::testing

namespace engine::testing {
namespace {

TEST(FrameLoopTest, WorkPostedFromAnotherThreadRunsOnTheMainThreadInOrder) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  GTEST_SKIP() << "this web build has no threads";
#endif
  for (ClockMode mode : {ClockMode::FixedStep, ClockMode::Fast}) {
    Engine engine;
    FrameLoop loop(engine);
    loop.SetMode(mode);
    std::vector<int> ran;
    const auto mainId = std::this_thread::get_id();
    bool allOnMain = true;
    std::thread worker([&] {
      for (int i = 0; i < 3; ++i)
        engine.mainThread.Post([&, i] {
          allOnMain &= std::this_thread::get_id() == mainId;
          ran.push_back(i);
        });
    });
    // Joining first guarantees that all three posts are queued, and makes reading ran here free of
    // a race.
    worker.join();
    EXPECT_TRUE(ran.empty()) << "nothing runs on the worker";
    loop.Advance(0.1);
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(allOnMain);
  }
}


// An answer announced before its worker posts it arrives at the same virtual
// moment however long the worker takes; with settling off the clock goes on.
TEST(FrameLoopTest, AnnouncedWorkIsAwaitedInVirtualTimeUnlessSettlingIsOff) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  GTEST_SKIP() << "this web build has no threads";
#endif
  for (bool settling : {true, false}) {
    SCOPED_TRACE(settling ? "settling" : "not settling");
    Engine engine;
    FrameLoop loop(engine);
    loop.SetMode(ClockMode::Fast);
    engine.mainThread.SetSettling(settling);
    double arrivedAt = -1;
    // Announced before the worker starts; announced from inside it, the loop could advance before
    // knowing that anything was due.
    engine.mainThread.Announce();
    std::thread worker([&] {
      // Makes the answer late in real time, so that arriving at virtual time 0 can only come from
      // waiting.
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      engine.mainThread.PostAnnounced([&] { arrivedAt = engine.queue.Now(); });
    });
    loop.Advance(5);
    if (settling) {
      EXPECT_EQ(arrivedAt, 0) << "awaited before the clock moved";
    }
    worker.join();
    // With settling off, the join ensures the answer is posted and this advance gives the loop a
    // chance to run it.
    loop.Advance(1);
    if (!settling) {
      EXPECT_GE(arrivedAt, 5) << "the clock did not wait for it";
    }
    EXPECT_FALSE(engine.mainThread.Pending());
  }
}

}  // namespace
}  // namespace engine::testing
