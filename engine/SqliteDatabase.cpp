/*
 * Wraps a SQLite connection so that its methods can also be called while it is closed: work then
 * fails or does nothing, and errors come from the saved open failure. Opening either stores a live
 * handle or keeps the message and code and releases the handle. Prepared statements leave here as
 * owning objects, which may outlive Close.
 */
#include "engine/SqliteDatabase.h"

#include <sqlite3.h>

#include <utility>

namespace engine {

SqliteDatabase::SqliteDatabase(const std::filesystem::path& file, int flags) {
  sqlite3* db = nullptr;
  int code = sqlite3_open_v2(file.string().c_str(), &db, flags, nullptr);
  if (code == SQLITE_OK) {
    db_ = db;
    sqlite3_extended_result_codes(db_, 0);
    return;
  }
  openCode_ = code;
  // SQLite usually hands back a handle even when opening fails; it holds the message and must
  // still be closed. It is null when memory ran out.
  openError_ = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
  sqlite3_close_v2(db);
}

SqliteDatabase::~SqliteDatabase() { Close(); }

SqliteDatabase::SqliteDatabase(SqliteDatabase&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)),
      openError_(std::move(other.openError_)),
      openCode_(other.openCode_) {}

SqliteDatabase& SqliteDatabase::operator=(SqliteDatabase&& other) noexcept {
  if (this != &other) {
    Close();
    db_ = std::exchange(other.db_, nullptr);
    openError_ = std::move(other.openError_);
    openCode_ = other.openCode_;
  }
  return *this;
}

void SqliteDatabase::Close() {
  // close_v2 defers the close until outstanding statements are finalised.
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

bool SqliteDatabase::Exec(const std::string& sql) {
  if (!db_) return false;
  return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

SqliteStatement SqliteDatabase::Prepare(std::string_view sql) {
  if (!db_) return SqliteStatement();
  sqlite3_stmt* statement = nullptr;
  // The length is passed because a string_view need not end in a NUL. The flag tells SQLite that
  // the statement will be kept and reused.
  if (sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                         &statement, nullptr) != SQLITE_OK) {
    sqlite3_finalize(statement);
    return SqliteStatement();
  }
  return SqliteStatement(statement);
}

std::optional<std::string> SqliteDatabase::QueryText(std::string_view sql) {
  SqliteStatement statement = Prepare(sql);
  if (!statement.IsValid()) return std::nullopt;
  StepResult result = statement.Step();
  if (result == StepResult::Error) return std::nullopt;
  // A NULL in the first column also reads as an empty string.
  return result == StepResult::Row ? statement.ColumnText(0) : std::string();
}

void SqliteDatabase::SetBusyTimeout(int milliseconds) {
  if (db_) sqlite3_busy_timeout(db_, milliseconds);
}

void SqliteDatabase::SetCheckpointOnClose(bool checkpoint) {
  // The option is phrased in the negative, so true passes 0.
  if (db_) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, checkpoint ? 0 : 1, nullptr);
}

// Autocommit is off from a BEGIN until its transaction ends.
bool SqliteDatabase::InTransaction() const { return db_ && sqlite3_get_autocommit(db_) == 0; }

bool SqliteDatabase::IsReadOnly() const { return db_ && sqlite3_db_readonly(db_, "main") == 1; }

std::string SqliteDatabase::ErrorText() const { return db_ ? sqlite3_errmsg(db_) : openError_; }

int SqliteDatabase::ErrorCode() const {
  // Extended codes keep the primary code in the low byte: 266 (SQLITE_IOERR_READ) gives 10
  // (SQLITE_IOERR).
  return db_ ? (sqlite3_errcode(db_) & 0xff) : (openCode_ & 0xff);
}

}  // namespace engine
