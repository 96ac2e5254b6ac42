#pragma once
// A test hook of the SQLite store, off unless the environment turns it on. It
// numbers the store's write points (every write statement, and every commit
// of a batch) from the store's opening, so that the kill tests can stop the
// program at a chosen write instead of at a chosen time, and can know every
// state the store passed through:
//
//   CALLBREAK_KILL_AT_WRITE=N  the process raises SIGKILL right after write point N
//   CALLBREAK_STORE_LOG=FILE   each write point is recorded in the SQLite file FILE
//                              (table points), and after each one that leaves a
//                              committed state, a copy of the key-value table
//                              (table states)

#include <memory>

#include "engine/Log.h"
#include "engine/SqliteDatabase.h"

namespace engine {

class StoreWriteProbe {
 public:
  // Reads the environment; a value it cannot use is logged and ignored.
  explicit StoreWriteProbe(Log& log);
  ~StoreWriteProbe();
  StoreWriteProbe(const StoreWriteProbe&) = delete;
  StoreWriteProbe& operator=(const StoreWriteProbe&) = delete;

  // Counts a write point of the store on db; committed: the store's state is
  // now committed (an autocommitted statement or a batch's commit).
  void Wrote(SqliteDatabase& db, bool committed);

 private:
  // Opens the log file and makes its tables; false (logged) when it cannot.
  bool OpenLog(const char* file);
  // Records the point and, when committed, the key-value table as it is now.
  void Record(SqliteDatabase& db, bool committed);

  Log& log_;
  // Write points so far.
  long long count_ = 0;
  // The point after which to raise SIGKILL; 0 for never.
  long long killAt_ = 0;
  // The log file's connection, when logging.
  std::unique_ptr<SqliteDatabase> record_;
};

}  // namespace engine
