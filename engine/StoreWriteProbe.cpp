/*
 * Counts the store's write points as Wrote is called, and at each one can record the store's state
 * in a separate SQLite file and then kill the process. The constructor reads both settings from
 * the environment; with neither in force, Wrote returns before counting. Recording reads
 * key_values through the store's own connection and writes through record_.
 */
#include "engine/StoreWriteProbe.h"

#include <sqlite3.h>

#include <csignal>
#include <cstdlib>
#include <string>

namespace engine {

StoreWriteProbe::StoreWriteProbe(Log& log) : log_(log) {
  if (const char* at = std::getenv("CALLBREAK_KILL_AT_WRITE")) {
    char* end = nullptr;
    const long long n = std::strtoll(at, &end, 10);
    // The whole value must be a number: "12" is taken, while "", "12x" and "0" are logged and
    // leave killAt_ at 0.
    if (end != at && *end == '\0' && n > 0)
      killAt_ = n;
    else
      log_.Error("store: CALLBREAK_KILL_AT_WRITE takes a whole number from 1; ignored");
  }
  if (const char* file = std::getenv("CALLBREAK_STORE_LOG"))
    if (!OpenLog(file)) record_.reset();
}

StoreWriteProbe::~StoreWriteProbe() = default;

bool StoreWriteProbe::OpenLog(const char* file) {
  record_ = std::make_unique<SqliteDatabase>(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  // Only a finished run's log is read, so it need not survive a crash: no syncs.
  const bool ready = record_->IsOpen() && record_->Exec("PRAGMA synchronous=OFF") &&
                     record_->Exec("PRAGMA journal_mode=MEMORY") &&
                     record_->Exec("CREATE TABLE IF NOT EXISTS points (point INTEGER PRIMARY KEY, committed INTEGER)") &&
                     record_->Exec("CREATE TABLE IF NOT EXISTS states (point INTEGER, key TEXT, value)");
  if (!ready) log_.Error("store: cannot keep the write log in " + std::string(file) + ": " + record_->ErrorText());
  return ready;
}

void StoreWriteProbe::Wrote(SqliteDatabase& db, bool committed) {
  if (!killAt_ && !record_) return;
  ++count_;
  // Recorded first, since nothing runs after SIGKILL. count_ is at least 1 here, so a killAt_ of 0
  // never matches.
  if (record_) Record(db, committed);
  if (count_ == killAt_) std::raise(SIGKILL);
}

void StoreWriteProbe::Record(SqliteDatabase& db, bool committed) {
  record_->Exec("BEGIN");
  SqliteStatement point = record_->Prepare("INSERT INTO points (point, committed) VALUES (?1, ?2)");
  point.BindInt64(1, count_);
  point.BindInt64(2, committed ? 1 : 0);
  point.Run();
  // Inside an open batch db would read back its own uncommitted rows, so such a point gets no
  // copy.
  if (committed) {
    SqliteStatement rows = db.Prepare("SELECT key, value FROM key_values ORDER BY key");
    SqliteStatement copy = record_->Prepare("INSERT INTO states (point, key, value) VALUES (?1, ?2, ?3)");
    while (rows.Step() == StepResult::Row) {
      copy.BindInt64(1, count_);
      copy.BindText(2, rows.ColumnText(0));
      // The value column of states has no declared type, so integers stay integers and text stays
      // text.
      if (rows.TypeOf(1) == ColumnType::Integer)
        copy.BindInt64(3, rows.ColumnInt64(1));
      else
        copy.BindText(3, rows.ColumnText(1));
      copy.Run();
      copy.Reset();
    }
  }
  if (!record_->Exec("COMMIT")) log_.Error("store: cannot write the write log: " + record_->ErrorText());
}

}  // namespace engine
