// The device's analytics queue: durable in its own file, in order, with the
// time, capped; in memory when there is no usable table; malformed names dropped.

#include "common/QueuedAnalyticsService.h"

#include <gtest/gtest.h>

#include "engine/FixedLocalClock.h"
#include "engine/SqliteStore.h"
#include "engine/StoreRecovery.h"
#include "engine/testing/EngineTest.h"
#include "engine/tests/ScratchDir.h"

namespace Common::testing {
namespace {

using Event = QueuedAnalyticsService::QueuedEvent;

class QueuedAnalyticsServiceTest : public engine::testing::EngineTest {
 protected:
  QueuedAnalyticsServiceTest() {
    auto fixed = std::make_unique<engine::FixedLocalClock>(engine::MakeLocalDateTime(2024, 3, 4, 10, 0, 0));
    clock = fixed.get();
    engine.SetLocalClock(std::move(fixed));
  }
  engine::SqliteDatabase OpenFile() {
    return engine::OpenCheckedDatabase(dir.Path() / "analytics.db", "analytics", engine.log).db;
  }

  engine::scratch::ScratchDir dir;
  engine::FixedLocalClock* clock = nullptr;
  const std::int64_t start = engine::MakeLocalDateTime(2024, 3, 4, 10, 0, 0).epochSeconds;
};

TEST_F(QueuedAnalyticsServiceTest, EventsOutliveTheRunInOrderWithTheirTimes) {
  {
    QueuedAnalyticsService queue(engine, OpenFile());
    EXPECT_TRUE(queue.IsDurable());
    queue.LogEvent("CallBreakGameStart");
    clock->Advance(90);
    queue.LogEvent("CallBreakWin");
    queue.LogEvent("CallBreakGameEnd");
  }
  QueuedAnalyticsService queue(engine, OpenFile());
  EXPECT_EQ(queue.PendingEvents(10), (std::vector<Event>{{"CallBreakGameStart", start},
                                                         {"CallBreakWin", start + 90},
                                                         {"CallBreakGameEnd", start + 90}}));
  EXPECT_EQ(queue.PendingEvents(1), (std::vector<Event>{{"CallBreakGameStart", start}}));
  queue.RemoveOldest(2);
  EXPECT_EQ(queue.PendingEvents(10), (std::vector<Event>{{"CallBreakGameEnd", start + 90}}));
}

TEST_F(QueuedAnalyticsServiceTest, TheQueueKeepsOnlyTheNewestEventsBeyondItsCap) {
  struct Case {
    const char* name;
    bool durable;
  };
  for (const Case& c : {Case{"in its file", true}, Case{"in memory", false}}) {
    SCOPED_TRACE(c.name);
    engine::scratch::ScratchDir own;
    QueuedAnalyticsService queue(
        engine,
        c.durable ? engine::OpenCheckedDatabase(own.Path() / "analytics.db", "analytics", engine.log).db
                  : engine::SqliteDatabase(),
        3);
    ASSERT_EQ(queue.IsDurable(), c.durable);
    for (const char* name : {"CallBreakGameStart", "CallBreakWin", "CallBreakGameEnd", "CallBreakGameStart"})
      queue.LogEvent(name);
    queue.LogEvent("CallBreakLose");
    EXPECT_EQ(queue.PendingEvents(10),
              (std::vector<Event>{{"CallBreakGameEnd", start}, {"CallBreakGameStart", start}, {"CallBreakLose", start}}));
  }
  EXPECT_TRUE(engine.log.Mentions("the oldest are dropped"));
}

TEST_F(QueuedAnalyticsServiceTest, TheOldQueueInTheStoreMovesToItsOwnFile) {
  auto store = engine::SqliteStore::Open(dir.Path() / "store.db", engine.log);
  ASSERT_NE(store, nullptr);
  store->SetInt("CoinKey", 5);
  ASSERT_TRUE(store->Database().Exec(
      "CREATE TABLE analytics_events (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, time INTEGER NOT NULL)"));
  ASSERT_TRUE(store->Database().Exec(
      "INSERT INTO analytics_events (name, time) VALUES ('CallBreakGameStart', 1), ('CallBreakWin', 2)"));
  {
    QueuedAnalyticsService queue(engine, OpenFile());
    queue.AdoptOldQueue(dir.Path() / "store.db", store->Database());
    queue.LogEvent("CallBreakGameEnd");
    EXPECT_EQ(queue.PendingEvents(10),
              (std::vector<Event>{{"CallBreakGameStart", 1}, {"CallBreakWin", 2}, {"CallBreakGameEnd", start}}));
    EXPECT_TRUE(engine.log.Mentions("moved the old queue out of the store"));
  }
  EXPECT_EQ(store->Database().QueryText("SELECT count(*) FROM sqlite_master WHERE name = 'analytics_events'"), "0");
  EXPECT_EQ(store->GetInt("CoinKey"), 5);
  // Nothing is left to move the next time.
  QueuedAnalyticsService again(engine, OpenFile());
  again.AdoptOldQueue(dir.Path() / "store.db", store->Database());
  EXPECT_EQ(again.PendingEvents(10).size(), 3u);
}

TEST_F(QueuedAnalyticsServiceTest, WithoutADatabaseTheQueueIsKeptInMemory) {
  QueuedAnalyticsService queue(engine, engine::SqliteDatabase());
  EXPECT_FALSE(queue.IsDurable());
  EXPECT_TRUE(engine.log.Mentions("in memory"));
  queue.LogEvent("CallBridgeGameStart");
  queue.LogEvent("CallBridgeLose");
  queue.RemoveOldest(1);
  EXPECT_EQ(queue.PendingEvents(10), (std::vector<Event>{{"CallBridgeLose", start}}));
}

TEST_F(QueuedAnalyticsServiceTest, ATableThatDoesNotFitFallsBackToMemory) {
  engine::SqliteDatabase file = OpenFile();
  ASSERT_TRUE(file.Exec("CREATE TABLE analytics_events (something_else TEXT)"));
  QueuedAnalyticsService queue(engine, std::move(file));
  EXPECT_FALSE(queue.IsDurable());
  EXPECT_TRUE(engine.log.Mentions("cannot keep the event queue in the database"));
  queue.LogEvent("CallBreakLose");
  EXPECT_EQ(queue.PendingEvents(10), (std::vector<Event>{{"CallBreakLose", start}}));
}

TEST_F(QueuedAnalyticsServiceTest, MalformedNamesAreLoggedAndDropped) {
  struct Case {
    std::string name;
    bool kept;
  };
  const Case cases[] = {{"RateButtonClick", true},  {"a_1", true},          {"", false},
                        {"1stPlace", false},        {"with space", false},  {"semi;colon", false},
                        {std::string(40, 'a'), true}, {std::string(41, 'a'), false}};
  for (const auto& c : cases) {
    QueuedAnalyticsService queue(engine, engine::SqliteDatabase());
    queue.LogEvent(c.name);
    EXPECT_EQ(queue.PendingEvents(10).size(), c.kept ? 1u : 0u) << "'" << c.name << "'";
  }
  EXPECT_TRUE(engine.log.Mentions("malformed name 'with space'"));
}

TEST_F(QueuedAnalyticsServiceTest, TheCheckAnswersAvailableOnTheMainThread) {
  QueuedAnalyticsService queue(engine, engine::SqliteDatabase());
  std::optional<DependencyStatus> answer;
  queue.CheckAndFixDependencies([&](DependencyStatus s) { answer = s; });
  EXPECT_FALSE(answer) << "not from inside the call";
  Advance(1.0 / 60);
  EXPECT_EQ(answer, DependencyStatus::Available);
}

}  // namespace
}  // namespace Common::testing
