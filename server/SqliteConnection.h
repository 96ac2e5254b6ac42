#pragma once
// One connection to the SQLite file of the backend's store, used by one
// thread at a time, with its prepared statements kept for reuse. Every
// failure throws StoreError with SQLite's reason (never a bound value).

#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "server/ServerStore.h"

namespace server {

// A kept statement in use: bind, step, read; reset and unbound when it goes,
// so the connection can hand it out again.
class SqliteStatement {
 public:
  // Wraps a kept statement of a connection (it stays the connection's).
  explicit SqliteStatement(sqlite3_stmt* statement);
  ~SqliteStatement();
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  // Binds parameter index (1 first) to an integer.
  SqliteStatement& Bind(int index, std::int64_t value);
  // Binds parameter index to text (stored as given).
  SqliteStatement& BindText(int index, std::string_view text);
  // Binds parameter index to bytes compared as bytes (hashes).
  SqliteStatement& BindBlob(int index, std::string_view bytes);
  // Runs to the next row; false when done. Throws StoreError on failure.
  bool Step();
  // Runs a statement that gives no rows wanted.
  void Run();
  // Makes the statement ready to bind and run again.
  void Reset();
  // The integer of a column of the current row (0 first); 0 for NULL.
  std::int64_t Int(int column) const;
  // The text of a column; nullopt for NULL.
  std::optional<std::string> Text(int column) const;
  // Whether a column of the current row is NULL.
  bool IsNull(int column) const;

 private:
  sqlite3_stmt* statement_;
};

class SqliteConnection {
 public:
  // Opens the file (making it when create is set) with a busy timeout;
  // throws StoreError when it cannot.
  SqliteConnection(const std::string& path, bool create);
  ~SqliteConnection();
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;

  // Runs SQL with no parameters (one or more statements, rows ignored).
  void Execute(const char* sql);
  // The kept statement of this SQL text, prepared on first use.
  SqliteStatement Prepare(const char* sql);
  // The integer the one-row query gives (a PRAGMA or an aggregate).
  std::int64_t QueryInt(const char* sql);
  // The text the one-row query gives; empty for no row or NULL.
  std::string QueryText(const char* sql);
  // Rows changed by the last INSERT, UPDATE or DELETE.
  std::int64_t Changes() const;
  // Whether a transaction is open (SQLite may end one itself after some errors).
  bool InTransaction() const;
  // Calls walFrames after each commit with the frames the write-ahead log
  // holds; SQLite's own checkpoints after commits of this connection stop, so
  // the caller checkpoints (on another connection, off the commit's path).
  void OnCommit(std::function<void(int walFrames)> walFrames);
  // The outcome of a checkpoint: the log's frames, and how many of them are in the file now.
  struct CheckpointOutcome {
    bool done = false;
    int logFrames = 0;
    int copiedFrames = 0;
    // SQLite's reason when it was not done.
    std::string reason;
  };
  // Copies the write-ahead log into the file: SQLITE_CHECKPOINT_PASSIVE takes
  // what it can without waiting; RESTART and TRUNCATE wait (the busy timeout)
  // for readers and the writer, so that the next write starts the log again.
  CheckpointOutcome Checkpoint(int mode);
  // How long a call waits for another connection's lock before it fails.
  void SetBusyTimeout(int milliseconds);

 private:
  // Hashes a string_view and a string alike, so finding a kept statement copies no SQL.
  struct SqlHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view sql) const { return std::hash<std::string_view>{}(sql); }
  };

  sqlite3* db_ = nullptr;
  std::unordered_map<std::string, sqlite3_stmt*, SqlHash, std::equal_to<>> statements_;
  std::function<void(int)> onCommit_;
};

// Throws StoreError naming what failed and SQLite's reason for the connection.
[[noreturn]] void ThrowSqliteError(sqlite3* db, const char* what);

}  // namespace server
