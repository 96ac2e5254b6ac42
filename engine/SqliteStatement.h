#pragma once
// One compiled SQLite statement, owned (finalised on destruction). Values go
// in through Bind* as parameters: callers never splice data into SQL text.

#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3_stmt;

namespace engine {

// The outcome of one step of a statement.
enum class StepResult { Row, Done, Error };

// The storage class of a result column, as SQLite reports it.
enum class ColumnType { Integer, Float, Text, Blob, Null };

class SqliteStatement {
 public:
  // An empty statement (IsValid() is false).
  SqliteStatement() = default;
  // Takes ownership of a prepared statement (may be null).
  explicit SqliteStatement(sqlite3_stmt* statement) : statement_(statement) {}
  ~SqliteStatement();
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;
  SqliteStatement(SqliteStatement&& other) noexcept;
  SqliteStatement& operator=(SqliteStatement&& other) noexcept;

  // Whether a statement is held.
  bool IsValid() const { return statement_ != nullptr; }
  // Binds an integer to the 1-based parameter; false on error.
  bool BindInt64(int index, std::int64_t value);
  // Binds text (copied, embedded NULs kept) to the 1-based parameter; false on error.
  bool BindText(int index, std::string_view value);
  // Binds SQL NULL to the 1-based parameter; false on error.
  bool BindNull(int index);
  // Runs the statement up to its next row or its end.
  StepResult Step();
  // Steps to the end, ignoring rows; whether it finished without error.
  bool Run();
  // Storage class of the 0-based column of the current row.
  ColumnType TypeOf(int column) const;
  // The 0-based column of the current row as an integer.
  std::int64_t ColumnInt64(int column) const;
  // The 0-based column of the current row as text (empty for NULL).
  std::string ColumnText(int column) const;
  // Rewinds the statement and clears its bindings so it can run again.
  void Reset();
  // The connection's message for the statement's last error.
  std::string ErrorText() const;

 private:
  sqlite3_stmt* statement_ = nullptr;
};

}  // namespace engine
