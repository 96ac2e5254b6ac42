// The device's analytics queue: durable in its own file, in order, with the
// time, capped; in memory when there is no usable table; malformed names dropped.

#include "common/QueuedAnalyticsService.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/FixedLocalClock.h"
#include "engine/SqliteStore.h"
#include "engine/StoreRecovery.h"
#include "engine/testing/EngineTest.h"
#include "engine/tests/ScratchDir.h"

namespace Common::testing {
namespace {

using Event = QueuedAnalyticsService::QueuedEvent;

// An event's name and time: what a test knows before the ids are drawn.
struct Logged {
  std::string name;
  std::int64_t epochSeconds = 0;
  friend bool operator==(const Logged&, const Logged&) = default;
  // The test library prints a failed comparison through this, for example CallBreakWin@2.
  friend std::ostream& operator<<(std::ostream& out, const Logged& l) {
    return out << l.name << "@" << l.epochSeconds;
  }
};

// The events' names and times; fails the test when an event lacks its id.
std::vector<Logged> WithoutIds(const std::vector<Event>& events) {
  std::vector<Logged> logged;
  for (const auto& event : events) {
    // An EXPECT and not an ASSERT, because a fatal assertion can only be used in a function that
    // returns void.
    EXPECT_EQ(event.id.size(), 32u) << event.name;
    logged.push_back({event.name, event.epochSeconds});
  }
  return logged;
}

// The ids of the events.
std::vector<std::string> IdsOf(const std::vector<Event>& events) {
  std::vector<std::string> ids;
  for (const auto& event : events) ids.push_back(event.id);
  return ids;
}

// Keeps the queue's file and the store's file in one scratch folder. Opening either again stands
// for the next run of the app, and the fixed clock makes each event's time known in advance.
class QueuedAnalyticsServiceTest : public engine::testing::EngineTest {
 protected:
  QueuedAnalyticsServiceTest() {
    auto fixed = std::make_unique<engine::FixedLocalClock>(engine::MakeLocalDateTime(2024, 3, 4, 10, 0, 0));
    clock = fixed.get();
    engine.SetLocalClock(std::move(fixed));
  }
  // Each call opens the same file anew and hands the connection over, so a test ends one queue
  // before it opens the next on that file.
  engine::SqliteDatabase OpenFile() {
    return engine::OpenCheckedDatabase(dir.Path() / "analytics.db", "analytics", engine.log).db;
  }

  // The store in the folder, made the engine's (whose batches events are staged in).
  engine::SqliteStore& UseStore() {
    auto store = engine::SqliteStore::Open(dir.Path() / "store.db", engine.log);
    EXPECT_NE(store, nullptr);
    // The reference is taken while the pointer still owns the store. After the move the engine
    // owns it, and the reference holds until the engine gets another store.
    engine::SqliteStore& kept = *store;
    engine.SetStore(std::move(store));
    return kept;
  }
  // The rows of a table of a file, as name@time, oldest first.
  static std::vector<Logged> Rows(const std::filesystem::path& file, const std::string& table) {
    // Reads through a connection of its own, so it sees just what has been committed to the file
    // and not what an open batch still holds.
    engine::SqliteDatabase db(file, SQLITE_OPEN_READONLY);
    engine::SqliteStatement rows = db.Prepare("SELECT name, time FROM " + table + " ORDER BY id");
    std::vector<Logged> found;
    // A statement that could not be prepared gives an empty list, so a missing table looks the
    // same as an empty one here.
    while (rows.IsValid() && rows.Step() == engine::StepResult::Row)
      found.push_back({rows.ColumnText(0), rows.ColumnInt64(1)});
    return found;
  }

