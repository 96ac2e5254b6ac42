// Timed sequences: when they resume, in which order, and that their owner's
// death ends them without resuming them.

#include <gtest/gtest.h>

#include <memory>

#include "engine/FrameLoop.h"
#include "engine/BlockPool.h"
#include "engine/tests/Probe.h"

namespace engine::testing {
namespace {

// Notes its start, then one mark after each wait. The name and the waits are taken by value, so
// they live in the coroutine's frame; references to the callers' temporaries would dangle after
// the first wait. The probe is a reference and must outlive the sequence.
Sequence Steps(Probe& p, std::string name, std::vector<double> waits) {
  p.Note(name + " start");
  for (std::size_t i = 0; i < waits.size(); ++i) {
    co_await Wait(waits[i]);
    p.Note(name + " " + std::to_string(i));
  }
}

TEST(SequenceTest, WaitsResumeAtTheirVirtualTimeWithinOneFrame) {
  Engine engine;
  FrameLoop loop(engine);
  Probe probe(engine);
  probe.StartSequence(Steps(probe, "a", {0.75, 1.0, 2.5}));
  ASSERT_EQ(probe.Marks().size(), 1u) << "a sequence runs at once up to its first wait";

  std::vector<std::uint64_t> frameOfMark;
  // The start mark is already there and belongs to no frame, so counting begins after it. This is
  // also why the marks are read at i + 1 below.
  std::size_t seen = 1;
  while (loop.FrameCount() < 600) {
    loop.Frame();
    for (; seen < probe.Marks().size(); ++seen) frameOfMark.push_back(loop.FrameCount());
  }
  // The running sums of the waits: 0.75, then 1.75, then 4.25. Each wait counts from the due time
  // of the one before, so frame lengths do not add up to a drift. At 60 frames a second these are
  // frames 45, 105 and 255.
  const double expected[] = {0.75, 1.75, 4.25};
  ASSERT_EQ(frameOfMark.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(probe.Marks()[i + 1].time, expected[i]) << "the step sees its exact due time";
    const double frameTime = static_cast<double>(frameOfMark[i]) / 60.0;
    EXPECT_GE(frameTime, expected[i] - 1e-9);
    EXPECT_LT(frameTime, expected[i] + 1.0 / 60.0) << "and runs in the first frame at or after it";
  }
}

TEST(SequenceTest, EqualDueTimesResumeInTheOrderTheyWereScheduled) {
  Engine engine;
  FrameLoop loop(engine);
  std::vector<Mark> marks;
  Probe first(engine, &marks), second(engine, &marks), third(engine, &marks);
  // The second probe starts first, so the expected order follows the starts and not the order in
  // which the probes were made.
  second.StartSequence(Steps(second, "b", {1, 1}));
  first.StartSequence(Steps(first, "a", {1, 1}));
  third.StartSequence(Steps(third, "c", {2}));
  loop.Advance(3);
  std::vector<std::string> order;
  for (const auto& m : marks) order.push_back(m.what);
  // At 2 s, c's wait (scheduled at 0) comes before the second waits of b and a (scheduled at 1).
  EXPECT_EQ(order, (std::vector<std::string>{"b start", "a start", "c start", "b 0", "a 0", "c 0", "b 1", "a 1"}));
}

TEST(SequenceTest, ZeroWaitYieldsToWhatIsAlreadyDue) {
  Engine engine;
  FrameLoop loop(engine);
  std::vector<Mark> marks;
  Probe p(engine, &marks);
  p.StartSequence(Steps(p, "a", {0, 0}));
  p.StartSequence(Steps(p, "b", {0}));
  loop.Frame();
  std::vector<std::string> order;
  for (const auto& m : marks) order.push_back(m.what);
  // Both first waits are queued before the frame. When a resumes, its second zero wait goes in
  // behind b's, so "b 0" comes before "a 1", yet all of it fits in one frame.
  EXPECT_EQ(order, (std::vector<std::string>{"a start", "b start", "a 0", "b 0", "a 1"}));
}

// Counts live frames, to show that destroyed sequences free their locals.
struct Tracker {
  int* live;
  explicit Tracker(int* l) : live(l) { ++*live; }
  ~Tracker() { --*live; }
};

// The tracker is a local in the coroutine's frame, so its count drops when the frame is destroyed,
// even if the sequence never reaches its end.
Sequence Tracked(Probe& p, int* live) {
  Tracker t(live);
  co_await Wait(1);
  p.Note("resumed");
}

TEST(SequenceTest, DestroyedOwnerNeverResumesAndFreesTheFrame) {
  Engine engine;
  FrameLoop loop(engine);
  int live = 0;
  std::vector<Mark> marks;
  auto owner = std::make_unique<Probe>(engine, &marks);
  owner->StartSequence(Tracked(*owner, &live));
  owner->StartSequence(Tracked(*owner, &live));
  EXPECT_EQ(live, 2);
  loop.Advance(0.5);
  owner.reset();
  EXPECT_EQ(live, 0);
  EXPECT_EQ(engine.sequences.RunningCount(), 0u);
  // Runs past the due time of 1 second, when any queue entry left over from the dead sequences
  // would come up. Nothing may resume on the freed frames.
  loop.Advance(2);
  EXPECT_TRUE(marks.empty());
}

TEST(SequenceTest, StopOneStopAllAndAStaleHandle) {
  Engine engine;
  FrameLoop loop(engine);
  Probe p(engine);
  const auto a = p.StartSequence(Steps(p, "a", {1}));
  const auto b = p.StartSequence(Steps(p, "b", {1}));
  const auto c = p.StartSequence(Steps(p, "c", {5}));
  p.StopSequence(a);
  EXPECT_FALSE(engine.sequences.IsRunning(a));
  EXPECT_TRUE(engine.sequences.IsRunning(b));
  // At 2 seconds b has ended by itself and c is still waiting for 5, so the later stop has to end
  // both c and the new d.
  loop.Advance(2);
  EXPECT_FALSE(engine.sequences.IsRunning(b)) << "finished";
  const auto d = p.StartSequence(Steps(p, "d", {1}));  // may reuse a's slot
  p.StopSequence(a);                                    // stale: must not stop d
  EXPECT_TRUE(engine.sequences.IsRunning(d));
  p.StopAllSequences();
  EXPECT_FALSE(engine.sequences.IsRunning(c));
  EXPECT_FALSE(engine.sequences.IsRunning(d));
  loop.Advance(10);
  std::vector<std::string> order;
  for (const auto& m : p.Marks()) order.push_back(m.what);
  EXPECT_EQ(order, (std::vector<std::string>{"a start", "b start", "c start", "b 0", "d start"}));
}

// The handle comes through a pointer because the caller gets it only when StartSequence returns,
// and by then the first part has already run. It may therefore be read only after the first wait.
Sequence StopsItself(Probe& p, SequenceHandle* self) {
  p.Note("before");
  co_await Wait(1);
  p.StopSequence(*self);
  p.Note("rest of the step still runs");
  co_await Wait(1);
  p.Note("never");
}

TEST(SequenceTest, ASequenceStoppingItselfEndsAtItsNextWait) {
  Engine engine;
  FrameLoop loop(engine);
  Probe p(engine);
  SequenceHandle self;
  self = p.StartSequence(StopsItself(p, &self));
  loop.Advance(5);
  ASSERT_EQ(p.Marks().size(), 2u);
  EXPECT_EQ(p.Marks()[1].what, "rest of the step still runs");
  EXPECT_EQ(engine.sequences.RunningCount(), 0u);
}

Sequence StartsAnother(Probe& p) {
  p.Note("outer");
  // The inner sequence runs up to its own first wait inside this call, before the outer one
  // reaches its wait. Its mark at 0.5 then comes before the outer one's at 1.
  p.StartSequence(Steps(p, "inner", {0.5}));
  co_await Wait(1);
  p.Note("outer done");
}

TEST(SequenceTest, SequencesStartedFromSequencesRunAtOnce) {
  Engine engine;
  FrameLoop loop(engine);
  Probe p(engine);
  p.StartSequence(StartsAnother(p));
  loop.Advance(2);
  std::vector<std::string> order;
  for (const auto& m : p.Marks()) order.push_back(m.what);
  EXPECT_EQ(order, (std::vector<std::string>{"outer", "inner start", "inner 0", "outer done"}));
}

}  // namespace
}  // namespace engine::testing

