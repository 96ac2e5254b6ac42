// AnalyticsManager sends events only once the service's check has reported it
// available, even when that report comes from a worker thread.

#include "common/AnalyticsManager.h"

#include <gtest/gtest.h>

#include <thread>

#include "common/EventName.h"
#include "common/QueuedAnalyticsService.h"
#include "engine/testing/EngineTest.h"

namespace Common::testing {
namespace {

// Answers the check from a worker thread with a set status; records events.
class ThreadedFakeAnalytics final : public AnalyticsService {
 public:
  // The list stays the test's own; LogEvent writes to it through this pointer.
  ThreadedFakeAnalytics(DependencyStatus status, std::vector<std::string>* sent) : status_(status), sent_(sent) {}
  // Destroying a std::thread that is still joinable ends the program, so the worker is joined
  // first. The join also keeps status_ alive for as long as the thread may read it.
  ~ThreadedFakeAnalytics() override { Finish(); }
  void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) override {
    worker_ = std::thread([this, done = std::move(done)] { done(status_); });
  }
  void LogEvent(std::string_view name) override { sent_->emplace_back(name); }
  // Waits for the check's answer.
  void Finish() {
    // The joinable test allows repeated calls: a test calls Finish itself, and the destructor
    // calls it again.
    if (worker_.joinable()) worker_.join();
  }

 private:
  DependencyStatus status_;
  std::vector<std::string>* sent_;
  std::thread worker_;
};

class AnalyticsManagerTest : public engine::testing::EngineTest {};

TEST_F(AnalyticsManagerTest, EventsBeforeTheCheckAreDroppedAndLaterOnesQueuedInOrder) {
  auto service = std::make_unique<QueuedAnalyticsService>(engine, engine::SqliteDatabase());
  // Taken before the move below; moving the unique_ptr leaves the object where it is, so the
  // reference stays valid.
  QueuedAnalyticsService& queue = *service;
  auto& analytics = engine.services.Add<AnalyticsManager>(std::move(service));
  engine.services.StartAll();
  analytics.LogEvent(EventName::CallBreakGameStart);  // the answer has not arrived yet
  // One frame is enough for the check's answer to reach the manager.
  Advance(1.0 / 60);
  EXPECT_EQ(engine.log.Count("Analytics Ready"), 1u);
  for (const char* name : {EventName::CallBreakGameStart, EventName::CallBreakWin, EventName::CallBreakGameEnd})
    analytics.LogEvent(name);
  std::vector<std::string> names;
  for (const auto& event : queue.PendingEvents(10)) names.push_back(event.name);
  // CallBreakGameStart was logged twice but appears once: the one logged before the answer was
  // dropped, not held back for later.
  EXPECT_EQ(names, (std::vector<std::string>{"CallBreakGameStart", "CallBreakWin", "CallBreakGameEnd"}));
}

TEST_F(AnalyticsManagerTest, TheCheckMayAnswerFromAWorkerThread) {
  struct Case {
    DependencyStatus status;
    std::vector<std::string> sent;
  };
  const Case cases[] = {{DependencyStatus::Available, {"RateButtonClick"}},
                        {DependencyStatus::UnavailableMissing, {}},
                        {DependencyStatus::UnavailableOther, {}}};
  for (const auto& c : cases) {
    engine::ResetAllInstances();
    engine::Engine e;
    engine::FrameLoop frames(e);
    std::vector<std::string> sent;
    auto service = std::make_unique<ThreadedFakeAnalytics>(c.status, &sent);
    ThreadedFakeAnalytics& fake = *service;
    auto& analytics = e.services.Add<AnalyticsManager>(std::move(service));
    e.services.StartAll();
    // Joining the worker makes sure it has given its answer before the frame runs. Without this,
    // the frame could pass first and the Available case would fail now and then.
    fake.Finish();
    // The answer came on another thread, and the manager acts on it only when the main thread runs
    // a frame.
    frames.Advance(1.0 / 60);
    analytics.LogEvent(EventName::RateUs);
    EXPECT_EQ(sent, c.sent) << ToString(c.status);
    // The ready message must appear only for Available, so the two unavailable cases expect a
    // count of 0.
    EXPECT_EQ(e.log.Count("Analytics Ready"), c.status == DependencyStatus::Available ? 1u : 0u);
  }
}

TEST_F(AnalyticsManagerTest, AFailedCheckIsNeverRetried) {
  std::vector<std::string> sent;
  auto service = std::make_unique<ThreadedFakeAnalytics>(DependencyStatus::UnavailableDisabled, &sent);
  ThreadedFakeAnalytics& fake = *service;
  auto& analytics = engine.services.Add<AnalyticsManager>(std::move(service));
  engine.services.StartAll();
  fake.Finish();
  // Events are logged after one, two and three minutes, so a manager that became available some
  // time after the failed check would be noticed.
  for (int minute = 0; minute < 3; ++minute) {
    Advance(60);
    analytics.LogEvent(EventName::CallBridgeGameStart);
  }
  EXPECT_TRUE(sent.empty());
  EXPECT_TRUE(engine.log.Mentions("not available (disabled)"));
}

}  // namespace
}  // namespace Common::testing
