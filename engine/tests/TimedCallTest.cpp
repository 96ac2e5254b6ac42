// Timed calls by name: once after the delay, never after a cancel or the owner's death.

#include <gtest/gtest.h>

#include <memory>

#include "engine/FrameLoop.h"
#include "engine/tests/Probe.h"

namespace engine::testing {
namespace {

// Checks calls that are asked for by name and run later on the engine's clock. Caller ties two
// names to callbacks that leave a mark, the tests ask for them with Invoke, and FrameLoop moves
// the time on; what ran, and when, is then read back from the marks. A name has to be registered
// before it is invoked, which the constructor sees to.
class Caller : public Probe {
 public:
  explicit Caller(Engine& e, std::vector<Mark>* marks = nullptr) : Probe(e, marks) {
    RegisterTimedCall("StartBidding", [this] { Note("StartBidding"); });
    RegisterTimedCall("NewRoundStart", [this] { Note("NewRoundStart"); });
  }
};

TEST(TimedCallTest, FiresOnceAfterItsDelay) {
  Engine engine;
  FrameLoop loop(engine);
  Caller c(engine);
  c.Invoke("StartBidding", 2);
  EXPECT_TRUE(c.IsInvoking("StartBidding"));
  loop.Advance(1.9);
  EXPECT_TRUE(c.Marks().empty());
  // The clock goes on to 6.9, yet the mark must carry 2.0, the time the call was due, and there
  // must be only one.
  loop.Advance(5);
  ASSERT_EQ(c.Marks().size(), 1u);
  EXPECT_DOUBLE_EQ(c.Marks()[0].time, 2.0);
  EXPECT_FALSE(c.IsInvoking("StartBidding"));
}

TEST(TimedCallTest, CancelledByNameOrAllNeverFires) {
  Engine engine;
  FrameLoop loop(engine);
  Caller c(engine);
  c.Invoke("StartBidding", 1);
  c.Invoke("NewRoundStart", 1);
  c.CancelInvoke("StartBidding");
  loop.Advance(2);
  ASSERT_EQ(c.Marks().size(), 1u);
  EXPECT_EQ(c.Marks()[0].what, "NewRoundStart");
  c.Invoke("StartBidding", 1);
  c.Invoke("NewRoundStart", 1);
  c.CancelInvoke();
  loop.Advance(2);
  EXPECT_EQ(c.Marks().size(), 1u);
}

TEST(TimedCallTest, NeverFiresAfterItsOwnerDied) {
  Engine engine;
  FrameLoop loop(engine);
  std::vector<Mark> marks;
  // The marks live outside the caller so that they can still be read once it is gone.
  auto c = std::make_unique<Caller>(engine, &marks);
  c->Invoke("StartBidding", 1);
  c.reset();
  EXPECT_EQ(engine.timedCalls.PendingCount(), 0u);
  auto other = std::make_unique<Caller>(engine, &marks);  // may take the freed slot
  loop.Advance(2);
  EXPECT_TRUE(marks.empty());
}

TEST(TimedCallTest, UnknownNameIsLoggedAndIgnored) {
  Engine engine;
  Caller c(engine);
  c.Invoke("HideDailyGiftPanel", 1);
  EXPECT_EQ(engine.timedCalls.PendingCount(), 0u);
  EXPECT_TRUE(engine.log.Mentions("HideDailyGiftPanel"));
}

TEST(TimedCallTest, TwoPendingCallsOfOneNameBothFire) {
  Engine engine;
  FrameLoop loop(engine);
  Caller c(engine);
  c.Invoke("StartBidding", 1);
  // The second call neither replaces the first nor waits for it: made later but due at 0.5, it
  // runs first.
  c.Invoke("StartBidding", 0.5);
  loop.Advance(2);
  ASSERT_EQ(c.Marks().size(), 2u);
  EXPECT_DOUBLE_EQ(c.Marks()[0].time, 0.5);
  EXPECT_DOUBLE_EQ(c.Marks()[1].time, 1.0);
}

}  // namespace
}  // namespace engine::testing