  engine::scratch::ScratchDir dir;
  engine::FixedLocalClock* clock = nullptr;
  // Matches the time the clock is set to in the constructor, so an event logged before the clock
  // moves carries this value.
  const std::int64_t start = engine::MakeLocalDateTime(2024, 3, 4, 10, 0, 0).epochSeconds;
};

TEST_F(QueuedAnalyticsServiceTest, EventsOutliveTheRunInOrderWithTheirTimes) {
  {
    QueuedAnalyticsService queue(engine, OpenFile());
    EXPECT_TRUE(queue.IsDurable());
    queue.LogEvent("CallBreakGameStart");
    // The next two events share the time start + 90, so their order has to come from their place
    // in the queue and not from the time.
    clock->Advance(90);
    queue.LogEvent("CallBreakWin");
    queue.LogEvent("CallBreakGameEnd");
  }
  QueuedAnalyticsService queue(engine, OpenFile());
  EXPECT_EQ(WithoutIds(queue.PendingEvents(10)), (std::vector<Logged>{{"CallBreakGameStart", start},
                                                         {"CallBreakWin", start + 90},
                                                         {"CallBreakGameEnd", start + 90}}));
  EXPECT_EQ(WithoutIds(queue.PendingEvents(1)), (std::vector<Logged>{{"CallBreakGameStart", start}}));
  // Takes the two oldest by their ids, which leaves the third event alone in the queue.
  queue.RemoveEvents(IdsOf(queue.PendingEvents(2)));
  EXPECT_EQ(WithoutIds(queue.PendingEvents(10)), (std::vector<Logged>{{"CallBreakGameEnd", start + 90}}));
}

TEST_F(QueuedAnalyticsServiceTest, TheQueueKeepsOnlyTheNewestEventsBeyondItsCap) {
  struct Case {
    const char* name;
    bool durable;
  };
  // The cap has to work the same way in the file and in memory, so both run through the same steps
  // with a cap of 3.
  for (const Case& c : {Case{"in its file", true}, Case{"in memory", false}}) {
    SCOPED_TRACE(c.name);
    engine::scratch::ScratchDir own;
    QueuedAnalyticsService queue(
        engine,
        c.durable ? engine::OpenCheckedDatabase(own.Path() / "analytics.db", "analytics", engine.log).db
                  : engine::SqliteDatabase(),
        3);
    ASSERT_EQ(queue.IsDurable(), c.durable);
    // Together with the one below, five events meet a cap of 3, so the first two are dropped.
    // CallBreakGameStart is logged twice and its later entry stays: events go by age, not by name.
    for (const char* name : {"CallBreakGameStart", "CallBreakWin", "CallBreakGameEnd", "CallBreakGameStart"})
      queue.LogEvent(name);
    queue.LogEvent("CallBreakLose");
    EXPECT_EQ(WithoutIds(queue.PendingEvents(10)),
              (std::vector<Logged>{{"CallBreakGameEnd", start}, {"CallBreakGameStart", start}, {"CallBreakLose", start}}));
  }
  EXPECT_TRUE(engine.log.Mentions("the oldest are dropped"));
}

TEST_F(QueuedAnalyticsServiceTest, TheOldQueueInTheStoreMovesToItsOwnFile) {
  auto store = engine::SqliteStore::Open(dir.Path() / "store.db", engine.log);
  ASSERT_NE(store, nullptr);
  store->SetInt("CoinKey", 5);
  // This older table has no event_id column, so the moved events have to be given ids on the way.
  // WithoutIds fails if one has none.
  ASSERT_TRUE(store->Database().Exec(
      "CREATE TABLE analytics_events (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, time INTEGER NOT NULL)"));
  ASSERT_TRUE(store->Database().Exec(
      "INSERT INTO analytics_events (name, time) VALUES ('CallBreakGameStart', 1), ('CallBreakWin', 2)"));
  {
    QueuedAnalyticsService queue(engine, OpenFile());
    // Adopting comes before the first new event, so the old events stand ahead of it. They keep
    // their own times, 1 and 2, and do not take the time of the move.
    queue.AdoptOldQueue(dir.Path() / "store.db", store->Database());
    queue.LogEvent("CallBreakGameEnd");
    EXPECT_EQ(WithoutIds(queue.PendingEvents(10)),
              (std::vector<Logged>{{"CallBreakGameStart", 1}, {"CallBreakWin", 2}, {"CallBreakGameEnd", start}}));
    EXPECT_TRUE(engine.log.Mentions("moved the old queue out of the store"));
  }
  // The table itself has to be gone, not just emptied, while the store's other values stay as they
  // were.
  EXPECT_EQ(store->Database().QueryText("SELECT count(*) FROM sqlite_master WHERE name = 'analytics_events'"), "0");
  EXPECT_EQ(store->GetInt("CoinKey"), 5);
  // Nothing is left to move the next time.
  QueuedAnalyticsService again(engine, OpenFile());
  // With the old table gone this call has nothing to do, and the count stays at three instead of
  // growing by the two moved before.
  again.AdoptOldQueue(dir.Path() / "store.db", store->Database());
  EXPECT_EQ(again.PendingEvents(10).size(), 3u);
}

TEST_F(QueuedAnalyticsServiceTest, WithoutADatabaseTheQueueIsKeptInMemory) {
  // A default-made database has no file open, which is the state the queue is left with when
  // opening fails.
  QueuedAnalyticsService queue(engine, engine::SqliteDatabase());
  EXPECT_FALSE(queue.IsDurable());
  EXPECT_TRUE(engine.log.Mentions("in memory"));
  queue.LogEvent("CallBridgeGameStart");
  queue.LogEvent("CallBridgeLose");
  // Events held in memory have ids as well, so removing works the same way as it does with a file.
  queue.RemoveEvents(IdsOf(queue.PendingEvents(1)));
  EXPECT_EQ(WithoutIds(queue.PendingEvents(10)), (std::vector<Logged>{{"CallBridgeLose", start}}));
}

TEST_F(QueuedAnalyticsServiceTest, ATableThatDoesNotFitFallsBackToMemory) {
  engine::SqliteDatabase file = OpenFile();
  // The name is the queue's own, but the columns it needs are not there. The queue gives up on the
  // file and still takes events in memory.
  ASSERT_TRUE(file.Exec("CREATE TABLE analytics_events (something_else TEXT)"));
  QueuedAnalyticsService queue(engine, std::move(file));
  EXPECT_FALSE(queue.IsDurable());
  EXPECT_TRUE(engine.log.Mentions("cannot keep the event queue in the database"));
  queue.LogEvent("CallBreakLose");
  EXPECT_EQ(WithoutIds(queue.PendingEvents(10)), (std::vector<Logged>{{"CallBreakLose", start}}));
}

TEST_F(QueuedAnalyticsServiceTest, MalformedNamesAreLoggedAndDropped) {
  struct Case {
    std::string name;
    bool kept;
  };
  // A kept name starts with a letter, goes on with letters, digits or underscores, and has at most
  // 40 characters: 40 pass and 41 do not.
  const Case cases[] = {{"RateButtonClick", true},  {"a_1", true},          {"", false},
                        {"1stPlace", false},        {"with space", false},  {"semi;colon", false},
                        {std::string(40, 'a'), true}, {std::string(41, 'a'), false}};
  for (const auto& c : cases) {
    // A new queue for each name, so the size is 1 if the name was kept and 0 if it was dropped.
    QueuedAnalyticsService queue(engine, engine::SqliteDatabase());
    queue.LogEvent(c.name);
    EXPECT_EQ(queue.PendingEvents(10).size(), c.kept ? 1u : 0u) << "'" << c.name << "'";
  }
  EXPECT_TRUE(engine.log.Mentions("malformed name 'with space'"));
}

TEST_F(QueuedAnalyticsServiceTest, TheCheckAnswersAvailableOnTheMainThread) {
  QueuedAnalyticsService queue(engine, engine::SqliteDatabase());
  // Stays empty until the callback runs, which lets the test tell 'not answered yet' from any real
  // answer. The callback writes to it by reference, so it has to outlive the call.
  std::optional<DependencyStatus> answer;
  queue.CheckAndFixDependencies([&](DependencyStatus s) { answer = s; });
  EXPECT_FALSE(answer) << "not from inside the call";
  // One frame at 60 frames a second is enough for the answer to arrive.
  Advance(1.0 / 60);
  EXPECT_EQ(answer, DependencyStatus::Available);
}

TEST_F(QueuedAnalyticsServiceTest, AQueueOfAnEarlierVersionGetsIdsThatStay) {
  {
    // The inner scope closes this connection before the queue opens the file as a new run would.
    engine::SqliteDatabase file = OpenFile();
    ASSERT_TRUE(file.Exec(
        "CREATE TABLE analytics_events (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, time INTEGER NOT NULL)"));
    ASSERT_TRUE(file.Exec("INSERT INTO analytics_events (name, time) VALUES ('CallBreakGameStart', 1), "
                          "('CallBreakWin', 2), ('CallBreakGameEnd', 3)"));
  }
  // Declared outside the scope so that the ids of the first run can be compared with those of the
  // second.
  std::vector<Event> first;
  {
    QueuedAnalyticsService queue(engine, OpenFile());
    ASSERT_TRUE(queue.IsDurable());
    // Counts the three rows that had no id. The event logged next gets its id when it is logged.
    EXPECT_TRUE(engine.log.Mentions("gave ids to 3 events queued before"));
    queue.LogEvent("CallBridgeGameStart");
    first = queue.PendingEvents(10);
    EXPECT_EQ(WithoutIds(first), (std::vector<Logged>{{"CallBreakGameStart", 1},
                                                     {"CallBreakWin", 2},
                                                     {"CallBreakGameEnd", 3},
                                                     {"CallBridgeGameStart", start}}));
    std::set<std::string> distinct;
    // A set drops repeated ids, so equal sizes mean that no two events share one.
    for (const auto& event : first) distinct.insert(event.id);
    EXPECT_EQ(distinct.size(), first.size()) << "every event has an id of its own";
  }
  // The next run sees the same ids: a delivery repeated after a restart is the same delivery.
  QueuedAnalyticsService queue(engine, OpenFile());
  // Whole events are compared here, ids included. Ids drawn anew at each start would fail this.
  EXPECT_EQ(queue.PendingEvents(10), first);
  // Removing by id takes exactly those events, wherever they are in the queue.
  queue.RemoveEvents({first[1].id, first[3].id, "not-queued"});
  EXPECT_EQ(WithoutIds(queue.PendingEvents(10)),
            (std::vector<Logged>{{"CallBreakGameStart", 1}, {"CallBreakGameEnd", 3}}));
}

TEST_F(QueuedAnalyticsServiceTest, EventIdsAreHexAndDifferEachTime) {
  std::set<std::string> ids;
  for (int i = 0; i < 1000; ++i) {
    // An id is 32 hex digits, which is 128 bits, so a repeat among a thousand draws points to a
    // broken source and not to bad luck.
    const std::string id = QueuedAnalyticsService::NewEventId();
    ASSERT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
    ids.insert(id);
  }
  EXPECT_EQ(ids.size(), 1000u);
  // Two engines seeded alike (as every device's engine is) still give different ids.
  engine::Engine other{12345};
  QueuedAnalyticsService one(engine, engine::SqliteDatabase());
  QueuedAnalyticsService two(other, engine::SqliteDatabase());
  one.LogEvent("CallBreakWin");
  two.LogEvent("CallBreakWin");
  // Both queues logged the same name, so a difference can come only from how the ids are drawn.
  EXPECT_NE(one.PendingEvents(1).at(0).id, two.PendingEvents(1).at(0).id);
}

TEST_F(QueuedAnalyticsServiceTest, RemovingByIdSkipsEventsTheCapDroppedMeanwhile) {
  QueuedAnalyticsService queue(engine, OpenFile(), 2);
  queue.LogEvent("CallBreakGameStart");
  queue.LogEvent("CallBreakWin");
  const auto batch = queue.PendingEvents(10);  // an upload takes these two
  queue.LogEvent("CallBreakGameEnd");          // the cap drops the oldest meanwhile
  // The batch names CallBreakGameStart, which the cap has already dropped, and CallBreakWin.
  // Removing the two oldest by count would also take CallBreakGameEnd, which was never uploaded.
  queue.RemoveEvents(IdsOf(batch));
  EXPECT_EQ(WithoutIds(queue.PendingEvents(10)), (std::vector<Logged>{{"CallBreakGameEnd", start}}))
      << "the event logged meanwhile stays";
}

TEST_F(QueuedAnalyticsServiceTest, EventsOfABatchAreStoredWithItAndKeepTheirOrder) {
  engine::SqliteStore& store = UseStore();
  QueuedAnalyticsService queue(engine, OpenFile());
  // From here on, an event logged while a batch of this store is open is written to the store as
  // part of that batch.
  queue.StageInStore(store);
  queue.LogEvent("CallBreakGameStart");  // no batch open, nothing staged: straight to the queue
  {
    // The coin value and both events go into one transaction of the store's file, so they are
    // stored together or not at all.
    auto batch = store.BeginTransaction();
    store.SetInt("CoinKey", 1);
    queue.LogEvent("CallBreakWin");
    queue.LogEvent("CallBreakGameEnd");
    batch.Commit();
  }
  {
    // Leaving the scope without Commit() undoes the batch, so CallBreakLose disappears and CoinKey
    // stays at 1.
    auto undone = store.BeginTransaction();
    store.SetInt("CoinKey", 2);
    queue.LogEvent("CallBreakLose");
  }  // ends without a commit: the event goes with the rest of the batch
  // No batch is open now, but two events still wait in the store. Writing this one straight to the
  // queue's file would put it ahead of them, so it is staged as well.
  queue.LogEvent("CallBreakGameStart");  // after staged ones, so it waits behind them
  const std::vector<Logged> all{
      {"CallBreakGameStart", start}, {"CallBreakWin", start}, {"CallBreakGameEnd", start}, {"CallBreakGameStart", start}};
  // The queue's file and the staged events read as one list, with those in the file first.
  EXPECT_EQ(WithoutIds(queue.PendingEvents(10)), all);
  EXPECT_EQ(Rows(dir.Path() / "analytics.db", "analytics_events"), (std::vector<Logged>{all[0]}));
  EXPECT_EQ(Rows(dir.Path() / "store.db", "analytics_staged"), (std::vector<Logged>{all[1], all[2], all[3]}));
  EXPECT_EQ(store.GetInt("CoinKey"), 1);

  // A delivered batch leaves both places.
  queue.RemoveEvents(IdsOf(queue.PendingEvents(3)));
  EXPECT_EQ(WithoutIds(queue.PendingEvents(10)), (std::vector<Logged>{all[3]}));
  EXPECT_EQ(Rows(dir.Path() / "store.db", "analytics_staged"), (std::vector<Logged>{all[3]}));
}

TEST_F(QueuedAnalyticsServiceTest, StagedEventsMoveInBulkOnceTheirBatchIsStored) {
  engine::SqliteStore& store = UseStore();
  QueuedAnalyticsService queue(engine, OpenFile());
  queue.StageInStore(store);
  std::vector<Logged> logged;
  // Each batch holds one event, so the last pass is the one that brings the staged events to the
  // limit and makes the move due.
  for (std::int64_t i = 0; i < QueuedAnalyticsService::kStageLimit; ++i) {
    auto batch = store.BeginTransaction();
    // The remainder keeps the seconds between 0 and 59 whatever the limit is, so the event of pass
    // i has the time start + i % 60.
    clock->Set(engine::MakeLocalDateTime(2024, 3, 4, 10, 0, static_cast<int>(i % 60)));
    queue.LogEvent("CallBreakWin");
    logged.push_back({"CallBreakWin", start + i % 60});
    // The move waits for the batch: none of the batch is in the queue before it is stored.
    if (i + 1 == QueuedAnalyticsService::kStageLimit) {
      EXPECT_TRUE(Rows(dir.Path() / "analytics.db", "analytics_events").empty());
    }
    batch.Commit();
  }
  // The last Commit() is enough to set off the move. The order is that of logging, also where the
  // times start over after 59 seconds.
  EXPECT_EQ(Rows(dir.Path() / "analytics.db", "analytics_events"), logged);
  EXPECT_TRUE(Rows(dir.Path() / "store.db", "analytics_staged").empty());
  // The 1000 has to stay at least as large as kStageLimit, or this list would be cut short.
  EXPECT_EQ(WithoutIds(queue.PendingEvents(1000)), logged);

  // A batch undone after its events made a move due takes the move with it;
  // the next stored batch still moves.
  {
    auto undone = store.BeginTransaction();
    // Reaches the limit inside a batch that is then undone, so neither these events nor the move
    // they called for may be carried out.
    for (std::int64_t i = 0; i < QueuedAnalyticsService::kStageLimit; ++i) queue.LogEvent("CallBreakLose");
  }
  {
    auto batch = store.BeginTransaction();
    // A single event follows, and it moves as soon as its batch is stored. None of the undone
    // CallBreakLose events may come along.
    queue.LogEvent("CallBreakGameEnd");
    batch.Commit();
  }
  // The clock still shows the time of the loop's last pass, i = kStageLimit - 1, which gives this
  // event its second.
  logged.push_back({"CallBreakGameEnd", start + (QueuedAnalyticsService::kStageLimit - 1) % 60});
  EXPECT_EQ(Rows(dir.Path() / "analytics.db", "analytics_events"), logged);
  EXPECT_TRUE(Rows(dir.Path() / "store.db", "analytics_staged").empty());
}

// A run killed after the store committed a game event, before its events
// moved to the queue, and one killed inside the move (the queue committed, the
// store not yet cleared): the next start queues each event exactly once.
TEST_F(QueuedAnalyticsServiceTest, AKillBeforeOrDuringTheMoveLosesAndRepeatsNothing) {
#if !GTEST_HAS_DEATH_TEST
  GTEST_SKIP() << "the web build has no fork()";
#else
  // In the fast style the child is a plain fork that goes on from this point, so it shares the
  // scratch folder made below. The threadsafe style would run the test again from its start in a
  // new process, with a folder the parent does not know.
  GTEST_FLAG_SET(death_test_style, "fast");
  for (const bool movedBeforeTheKill : {false, true}) {
    // A folder for each pass, so the second one does not start with the events of the first.
    engine::scratch::ScratchDir run;
    const auto storeFile = run.Path() / "store.db", queueFile = run.Path() / "analytics.db";
    // The child and the parent each open the queue for themselves, because an SQLite connection
    // must not be carried across a fork.
    const auto openQueue = [&] { return engine::OpenCheckedDatabase(queueFile, "analytics", engine.log).db; };
    // The block runs in the child, which ends by killing itself. No destructor runs after SIGKILL,
    // so the files stay exactly as the last commit left them, and the parent goes on from there.
    EXPECT_EXIT(
        {
          auto store = engine::SqliteStore::Open(storeFile, engine.log);
          engine::SqliteStore& kept = *store;
          engine.SetStore(std::move(store));
          QueuedAnalyticsService queue(engine, openQueue());
          queue.StageInStore(kept);
          auto batch = kept.BeginTransaction();
          kept.SetInt("CoinKey", 7);
          queue.LogEvent("CallBridgeWin");
          queue.LogEvent("CallBridgeGameEnd");
          batch.Commit();
          if (movedBeforeTheKill) {
            // What the move's first half leaves: the queue holds them, the store still too.
            engine::SqliteDatabase other(queueFile, SQLITE_OPEN_READWRITE);
            // Attaching the store's file lets a single INSERT copy the rows from one file to the
            // other.
            other.Exec("ATTACH DATABASE '" + storeFile.string() + "' AS store");
            // The event_id is copied too. It is what lets the next start see that these events are
            // already in the queue.
            other.Exec("INSERT INTO analytics_events (name, time, event_id) "
                       "SELECT name, time, event_id FROM store.analytics_staged ORDER BY id");
          }
          raise(SIGKILL);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    const std::vector<Logged> logged{{"CallBridgeWin", start}, {"CallBridgeGameEnd", start}};
    // Makes sure the kill left the state this test is about. Without the staged rows, the checks
    // after the restart would prove nothing.
    ASSERT_EQ(Rows(storeFile, "analytics_staged"), logged) << "the batch was stored with its events";
    // The queue's file is empty when the kill came before the move, and holds both events when it
    // came halfway through.
    EXPECT_EQ(Rows(queueFile, "analytics_events"), movedBeforeTheKill ? logged : std::vector<Logged>{});

    auto store = engine::SqliteStore::Open(storeFile, engine.log);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetInt("CoinKey"), 7);
    engine::SqliteStore& kept = *store;
    engine.SetStore(std::move(store));
    QueuedAnalyticsService queue(engine, openQueue());
    // This call finds what the earlier run left in the store and finishes the move, before
    // anything new is logged.
    queue.StageInStore(kept);
    EXPECT_TRUE(engine.log.Mentions("2 events staged by an earlier run move to the queue"));
    // When both files held the events, the result is still two and not four, as events already in
    // the queue are not added again.
    EXPECT_EQ(WithoutIds(queue.PendingEvents(10)), logged) << (movedBeforeTheKill ? "moved before" : "not moved");
    EXPECT_EQ(Rows(queueFile, "analytics_events"), logged);
    // Clearing the store completes the move; rows left here would be taken up again at the next
    // start.
    EXPECT_TRUE(Rows(storeFile, "analytics_staged").empty());
  }
#endif
}

TEST_F(QueuedAnalyticsServiceTest, WithoutAUsableQueueFileNothingIsStaged) {
  engine::SqliteStore& store = UseStore();
  QueuedAnalyticsService queue(engine, engine::SqliteDatabase());
  // The queue has no file to move events to, so this call must change nothing in the store.
  queue.StageInStore(store);
  auto batch = store.BeginTransaction();
  // Logged inside an open batch, yet it goes to the queue in memory, since staging is off.
  queue.LogEvent("CallBreakWin");
  batch.Commit();
  EXPECT_EQ(WithoutIds(queue.PendingEvents(10)), (std::vector<Logged>{{"CallBreakWin", start}}));
  // Not even an empty staging table may be made in the store.
  EXPECT_EQ(store.Database().QueryText("SELECT count(*) FROM sqlite_master WHERE name = 'analytics_staged'"), "0");
}

}  // namespace
}  // namespace Common::testing
