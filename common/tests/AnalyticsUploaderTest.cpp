// The analytics uploader with a scripted backend: batches of the oldest
// events while connected, removed only once the service holds them, kept
// across failures (and arriving once each after a retry), one batch at a time,
// nothing while logged out or offline.

#include "common/AnalyticsUploader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/AnalyticsManager.h"
#include "common/BackendManager.h"
#include "common/ScriptedBackendClient.h"
#include "engine/FixedLocalClock.h"
#include "engine/FrameLoop.h"
#include "engine/Instance.h"

namespace Common::testing {
namespace {

using Answer = ScriptedBackendClient::Answer;
using Script = ScriptedBackendClient::Script;
// The one operation whose requests these tests count, script, hold and release.
constexpr auto kSend = BackendOperation::SendAnalyticsEvents;

// One run of the backend, the analytics queue and the uploader.
struct UploaderRun {
  // The instances are cleared before any manager is added, because the managers register
  // themselves as static instances. The raw pointers to the client and the queue are taken before
  // their owners are moved into the services, which own them from then on; they are valid until
  // DestroyAll.
  UploaderRun() {
    engine::ResetAllInstances();
    engine.SetDeviceId("fedcba9876543210fedcba9876543210");
    engine.SetLocalClock(std::make_unique<engine::FixedLocalClock>(engine::MakeLocalDateTime(2026, 12, 25, 3, 58, 0)));
    auto scripted = std::make_unique<ScriptedBackendClient>(engine);
    client = scripted.get();
    auto service = std::make_unique<QueuedAnalyticsService>(engine, engine::SqliteDatabase());
    queue = service.get();
    engine.services.Add<BackendManager>(std::move(scripted));
    analytics = &engine.services.Add<AnalyticsManager>(std::move(service));
    engine.services.Add<AnalyticsUploader>();
  }
  ~UploaderRun() {
    // The services go first, while the engine and the loop they work with still exist; the members
    // are destroyed only after this body.
    engine.services.DestroyAll();
    engine::ResetAllInstances();
  }
  UploaderRun(const UploaderRun&) = delete;
  UploaderRun& operator=(const UploaderRun&) = delete;

  // Starts the services; the login and the analytics check answer within a second.
  void Start() {
    engine.services.StartAll();
    Advance(1);
  }
  void Advance(double seconds) { loop.Advance(seconds); }
  void Log(int count) {
    // The names alternate, beginning with CallBreakGameStart, so Log(3) gives start, win, start.
    for (int i = 0; i < count; ++i) analytics->LogEvent(i % 2 ? "CallBreakWin" : "CallBreakGameStart");
  }
  // PendingEvents needs a limit; this one is far above the 250 events of the largest test, so the
  // size is that of the whole queue.
  std::size_t Queued() const { return queue->PendingEvents(100000).size(); }
  // The events the service holds for the device's player.
  const std::vector<AnalyticsEvent>& Held() const {
    // Static, so that the returned reference stays valid when the service does not know the device
    // yet.
    static const std::vector<AnalyticsEvent> none;
    const auto* player = client->Server().FindDevice(engine.DeviceId());
    return player ? player->analyticsEvents : none;
  }

