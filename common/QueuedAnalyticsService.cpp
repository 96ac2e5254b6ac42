#include "common/QueuedAnalyticsService.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <iterator>
#include <memory>
#include <random>

namespace Common {
namespace {

// event_id is the id the service sees; earlier versions' tables lack it and
// get it added (NULL until GiveIdsToOldRows fills it).
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS analytics_events ("
    "id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, time INTEGER NOT NULL, event_id TEXT)";

// Events logged during the store's batches, in the store's file until they
// move to the queue. Row ids grow with each event while any wait (and may start
// again once all have moved), which is all the order needs; no index beyond
// them, so staging an event costs one row. The queue's unique event ids make a
// repeated move harmless.
constexpr const char* kStagingSchema =
    "CREATE TABLE IF NOT EXISTS analytics_staged ("
    "id INTEGER PRIMARY KEY, name TEXT NOT NULL, time INTEGER NOT NULL, event_id TEXT NOT NULL)";

// The analytics convention: a letter, then letters, digits or underscores, at most 40.
constexpr std::size_t kMaxNameLength = 40;

bool IsValidName(std::string_view name) {
  if (name.empty() || name.size() > kMaxNameLength) return false;
  if (!std::isalpha(static_cast<unsigned char>(name.front()))) return false;
  return std::all_of(name.begin(), name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// A generator seeded with 256 bits from std::random_device.
std::mt19937_64 SeededSource() {
  std::uint32_t words[8] = {};
  try {
    std::random_device device;
    for (auto& word : words) word = device();
  } catch (const std::exception&) {
    // No entropy source: the clock and the address of a local still differ
    // between runs and devices far more than a fixed seed would.
    const auto wall = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    const auto steady = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&words));
    const std::uint64_t parts[3] = {wall, steady, address};
    for (std::size_t i = 0; i < 6; ++i) words[i] = static_cast<std::uint32_t>(parts[i / 2] >> (32 * (i % 2)));
  }
  std::seed_seq seed(std::begin(words), std::end(words));
  return std::mt19937_64(seed);
}

}  // namespace

QueuedAnalyticsService::QueuedAnalyticsService(engine::Engine& e, engine::SqliteDatabase database,
                                               std::int64_t maxQueued)
    : engine_(e), database_(std::move(database)), maxQueued_(maxQueued) {
  if (!database_.IsOpen()) {
    engine_.log.Info("analytics: no database; events are queued in memory for this run");
    return;
  }
  durable_ = PrepareTable(database_);
}

bool QueuedAnalyticsService::PrepareTable(engine::SqliteDatabase& database) {
  if (database.Exec(kSchema) && AddIdColumn(database) &&
      database.Exec("CREATE UNIQUE INDEX IF NOT EXISTS analytics_events_event_id ON analytics_events (event_id)")) {
    insert_ = database.Prepare("INSERT INTO analytics_events (name, time, event_id) VALUES (?1, ?2, ?3)");
    selectOldest_ = database.Prepare("SELECT name, time, event_id FROM analytics_events ORDER BY id LIMIT ?1");
    deleteById_ = database.Prepare("DELETE FROM analytics_events WHERE event_id = ?1");
    // Ids grow by one per event, so the newest events have the highest ids.
    deleteBeyondCap_ = database.Prepare(
        "DELETE FROM analytics_events WHERE id <= (SELECT max(id) FROM analytics_events) - ?1");
    if (insert_.IsValid() && selectOldest_.IsValid() && deleteById_.IsValid() && deleteBeyondCap_.IsValid() &&
        GiveIdsToOldRows() && CountRows())
      return true;
  }
  engine_.log.Error("analytics: cannot keep the event queue in the database (" + database.ErrorText() +
                    "); events are queued in memory for this run");
  return false;
}

bool QueuedAnalyticsService::AddIdColumn(engine::SqliteDatabase& database) {
  const auto has =
      database.QueryText("SELECT count(*) FROM pragma_table_info('analytics_events') WHERE name = 'event_id'");
  if (!has) return false;
  if (*has != "0") return true;
  if (!database.Exec("ALTER TABLE analytics_events ADD COLUMN event_id TEXT")) return false;
  engine_.log.Info("analytics: the event queue of an earlier version now keeps an id per event");
  return true;
}

bool QueuedAnalyticsService::GiveIdsToOldRows() {
  engine::SqliteStatement select = database_.Prepare("SELECT id FROM analytics_events WHERE event_id IS NULL");
  std::vector<std::int64_t> rows;
  while (select.IsValid() && select.Step() == engine::StepResult::Row) rows.push_back(select.ColumnInt64(0));
  if (!select.IsValid()) return false;
  select = engine::SqliteStatement();
  if (rows.empty()) return true;
  engine::SqliteStatement update = database_.Prepare("UPDATE analytics_events SET event_id = ?1 WHERE id = ?2");
  // One transaction: every old row gets its id, or none does.
  if (!update.IsValid() || !database_.Exec("BEGIN")) return false;
  bool ok = true;
  for (const std::int64_t row : rows) {
    ok = update.BindText(1, NewEventId()) && update.BindInt64(2, row) && update.Run();
    update.Reset();
    if (!ok) break;
  }
  if (!ok || !database_.Exec("COMMIT")) {
    database_.Exec("ROLLBACK");
    return false;
  }
  engine_.log.Info("analytics: gave ids to " + std::to_string(rows.size()) + " events queued before");
  return true;
}

void QueuedAnalyticsService::AdoptOldQueue(const std::filesystem::path& storeFile, engine::SqliteDatabase& store) {
  if (!durable_ || store.QueryText("SELECT 1 FROM sqlite_master WHERE name = 'analytics_events'") != "1") return;
  engine::SqliteStatement attach = database_.Prepare("ATTACH DATABASE ?1 AS old_store");
  if (!attach.BindText(1, storeFile.string()) || !attach.Run()) {
    engine_.log.Error("analytics: cannot read the old queue in the store: " + attach.ErrorText());
    return;
  }
  attach = engine::SqliteStatement();
  // One statement: all of them or none. The queue's file is new when the old
  // queue is found, so the old events come first.
  const bool moved = database_.Exec(
      "INSERT INTO main.analytics_events (name, time) SELECT name, time FROM old_store.analytics_events ORDER BY id");
  const std::string error = database_.ErrorText();
  database_.Exec("DETACH DATABASE old_store");
  if (moved && !GiveIdsToOldRows()) engine_.log.Error("analytics: cannot give ids to the moved events");
  if (!moved) {
    engine_.log.Error("analytics: cannot move the old queue out of the store: " + error);
    return;
  }
  if (!CountRows()) rows_ = maxQueued_ + 1;  // unknown: let the cap look
  DropBeyondCap();
  // Only after the events are safe in their own file.
  if (!store.Exec("DROP TABLE analytics_events"))
    engine_.log.Error("analytics: cannot drop the old queue from the store: " + store.ErrorText());
  else
    engine_.log.Info("analytics: moved the old queue out of the store into its own file");
}

void QueuedAnalyticsService::StageInStore(engine::SqliteStore& store) {
  if (!durable_) return;  // the queue is in memory: nothing to keep apart from it
  if (!PrepareStaging(store.Database())) {
    engine_.log.Error("analytics: cannot stage events in the store (" + store.Database().ErrorText() +
                      "); events go straight to the queue");
    return;
  }
  store_ = &store;
  staging_ = true;
  const auto count = store.Database().QueryText("SELECT count(*) FROM analytics_staged");
  staged_ = count ? std::stoll(*count) : 1;  // unknown: let the move look
  if (staged_ == 0) return;
  if (count) engine_.log.Info("analytics: " + *count + " events staged by an earlier run move to the queue");
  MoveStagedEvents();
}

bool QueuedAnalyticsService::PrepareStaging(engine::SqliteDatabase& database) {
  if (!database.Exec(kStagingSchema)) return false;
  stage_ = database.Prepare("INSERT INTO analytics_staged (name, time, event_id) VALUES (?1, ?2, ?3)");
  selectStaged_ = database.Prepare("SELECT id, name, time, event_id FROM analytics_staged ORDER BY id LIMIT ?1");
  unstageUpTo_ = database.Prepare("DELETE FROM analytics_staged WHERE id <= ?1");
  unstageById_ = database.Prepare("DELETE FROM analytics_staged WHERE event_id = ?1");
  // A repeated move finds the events it already queued by their ids and keeps them once.
  moveInto_ = database_.Prepare("INSERT OR IGNORE INTO analytics_events (name, time, event_id) VALUES (?1, ?2, ?3)");
  return stage_.IsValid() && selectStaged_.IsValid() && unstageUpTo_.IsValid() && unstageById_.IsValid() &&
         moveInto_.IsValid();
}

bool QueuedAnalyticsService::Stages() const {
  // A store replaced since (by a test or a recovery) is not the one whose batches these are.
  if (!staging_ || &engine_.Store() != store_) return false;
  return store_->InTransaction() || staged_ > 0;
}

bool QueuedAnalyticsService::Stage(const QueuedEvent& event) {
  const bool ok = stage_.BindText(1, event.name) && stage_.BindInt64(2, event.epochSeconds) &&
                  stage_.BindText(3, event.id) && stage_.Run();
  const std::string error = ok ? std::string() : stage_.ErrorText();
  stage_.Reset();
  if (!ok) {
    StopStaging("cannot stage '" + event.name + "': " + error);
    return false;
  }
  if (++staged_ < kStageLimit || !pendingMove_.expired()) return true;
  // The move waits for the batch to be stored (runs at once outside one). It
  // is due while the step holding the token lives: until it has run, or been
  // dropped with an undone batch.
  auto token = std::make_shared<char>(0);
  pendingMove_ = token;
  store_->AfterCommit([this, token, alive = std::weak_ptr<bool>(alive_)] {
    if (!alive.expired()) MoveStagedEvents();
  });
  return true;
}

std::vector<QueuedAnalyticsService::QueuedEvent> QueuedAnalyticsService::StagedEvents(
    std::size_t limit, std::int64_t* lastRow) const {
  std::vector<QueuedEvent> events;
  if (!store_ || !selectStaged_.BindInt64(1, static_cast<std::int64_t>(limit))) return events;
  while (events.size() < limit && selectStaged_.Step() == engine::StepResult::Row) {
    if (lastRow) *lastRow = selectStaged_.ColumnInt64(0);
    events.push_back({selectStaged_.ColumnText(1), selectStaged_.ColumnInt64(2), selectStaged_.ColumnText(3)});
  }
  selectStaged_.Reset();
  return events;
}

void QueuedAnalyticsService::MoveStagedEvents() {
  if (!store_ || !durable_ || staged_ == 0) return;
  std::int64_t lastRow = 0;
  const std::vector<QueuedEvent> events = StagedEvents(static_cast<std::size_t>(maxQueued_), &lastRow);
  // One transaction in the queue's file: all of them are queued, or none.
  bool ok = database_.Exec("BEGIN");
  std::int64_t queued = 0;
  for (std::size_t i = 0; ok && i < events.size(); ++i) {
    ok = moveInto_.BindText(1, events[i].name) && moveInto_.BindInt64(2, events[i].epochSeconds) &&
         moveInto_.BindText(3, events[i].id) && moveInto_.Run();
    if (ok) queued += sqlite3_changes(database_.Handle());
    moveInto_.Reset();
  }
  if (!ok || !database_.Exec("COMMIT")) {
    const std::string error = database_.ErrorText();
    if (database_.InTransaction()) database_.Exec("ROLLBACK");
    StopStaging("cannot move staged events to the queue: " + error);
    return;
  }
  rows_ += queued;
  if (rows_ > maxQueued_) DropBeyondCap();
  // Only once they are safe in the queue; a kill before this line leaves them
  // in both, and the next start's move finds them queued already.
  const bool unstaged = events.empty() || (unstageUpTo_.BindInt64(1, lastRow) && unstageUpTo_.Run());
  const std::string error = unstaged ? std::string() : unstageUpTo_.ErrorText();
  unstageUpTo_.Reset();
  if (!unstaged) {
    StopStaging("cannot clear the staged events from the store: " + error);
    return;
  }
  const auto left = store_->Database().QueryText("SELECT count(*) FROM analytics_staged");
  staged_ = left ? std::stoll(*left) : 0;
}

void QueuedAnalyticsService::StopStaging(const std::string& why) {
  if (!staging_) return;
  staging_ = false;
  engine_.log.Error("analytics: " + why + "; later events go straight to the queue");
}

void QueuedAnalyticsService::CheckAndFixDependencies(std::function<void(DependencyStatus)> done) {
  if (!done) return;
  // Either queue works, so the service is available.
  engine_.mainThread.Post([done = std::move(done)] { done(DependencyStatus::Available); });
}

void QueuedAnalyticsService::LogEvent(std::string_view name) {
  if (!IsValidName(name)) {
    engine_.log.Error("analytics: dropped an event with a malformed name '" + std::string(name) + "'");
    return;
  }
  QueuedEvent event{std::string(name), engine_.LocalTime().Now().epochSeconds, NewEventId()};
  if (durable_ && Stages() && Stage(event)) return;
  if (durable_ && Insert(event)) return;
  memory_.push_back(std::move(event));
  // The memory queue keeps to the same cap.
  if (memory_.size() > static_cast<std::size_t>(maxQueued_)) memory_.erase(memory_.begin());
}

bool QueuedAnalyticsService::Insert(const QueuedEvent& event) {
  const bool ok = insert_.BindText(1, event.name) && insert_.BindInt64(2, event.epochSeconds) &&
                  insert_.BindText(3, event.id) && insert_.Run();
  const std::string error = ok ? std::string() : insert_.ErrorText();
  insert_.Reset();
  if (!ok) FallBackToMemory("cannot queue '" + event.name + "': " + error);
  // The cap is looked at only when it may have been passed: one write per event, not two.
  if (ok && ++rows_ > maxQueued_) DropBeyondCap();
  return ok;
}

void QueuedAnalyticsService::DropBeyondCap() {
  const bool ok = deleteBeyondCap_.BindInt64(1, maxQueued_) && deleteBeyondCap_.Run();
  deleteBeyondCap_.Reset();
  if (ok) rows_ -= sqlite3_changes(database_.Handle());
  if (!ok || sqlite3_changes(database_.Handle()) == 0 || capLogged_) return;
  capLogged_ = true;
  engine_.log.Info("analytics: " + std::to_string(maxQueued_) +
                   " events wait to be delivered; the oldest are dropped as new ones come");
}

bool QueuedAnalyticsService::CountRows() {
  const auto count = database_.QueryText("SELECT count(*) FROM analytics_events");
  if (!count) return false;
  rows_ = std::stoll(*count);
  return true;
}

void QueuedAnalyticsService::FallBackToMemory(const std::string& why) {
  durable_ = false;
  engine_.log.Error("analytics: " + why + "; later events are queued in memory for this run");
}

std::vector<QueuedAnalyticsService::QueuedEvent> QueuedAnalyticsService::PendingEvents(std::size_t limit) const {
  std::vector<QueuedEvent> events;
  // An empty queue (the usual answer at an upload tick) is known without a query.
  if (selectOldest_.IsValid() && (rows_ > 0 || !durable_)) {
    if (selectOldest_.BindInt64(1, static_cast<std::int64_t>(limit)))
      while (events.size() < limit && selectOldest_.Step() == engine::StepResult::Row)
        events.push_back({selectOldest_.ColumnText(0), selectOldest_.ColumnInt64(1), selectOldest_.ColumnText(2)});
    selectOldest_.Reset();
  }
  if (store_ && staged_ > 0 && events.size() < limit) {
    // Staged events are newer than every queued one. One left in both by a
    // failed clear is sent once.
    const std::size_t queued = events.size();
    for (auto& event : StagedEvents(limit - queued, nullptr))
      if (std::none_of(events.begin(), events.begin() + static_cast<std::ptrdiff_t>(queued),
                       [&](const QueuedEvent& other) { return other.id == event.id; }))
        events.push_back(std::move(event));
  }
  for (std::size_t i = 0; i < memory_.size() && events.size() < limit; ++i) events.push_back(memory_[i]);
  return events;
}

void QueuedAnalyticsService::RemoveEvents(const std::vector<std::string>& ids) {
  if (ids.empty()) return;
  // Ids of staged events (the usual upload) are not looked for in an empty queue.
  if (deleteById_.IsValid() && (rows_ > 0 || !durable_)) {
    // One transaction for the batch: one write to the disk, not one per event.
    const bool batched = database_.Exec("BEGIN");
    bool ok = true;
    for (const auto& id : ids) {
      ok = deleteById_.BindText(1, id) && deleteById_.Run();
      if (ok) rows_ -= sqlite3_changes(database_.Handle());
      if (!ok) engine_.log.Error("analytics: cannot remove delivered events: " + deleteById_.ErrorText());
      deleteById_.Reset();
      if (!ok) break;
    }
    if (batched && !(ok ? database_.Exec("COMMIT") : database_.Exec("ROLLBACK")))
      engine_.log.Error("analytics: cannot remove delivered events: " + database_.ErrorText());
  }
  if (store_ && staged_ > 0) Unstage(ids);
  std::erase_if(memory_, [&](const QueuedEvent& event) {
    return std::find(ids.begin(), ids.end(), event.id) != ids.end();
  });
}

void QueuedAnalyticsService::Unstage(const std::vector<std::string>& ids) {
  engine::SqliteDatabase& database = store_->Database();
  // One transaction unless the store's batch is open, which it then joins.
  const bool own = !database.InTransaction() && database.Exec("BEGIN");
  bool ok = true;
  for (const auto& id : ids) {
    ok = unstageById_.BindText(1, id) && unstageById_.Run();
    if (ok) staged_ -= sqlite3_changes(database.Handle());
    if (!ok) engine_.log.Error("analytics: cannot remove delivered staged events: " + unstageById_.ErrorText());
    unstageById_.Reset();
    if (!ok) break;
  }
  if (own && !(ok ? database.Exec("COMMIT") : database.Exec("ROLLBACK")))
    engine_.log.Error("analytics: cannot remove delivered staged events: " + database.ErrorText());
  if (staged_ < 0) staged_ = 0;
}

std::string QueuedAnalyticsService::NewEventId() {
  // One source per thread, seeded once: opening the entropy device for every
  // event cost more than the rest of logging it.
  thread_local std::mt19937_64 source = SeededSource();
  std::uint64_t halves[2] = {source(), source()};
  char text[33];
  std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(halves[0]),
                static_cast<unsigned long long>(halves[1]));
  return std::string(text, 32);
}

}  // namespace Common
