// Analytics events logged on the device reach the server's store once each:
// through an answer that was lost, an answer turned into a server error, and
// a restart of the game with events still queued on the device; and one
// damaged event costs only itself, not its batch. Counted in the server's
// store itself.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <string>

#include "common/AnalyticsManager.h"
#include "common/AnalyticsUploader.h"
#include "engine/SqliteDatabase.h"
#include "tests/backend/BackendFixture.h"

namespace e2e {
namespace {

constexpr const char* kEvents = "/v1/analytics/events";

class AnalyticsUploadTest : public BackendTest {
 protected:
  static std::size_t Queued() {
    auto* queue = Common::AnalyticsManager::instance ? Common::AnalyticsManager::instance->Queue() : nullptr;
    return queue ? queue->PendingEvents(1000).size() : 0;
  }
  // Waits for the analytics check, then logs the events.
  static bool Log(GameOnDevice& game, std::initializer_list<const char*> names) {
    if (!game.RunUntil([&] { return game.engine.log.Count("Analytics Ready") > 0; })) return false;
    for (const char* name : names) Common::AnalyticsManager::instance->LogEvent(name);
    return true;
  }
  // Runs upload ticks until the queue is empty: each jumps to the next tick
  // and waits for its answer (and for the client's health probe, which brings
  // the network back after a failed connection).
  static bool UploadAll(GameOnDevice& game, int ticks) {
    for (int tick = 0; tick < ticks && Queued() > 0; ++tick) {
      game.Advance(Common::AnalyticsUploader::kUploadInterval);
      if (!game.RunUntil([] { return !Common::AnalyticsUploader::instance->IsUploading(); })) return false;
      game.Settle(0.05);
    }
    return Queued() == 0;
  }
};

TEST_P(AnalyticsUploadTest, EachEventIsStoredOnceThroughLostAnswersErrorsAndARestart) {
  std::string playerId;
  {
    FaultyTransport* faults = nullptr;
    auto game = Launch("events", A(), &faults);
    playerId = game->Logins().at(0).playerId;
    ASSERT_TRUE(Log(*game, {"CallBreakGameStart", "CallBreakWin", "CallBreakGameEnd"}));
    EXPECT_EQ(Queued(), 3u);
    // The server takes the batch, but its answer is lost: the events stay queued.
    faults->FaultNext(kEvents, Fault::TimeOutAfterSending);
    game->Advance(Common::AnalyticsUploader::kUploadInterval);
    ASSERT_TRUE(game->RunUntil([&] { return faults->FaultsUsed() == 1 && !Common::AnalyticsUploader::instance->IsUploading(); }));
    EXPECT_EQ(Queued(), 3u);
    // The game ends with them still on the device.
  }
  {
    FaultyTransport* faults = nullptr;
    auto game = Launch("events", B(), &faults);
    EXPECT_EQ(Queued(), 3u) << "the queue outlives the run";
    ASSERT_TRUE(Log(*game, {"CallBridgeGameStart", "CallBridgeSecond", "CallBridgeGameEnd"}));
    EXPECT_EQ(Queued(), 6u);
    faults->FaultNext(kEvents, Fault::ServerErrorAfterSending);
    faults->FaultNext(kEvents, Fault::FailBeforeSending);
    ASSERT_TRUE(UploadAll(*game, 10)) << Queued() << " events still queued";
    EXPECT_EQ(faults->FaultsUsed(), 2);
  }
  A().Stop();
  B().Stop();
  const std::map<std::string, std::int64_t> expected = {{"CallBreakGameStart", 1}, {"CallBreakWin", 1},
                                                        {"CallBreakGameEnd", 1},   {"CallBridgeGameStart", 1},
                                                        {"CallBridgeSecond", 1},   {"CallBridgeGameEnd", 1}};
  EXPECT_EQ(StoredEvents(playerId), expected);
}

TEST_P(AnalyticsUploadTest, ADamagedEventIsRefusedAloneAndTheRestOfItsBatchIsStored) {
  std::string playerId;
  {
    auto game = Launch("one-bad", A());
    playerId = game->Logins().at(0).playerId;
    ASSERT_TRUE(Log(*game, {}));
    for (int i = 0; i < 91; ++i) Common::AnalyticsManager::instance->LogEvent(i % 2 ? "CallBreakWin" : "CallBreakGameEnd");
    ASSERT_EQ(Queued(), 91u);
    // A byte gone wrong in the queue's file: the name of one event is no longer a name.
    {
      engine::SqliteDatabase queue(Folder() / "devices" / "one-bad" / "analytics.db", SQLITE_OPEN_READWRITE);
      ASSERT_TRUE(queue.Exec("UPDATE analytics_events SET name = 'CallBreak Win' WHERE rowid = "
                             "(SELECT rowid FROM analytics_events ORDER BY rowid LIMIT 1 OFFSET 44)"));
    }
    ASSERT_TRUE(UploadAll(*game, 3)) << Queued() << " events still queued";
    EXPECT_EQ(game->LogLinesWith("the service refused the event 'CallBreak Win'"), 1u);
  }
  A().Stop();
  B().Stop();
  // The 45th event (a game end) was the damaged one.
  const std::map<std::string, std::int64_t> expected = {{"CallBreakGameEnd", 45}, {"CallBreakWin", 45}};
  EXPECT_EQ(StoredEvents(playerId), expected);
}

INSTANTIATE_TEST_SUITE_P(Backend, AnalyticsUploadTest, ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres),
                         StoreKindName);

}  // namespace
}  // namespace e2e
