#pragma once
// One SQLite connection, owned (closed on destruction). Shared by the
// key-value store and anything else that keeps a table in the same file.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/SqliteStatement.h"

struct sqlite3;

namespace engine {

class SqliteDatabase {
 public:
  // A closed connection.
  SqliteDatabase() = default;
  // Opens the file with sqlite3_open_v2 flags; on failure IsOpen() is false and
  // ErrorText()/ErrorCode() say why.
  SqliteDatabase(const std::filesystem::path& file, int flags);
  ~SqliteDatabase();
  SqliteDatabase(const SqliteDatabase&) = delete;
  SqliteDatabase& operator=(const SqliteDatabase&) = delete;
  SqliteDatabase(SqliteDatabase&& other) noexcept;
  SqliteDatabase& operator=(SqliteDatabase&& other) noexcept;

  // Whether the connection is open.
  bool IsOpen() const { return db_ != nullptr; }
  // Closes the connection now (statements still alive are finalised later).
  void Close();
  // Runs SQL that takes no parameters (schema, pragmas); false on error.
  bool Exec(const std::string& sql);
  // Compiles one statement; an invalid statement on error.
  SqliteStatement Prepare(std::string_view sql);
  // The first column of the first row of a parameterless query ("" when it
  // gives no row); nullopt on error.
  std::optional<std::string> QueryText(std::string_view sql);
  // How long a statement waits for another connection's lock, in milliseconds.
  void SetBusyTimeout(int milliseconds);
  // Whether closing folds the WAL into the main file (on by default); turned off
  // before closing a damaged file, so that it and its WAL stay as they were.
  void SetCheckpointOnClose(bool checkpoint);
  // Whether a transaction is open on the connection (SQLite may have ended one
  // itself after some errors).
  bool InTransaction() const;
  // Whether the main database is open read-only (for example a read-only file).
  bool IsReadOnly() const;
  // The last error's message (of the failed open, or of the connection).
  std::string ErrorText() const;
  // The last error's primary result code (SQLITE_CORRUPT, SQLITE_NOTADB, ...).
  int ErrorCode() const;
  // The raw connection, for what this wrapper does not cover.
  sqlite3* Handle() const { return db_; }

 private:
  sqlite3* db_ = nullptr;
  std::string openError_;
  int openCode_ = 0;
};

}  // namespace engine
