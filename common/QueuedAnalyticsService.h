#pragma once
// Our analytics service: events are appended, in order and with their time, to
// a queue on the device (a table in a file of its own, apart from the player's
// progress) for a later upload, at most kMaxQueued of them. Without a usable
// database the queue is kept in memory for the run.
//
// An event logged while the store has a batch open (a game event) is staged in
// the store's own file, in that batch: it is stored exactly when the event it
// reports is, with no commit of its own. Staged events move to the queue in
// bulk (kStageLimit at a time, and at every start for those the last run left,
// ended or killed), by id, so a kill during the move keeps each of them once.
// Until they move they are pending (and delivered) from the store's file.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/AnalyticsService.h"
#include "engine/Engine.h"
#include "engine/SqliteDatabase.h"
#include "engine/SqliteStore.h"

namespace Common {

class QueuedAnalyticsService final : public AnalyticsService {
 public:
  // One queued event.
  struct QueuedEvent {
    std::string name;
    // When it was logged, in seconds since 1970-01-01 UTC.
    std::int64_t epochSeconds = 0;
    // 128 random bits in hex, the same on every delivery of the event, so the
    // service keeps it once.
    std::string id;
    friend bool operator==(const QueuedEvent&, const QueuedEvent&) = default;
  };

  // The most events kept waiting: beyond it the oldest are dropped, so a queue
  // that is never delivered cannot fill the disk.
  static constexpr std::int64_t kMaxQueued = 10000;
  // Staged events that make a move to the queue due, once their batch is stored.
  static constexpr std::int64_t kStageLimit = 64;

  // Queues into the database's table (made if missing), at most maxQueued
  // events; a closed database keeps the queue in memory.
  QueuedAnalyticsService(engine::Engine& e, engine::SqliteDatabase database, std::int64_t maxQueued = kMaxQueued);

  // The queue needs nothing else: reports Available through the main-thread queue.
  void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) override;
  // Appends the event; a malformed name is logged and dropped.
  void LogEvent(std::string_view name) override;

  // The oldest queued events, at most limit, oldest first.
  std::vector<QueuedEvent> PendingEvents(std::size_t limit) const;
  // Removes the events with these ids (those an upload has delivered); ids no
  // longer queued (dropped beyond the cap meanwhile) are skipped.
  void RemoveEvents(const std::vector<std::string>& ids);
  // A fresh event id: 128 random bits (from a source seeded by std::random_device), as 32 hex digits.
  static std::string NewEventId();
  // Whether the queue outlives the run.
  bool IsDurable() const { return durable_; }
  // Moves the events that earlier versions queued in the store's own file
  // (storeFile, open as store) into this queue and drops their table from the
  // store; logged, and left in place when it fails.
  void AdoptOldQueue(const std::filesystem::path& storeFile, engine::SqliteDatabase& store);
  // Stages events logged during the store's batches in the store's file (the
  // table made if missing) and moves to the queue any a killed run left
  // staged; logged, and events go straight to the queue, when it cannot.
  // Needs a durable queue; the store must be the engine's store for the run.
  void StageInStore(engine::SqliteStore& store);
  // Moves the staged events to the queue: all of them, or none (logged) when
  // the queue cannot take them. Meant for outside the store's batches (the
  // clearing of the staged rows would join one).
  void MoveStagedEvents();

 private:
  // Makes the table and the statements; false (logged) when the file cannot hold them.
  bool PrepareTable(engine::SqliteDatabase& database);
  // Adds the id column to a table of an earlier version (logged).
  bool AddIdColumn(engine::SqliteDatabase& database);
  // Gives an id to every row without one (rows of earlier versions); false when it failed.
  bool GiveIdsToOldRows();
  // Appends to the table; false (logged) when the write failed.
  bool Insert(const QueuedEvent& event);
  // Counts the table's rows into rows_; false when the count failed.
  bool CountRows();
  // Drops the oldest events beyond maxQueued_ (logged once a run).
  void DropBeyondCap();
  // Stops using the table: later events stay in memory.
  void FallBackToMemory(const std::string& why);
  // Makes the staging table and its statements; false (logged) when the store's file cannot hold them.
  bool PrepareStaging(engine::SqliteDatabase& database);
  // Whether the event goes to the staging table: the store is the engine's, and
  // its batch is open or earlier events still wait there (which keeps the order).
  bool Stages() const;
  // Appends to the staging table; false (logged, staging stops) when the write failed.
  bool Stage(const QueuedEvent& event);
  // Stops staging: later events go straight to the queue; staged ones wait for the next start.
  void StopStaging(const std::string& why);
  // The staged events, oldest first, at most limit; lastRow (when given) gets the last one's row.
  std::vector<QueuedEvent> StagedEvents(std::size_t limit, std::int64_t* lastRow) const;
  // Removes the staged events with these ids (delivered before they moved).
  void Unstage(const std::vector<std::string>& ids);

  // The log and the local time.
  engine::Engine& engine_;
  // The queue's own file (closed without one).
  engine::SqliteDatabase database_;
  // Whether new events go to the table.
  bool durable_ = false;
  // The table's statements (invalid without a table).
  engine::SqliteStatement insert_;
  mutable engine::SqliteStatement selectOldest_;
  engine::SqliteStatement deleteById_;
  engine::SqliteStatement deleteBeyondCap_;
  // The most events kept waiting.
  std::int64_t maxQueued_;
  // Rows in the table, kept as they are written and removed.
  std::int64_t rows_ = 0;
  // Whether dropping beyond the cap was logged this run.
  bool capLogged_ = false;
  // Events of this run that the table could not take, after the table's.
  std::vector<QueuedEvent> memory_;
  // The store whose file stages events logged in its batches; null when it has none.
  engine::SqliteStore* store_ = nullptr;
  // Whether new events logged in its batches are staged there.
  bool staging_ = false;
  // The staging table's statements (invalid when not staging).
  engine::SqliteStatement stage_;
  mutable engine::SqliteStatement selectStaged_;
  engine::SqliteStatement moveInto_;
  engine::SqliteStatement unstageUpTo_;
  engine::SqliteStatement unstageById_;
  // Rows that may be staged: counted as staged (a batch undone afterwards takes
  // its rows, so this may be more) and set exactly by each move.
  std::int64_t staged_ = 0;
  // Held by the move that waits for the open batch's commit; expired when none waits.
  std::weak_ptr<char> pendingMove_;
  // Dropped with the service, so that a move waiting for a batch finds it gone.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace Common