namespace engine::testing {
namespace {

// Give needs the size that was asked for, since the size decides the class a block returns to. The
// first block serves again because it was given back; the next request of that class finds it in
// use and must get another.
TEST(BlockPoolTest, AnEndedFramesMemoryServesTheNextFrameOfItsSizeClass) {
  void* first = BlockPool::Take(100);
  BlockPool::Give(first, 100);
  void* again = BlockPool::Take(120);
  EXPECT_EQ(again, first) << "100 and 120 bytes share the class of 128";
  void* other = BlockPool::Take(100);
  EXPECT_NE(other, first) << "a frame in use is never handed out twice";
  void* small = BlockPool::Take(10);
  EXPECT_NE(small, first);
  void* large = BlockPool::Take(BlockPool::kLargest + 1);
  BlockPool::Give(large, BlockPool::kLargest + 1);  // straight back to the heap
  // Returns the blocks still held, each with the size it was taken with. The sizes are ints in the
  // pairs, hence the cast.
  for (auto [frame, size] : {std::pair{again, 120}, {other, 100}, {small, 10}})
    BlockPool::Give(frame, static_cast<std::size_t>(size));
}

TEST(BlockPoolTest, SequencesRunAsBeforeOnReusedFrames) {
  Engine engine;
  FrameLoop loop(engine);
  Probe p(engine);
  for (int round = 0; round < 3; ++round)
    p.StartSequence([](Probe& probe, int n) -> Sequence {
      // A local string that has to survive the wait in its own frame. The three sequences wait at
      // the same time, so frames sharing memory would show up as a wrong text.
      std::string mark = "round ";
      mark += std::to_string(n);
      co_await Wait(0.5);
      probe.Note(mark);
    }(p, round));
  loop.Advance(1);
  ASSERT_EQ(p.Marks().size(), 3u);
  // All three fall due at 0.5 and resume in the order they were started, so the last mark belongs
  // to the last round.
  EXPECT_EQ(p.Marks()[2].what, "round 2");
}

}  // namespace
}  // namespace engine::testing
