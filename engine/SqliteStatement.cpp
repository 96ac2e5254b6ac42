/*
 * Takes one compiled statement through its cycle of binding, stepping, reading columns and
 * resetting. Column values belong to the current row, so they are read after a Row result and
 * before the next step or reset. On an empty statement binding fails, and finalising does nothing.
 */
#include "engine/SqliteStatement.h"

#include <sqlite3.h>

#include <utility>

namespace engine {

SqliteStatement::~SqliteStatement() { sqlite3_finalize(statement_); }

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : statement_(std::exchange(other.statement_, nullptr)) {}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
  if (this != &other) {
    // The statement held so far must go first, or it would leak and keep a closed connection's
    // resources in use.
    sqlite3_finalize(statement_);
    statement_ = std::exchange(other.statement_, nullptr);
  }
  return *this;
}

bool SqliteStatement::BindInt64(int index, std::int64_t value) {
  return sqlite3_bind_int64(statement_, index, value) == SQLITE_OK;
}

bool SqliteStatement::BindText(int index, std::string_view value) {
  // A null pointer would bind SQL NULL, and an empty string_view may carry one.
  const char* data = value.data() ? value.data() : "";
  // The copy lets the caller's buffer die before the statement is stepped.
  return sqlite3_bind_text64(statement_, index, data, value.size(), SQLITE_TRANSIENT,
                             SQLITE_UTF8) == SQLITE_OK;
}

bool SqliteStatement::BindNull(int index) {
  return sqlite3_bind_null(statement_, index) == SQLITE_OK;
}

StepResult SqliteStatement::Step() {
  // A busy database lands in the default case like other failures; nothing is retried here.
  switch (sqlite3_step(statement_)) {
    case SQLITE_ROW: return StepResult::Row;
    case SQLITE_DONE: return StepResult::Done;
    default: return StepResult::Error;
  }
}

bool SqliteStatement::Run() {
  StepResult result = Step();
  while (result == StepResult::Row) result = Step();
  return result == StepResult::Done;
}

ColumnType SqliteStatement::TypeOf(int column) const {
  // Ask before reading the value: a read as another type may convert the column, after which its
  // reported type is undefined.
  switch (sqlite3_column_type(statement_, column)) {
    case SQLITE_INTEGER: return ColumnType::Integer;
    case SQLITE_FLOAT: return ColumnType::Float;
    case SQLITE_TEXT: return ColumnType::Text;
    case SQLITE_BLOB: return ColumnType::Blob;
    default: return ColumnType::Null;
  }
}

std::int64_t SqliteStatement::ColumnInt64(int column) const {
  return sqlite3_column_int64(statement_, column);
}

std::string SqliteStatement::ColumnText(int column) const {
  // Fetching the text first settles its UTF-8 form, so the byte count taken next belongs to this
  // pointer.
  const unsigned char* text = sqlite3_column_text(statement_, column);
  if (!text) return {};
  // Bytes, not strlen: the text may hold NULs.
  int size = sqlite3_column_bytes(statement_, column);
  return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size));
}

void SqliteStatement::Reset() {
  if (!statement_) return;
  // The result only repeats the last step's error. Resetting keeps bindings, so they are cleared
  // separately; a parameter not bound again is then NULL, not a leftover value.
  sqlite3_reset(statement_);
  sqlite3_clear_bindings(statement_);
}

std::string SqliteStatement::ErrorText() const {
  if (!statement_) return "no statement";
  return sqlite3_errmsg(sqlite3_db_handle(statement_));
}

}  // namespace engine
