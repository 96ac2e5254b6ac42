#include "common/QueuedAnalyticsService.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>

namespace Common {
namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS analytics_events ("
    "id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, time INTEGER NOT NULL)";

// The analytics convention: a letter, then letters, digits or underscores, at most 40.
constexpr std::size_t kMaxNameLength = 40;

bool IsValidName(std::string_view name) {
  if (name.empty() || name.size() > kMaxNameLength) return false;
  if (!std::isalpha(static_cast<unsigned char>(name.front()))) return false;
  return std::all_of(name.begin(), name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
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
  if (database.Exec(kSchema)) {
    insert_ = database.Prepare("INSERT INTO analytics_events (name, time) VALUES (?1, ?2)");
    selectOldest_ = database.Prepare("SELECT name, time FROM analytics_events ORDER BY id LIMIT ?1");
    deleteOldest_ = database.Prepare(
        "DELETE FROM analytics_events WHERE id IN (SELECT id FROM analytics_events ORDER BY id LIMIT ?1)");
    // Ids grow by one per event, so the newest events have the highest ids.
    deleteBeyondCap_ = database.Prepare(
        "DELETE FROM analytics_events WHERE id <= (SELECT max(id) FROM analytics_events) - ?1");
    if (insert_.IsValid() && selectOldest_.IsValid() && deleteOldest_.IsValid() && deleteBeyondCap_.IsValid())
      return true;
  }
  engine_.log.Error("analytics: cannot keep the event queue in the database (" + database.ErrorText() +
                    "); events are queued in memory for this run");
  return false;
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
  if (!moved) {
    engine_.log.Error("analytics: cannot move the old queue out of the store: " + error);
    return;
  }
  DropBeyondCap();
  // Only after the events are safe in their own file.
  if (!store.Exec("DROP TABLE analytics_events"))
    engine_.log.Error("analytics: cannot drop the old queue from the store: " + store.ErrorText());
  else
    engine_.log.Info("analytics: moved the old queue out of the store into its own file");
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
  QueuedEvent event{std::string(name), engine_.LocalTime().Now().epochSeconds};
  if (durable_ && Insert(event)) return;
  memory_.push_back(std::move(event));
  // The memory queue keeps to the same cap.
  if (memory_.size() > static_cast<std::size_t>(maxQueued_)) memory_.erase(memory_.begin());
}

bool QueuedAnalyticsService::Insert(const QueuedEvent& event) {
  const bool ok = insert_.BindText(1, event.name) && insert_.BindInt64(2, event.epochSeconds) && insert_.Run();
  const std::string error = ok ? std::string() : insert_.ErrorText();
  insert_.Reset();
  if (!ok) FallBackToMemory("cannot queue '" + event.name + "': " + error);
  if (ok) DropBeyondCap();
  return ok;
}

void QueuedAnalyticsService::DropBeyondCap() {
  const bool ok = deleteBeyondCap_.BindInt64(1, maxQueued_) && deleteBeyondCap_.Run();
  deleteBeyondCap_.Reset();
  if (!ok || sqlite3_changes(database_.Handle()) == 0 || capLogged_) return;
  capLogged_ = true;
  engine_.log.Info("analytics: " + std::to_string(maxQueued_) +
                   " events wait to be delivered; the oldest are dropped as new ones come");
}

void QueuedAnalyticsService::FallBackToMemory(const std::string& why) {
  durable_ = false;
  engine_.log.Error("analytics: " + why + "; later events are queued in memory for this run");
}

std::vector<QueuedAnalyticsService::QueuedEvent> QueuedAnalyticsService::PendingEvents(std::size_t limit) const {
  std::vector<QueuedEvent> events;
  if (selectOldest_.IsValid()) {
    if (selectOldest_.BindInt64(1, static_cast<std::int64_t>(limit)))
      while (events.size() < limit && selectOldest_.Step() == engine::StepResult::Row)
        events.push_back({selectOldest_.ColumnText(0), selectOldest_.ColumnInt64(1)});
    selectOldest_.Reset();
  }
  for (std::size_t i = 0; i < memory_.size() && events.size() < limit; ++i) events.push_back(memory_[i]);
  return events;
}

void QueuedAnalyticsService::RemoveOldest(std::size_t count) {
  std::size_t fromTable = 0;
  if (deleteOldest_.IsValid()) {
    if (deleteOldest_.BindInt64(1, static_cast<std::int64_t>(count)) && deleteOldest_.Run())
      fromTable = static_cast<std::size_t>(sqlite3_changes(database_.Handle()));
    else
      engine_.log.Error("analytics: cannot remove delivered events: " + deleteOldest_.ErrorText());
    deleteOldest_.Reset();
  }
  const std::size_t fromMemory = std::min(memory_.size(), count - std::min(count, fromTable));
  memory_.erase(memory_.begin(), memory_.begin() + static_cast<std::ptrdiff_t>(fromMemory));
}

}  // namespace Common