  // Declared before the loop, which is built on it and must be destroyed before it.
  engine::Engine engine{3};
  engine::FrameLoop loop{engine};
  ScriptedBackendClient* client = nullptr;
  QueuedAnalyticsService* queue = nullptr;
  AnalyticsManager* analytics = nullptr;
};

class AnalyticsUploaderTest : public ::testing::Test {
 protected:
  // Declared first because the references below are bound to its members during construction.
  std::unique_ptr<UploaderRun> run_ = std::make_unique<UploaderRun>();
  UploaderRun& run = *run_;
  ScriptedBackendClient*& client = run.client;
  engine::Engine& engine = run.engine;
  QueuedAnalyticsService*& queue = run.queue;
  void Start() { run.Start(); }
  void Advance(double seconds) { run.Advance(seconds); }
  void Log(int count) { run.Log(count); }
  std::size_t Queued() const { return run.Queued(); }
  const std::vector<AnalyticsEvent>& Held() const { return run.Held(); }
};

TEST_F(AnalyticsUploaderTest, EventsGoShortlyAfterStartAndLeaveTheQueueOnceHeld) {
  Start();
  Log(3);
  // Copied before the upload, since a successful one removes these events from the queue.
  const auto queued = queue->PendingEvents(10);
  // Held, the request stays unanswered until Release, which gives the test time to look at the
  // state in between.
  client->ScriptNext(kSend, Script{Answer::Hold});
  Advance(AnalyticsUploader::kFirstUploadDelay);
  ASSERT_EQ(client->Count(kSend), 1u);
  const auto sent = client->Sent<AnalyticsBatchRequest>().at(0);
  ASSERT_EQ(sent.events.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(sent.events[i].id, queued[i].id);
    EXPECT_EQ(sent.events[i].name, queued[i].name);
    // The queue keeps whole seconds while the batch carries milliseconds, hence the factor of
    // 1000.
    EXPECT_EQ(sent.events[i].utcMilliseconds, queued[i].epochSeconds * 1000);
  }
  // While the batch is on its way: still queued, and no second batch at the next ticks.
  Log(1);
  Advance(2 * AnalyticsUploader::kUploadInterval);
  EXPECT_EQ(client->Count(kSend), 1u);
  EXPECT_TRUE(AnalyticsUploader::instance->IsUploading());
  // The three events on their way plus the one logged since.
  EXPECT_EQ(Queued(), 4u);
  ASSERT_TRUE(client->Release(kSend, Answer::Succeed));
  // Only the events of the answered batch are removed: 4 - 3 leaves 1.
  EXPECT_EQ(Queued(), 1u) << "the event logged meanwhile waits for the next tick";
  EXPECT_EQ(Held().size(), 3u);
  Advance(AnalyticsUploader::kUploadInterval);
  EXPECT_EQ(client->Count(kSend), 2u);
  EXPECT_EQ(Queued(), 0u);
  EXPECT_EQ(Held().size(), 4u);
}

TEST_F(AnalyticsUploaderTest, AFailedUploadKeepsTheEventsAndTheRetryDeliversEachOnce) {
  struct Case {
    const char* name;
    Answer answer;
    BackendErrorCode code;
  };
  // A time-out: the service may hold them already; a failure: it does not.
  for (const Case& c : {Case{"timed out", Answer::TimeOut, BackendErrorCode::TimedOut},
                        Case{"failed", Answer::Fail, BackendErrorCode::ServerError},
                        Case{"unreachable", Answer::Fail, BackendErrorCode::ConnectionFailed}}) {
    SCOPED_TRACE(c.name);
    // The fixture's own run exists too but is never started; this constructor clears the static
    // instances, so the managers added here become the current ones.
    UploaderRun fresh;  // a run of its own
    fresh.Start();
    fresh.Log(5);
    fresh.client->ScriptNext(kSend, Script{c.answer, 0.25, BackendError{c.code, "Scripted failure"}});
    fresh.Advance(AnalyticsUploader::kFirstUploadDelay);
    EXPECT_EQ(fresh.Queued(), 5u);
    EXPECT_TRUE(fresh.engine.log.Mentions("5 events stay queued for the next upload"));
    // ScriptNext covered only the first upload, so this one gets the client's ordinary, successful
    // answer.
    fresh.Advance(AnalyticsUploader::kUploadInterval);
    EXPECT_EQ(fresh.client->Count(kSend), 2u);
    EXPECT_EQ(fresh.Queued(), 0u);
    EXPECT_EQ(fresh.Held().size(), 5u) << "each event once";
    const auto batches = fresh.client->Sent<AnalyticsBatchRequest>();
    ASSERT_EQ(batches.size(), 2u);
    std::vector<std::string> first, second;
    for (const auto& e : batches[0].events) first.push_back(e.id);
    for (const auto& e : batches[1].events) second.push_back(e.id);
    // The same ids are what lets the service recognise events it already holds.
    EXPECT_EQ(first, second) << "the retry carries the same ids";
    // After the time-out the service already held all 5 events, so the retry counts as 5 repeats
    // while Held stays at 5. After a failure it held none, and nothing is repeated.
    EXPECT_EQ(fresh.client->Server().RepeatedEventCount(), c.answer == Answer::TimeOut ? 5 : 0);
  }
}

TEST_F(AnalyticsUploaderTest, ABacklogGoesInBatchesOfAHundredOldestFirst) {
  Start();
  Log(250);
  const auto all = queue->PendingEvents(1000);
  // The extra second leaves time for the follow-up batches. The 250 events go as 100, 100 and 50,
  // and the last batch, not being full, is not followed by another.
  Advance(AnalyticsUploader::kFirstUploadDelay + 1);
  const auto batches = client->Sent<AnalyticsBatchRequest>();
  ASSERT_EQ(batches.size(), 3u) << "a full batch is followed at once";
  EXPECT_EQ(batches[0].events.size(), 100u);
  EXPECT_EQ(batches[1].events.size(), 100u);
  EXPECT_EQ(batches[2].events.size(), 50u);
  ASSERT_EQ(Held().size(), 250u);
  // Compared with the copy taken before the upload, this shows that the order survives across the
  // batch borders.
  for (std::size_t i = 0; i < all.size(); ++i) EXPECT_EQ(Held()[i].id, all[i].id) << i;
  EXPECT_EQ(Queued(), 0u);
}

TEST_F(AnalyticsUploaderTest, NothingGoesWhileLoggedOutOrOffline) {
  // SetScript stays in force until it is replaced, unlike ScriptNext, so the login retries keep
  // failing while the upload ticks pass.
  client->SetScript(BackendOperation::Login, Script{Answer::Fail});
  Start();
  Log(4);
  Advance(3 * AnalyticsUploader::kUploadInterval);
  EXPECT_EQ(client->Count(kSend), 0u) << "logged out";
  EXPECT_EQ(Queued(), 4u);

  client->SetScript(BackendOperation::Login, Script{});
  Advance(3);  // the login retry succeeds
  ASSERT_TRUE(client->IsClientLoggedIn());
  // The login stays valid here, so only the missing network can be what stops the upload.
  engine.network.SetReachability(engine::NetworkReachability::NotReachable);
  Advance(3 * AnalyticsUploader::kUploadInterval);
  EXPECT_EQ(client->Count(kSend), 0u) << "offline";

  // A carrier connection is enough; the uploader does not wait for another kind of network.
  engine.network.SetReachability(engine::NetworkReachability::ReachableViaCarrierDataNetwork);
  Advance(AnalyticsUploader::kUploadInterval);
  EXPECT_EQ(client->Count(kSend), 1u);
  EXPECT_EQ(Held().size(), 4u);
}

// Unlike the time-out and server failures above, InvalidRequest concerns the batch itself. Sending
// the same events again would be refused again, and as the oldest go first they would hold up
// everything behind them.
TEST_F(AnalyticsUploaderTest, ABatchTheServiceRefusesIsDroppedSoLaterEventsStillGo) {
  Start();
  Log(2);
  client->ScriptNext(kSend, Script{Answer::Fail, 0.25, BackendError{BackendErrorCode::InvalidRequest, "bad event"}});
  Advance(AnalyticsUploader::kFirstUploadDelay);
  EXPECT_EQ(Queued(), 0u);
  EXPECT_TRUE(engine.log.Mentions("the service refused 2 events; they are dropped"));
  Log(1);
  Advance(AnalyticsUploader::kUploadInterval);
  // Only the later event arrived; the two refused ones were never stored by the service.
  EXPECT_EQ(Held().size(), 1u);
}

TEST_F(AnalyticsUploaderTest, AnAnswerAfterTheUploaderIsGoneChangesNothing) {
  Start();
  Log(2);
  client->ScriptNext(kSend, Script{Answer::Hold});
  Advance(AnalyticsUploader::kFirstUploadDelay);
  ASSERT_EQ(client->HeldCount(kSend), 1u);
  // Removed while its request is still held, so the answer released below finds no uploader to
  // handle it.
  engine.services.Remove(*AnalyticsUploader::instance);
  EXPECT_TRUE(client->Release(kSend, Answer::Succeed));
  // Events leave the queue only when the uploader handles the answer, so both remain although the
  // service already has them.
  EXPECT_EQ(Queued(), 2u) << "the next run delivers them again, and the service keeps them once";
}

}  // namespace
}  // namespace Common::testing
