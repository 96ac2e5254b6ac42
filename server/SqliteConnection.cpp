/*
 * Turns SQLite's C calls into objects whose failures arrive as StoreError. A connection compiles
 * an SQL text on first use, keeps it in a map and lends it out as a SqliteStatement; the caller
 * binds, steps and reads columns, and the wrapper's destructor readies the statement for its next
 * use. Wrappers must be gone before their connection, which finalizes the statements under them.
 * Checkpoint differs: it reports a failure in its outcome instead of throwing.
 */
#include "server/SqliteConnection.h"

namespace server {

namespace {

// A file SQLite cannot read as a database is not ours; anything else (a full
// disk, a lock, an I/O error) may pass.
StoreError::Kind KindOf(sqlite3* db) {
  // The constructor turns extended codes on, so the low byte is taken to get the primary code: 267
  // & 0xff is 11, SQLITE_CORRUPT. A null handle means there was no memory for the connection
  // itself.
  const int code = db ? sqlite3_errcode(db) & 0xff : SQLITE_NOMEM;
  return code == SQLITE_NOTADB || code == SQLITE_CORRUPT ? StoreError::Kind::ForeignFile
                                                         : StoreError::Kind::Unavailable;
}

}  // namespace

void ThrowSqliteError(sqlite3* db, const char* what) {
  std::string reason = std::string(what) + ": ";
  reason += db ? sqlite3_errmsg(db) : "out of memory";
  throw StoreError(reason, KindOf(db));
}

SqliteStatement::SqliteStatement(sqlite3_stmt* statement) : statement_(statement) {}

SqliteStatement::~SqliteStatement() { Reset(); }

SqliteStatement& SqliteStatement::Bind(int index, std::int64_t value) {
  if (sqlite3_bind_int64(statement_, index, value) != SQLITE_OK)
    ThrowSqliteError(sqlite3_db_handle(statement_), "binding a value");
  return *this;
}

SqliteStatement& SqliteStatement::BindText(int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's view may end before Step. The
  // size is passed, so no terminating zero is needed.
  if (sqlite3_bind_text64(statement_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8) != SQLITE_OK)
    ThrowSqliteError(sqlite3_db_handle(statement_), "binding a text");
  return *this;
}

SqliteStatement& SqliteStatement::BindBlob(int index, std::string_view bytes) {
  // A zero-length blob must still be a blob, not NULL: give a valid pointer.
  static const char kNothing = 0;
  const void* data = bytes.empty() ? &kNothing : bytes.data();
  if (sqlite3_bind_blob64(statement_, index, data, bytes.size(), SQLITE_TRANSIENT) != SQLITE_OK)
    ThrowSqliteError(sqlite3_db_handle(statement_), "binding bytes");
  return *this;
}

bool SqliteStatement::Step() {
  const int result = sqlite3_step(statement_);
  if (result == SQLITE_ROW) return true;
  if (result == SQLITE_DONE) return false;
  ThrowSqliteError(sqlite3_db_handle(statement_), "running a statement");
}

void SqliteStatement::Run() {
  while (Step()) {
  }
}

void SqliteStatement::Reset() {
  // The reset comes first, since SQLite refuses to bind to a statement in mid-run; it leaves the
  // old values bound, so they are cleared apart. Its result repeats the last Step's failure, which
  // Step already threw.
  sqlite3_reset(statement_);
  sqlite3_clear_bindings(statement_);
}

std::int64_t SqliteStatement::Int(int column) const { return sqlite3_column_int64(statement_, column); }

std::optional<std::string> SqliteStatement::Text(int column) const {
  if (IsNull(column)) return std::nullopt;
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
  // Asked after sqlite3_column_text, which may convert the value and so change its byte count.
  // Taking the size keeps text with zero bytes inside whole.
  const int size = sqlite3_column_bytes(statement_, column);
  return std::string(text ? text : "", static_cast<std::size_t>(size));
}

bool SqliteStatement::IsNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }

SqliteConnection::SqliteConnection(const std::string& path, bool create) {
  // Each connection is used by one thread at a time, so SQLite's own mutexes
  // are not needed.
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
  if (create) flags |= SQLITE_OPEN_CREATE;
  if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
    std::string reason = "cannot open the store file " + path + ": ";
    reason += db_ ? sqlite3_errmsg(db_) : "out of memory";
    // A failed open may still leave a handle, and the destructor does not run when the constructor
    // throws. The message is copied first because it belongs to the handle.
    sqlite3_close(db_);
    throw StoreError(reason);
  }
  sqlite3_extended_result_codes(db_, 1);
  // Waits for another writer (an operator's tool) instead of failing at once.
  sqlite3_busy_timeout(db_, 5000);
}

SqliteConnection::~SqliteConnection() {
  // Finalized before the close, because sqlite3_close refuses a connection that still has
  // statements.
  for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
  sqlite3_close(db_);
}

void SqliteConnection::Execute(const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    const std::string reason = std::string("running ") + sql + ": " + (message ? message : sqlite3_errmsg(db_));
    // SQLite allocated the message, so it is freed here, after its text went into reason.
    sqlite3_free(message);
    throw StoreError(reason, KindOf(db_));
  }
}

SqliteStatement SqliteConnection::Prepare(const char* sql) {
  // The same SQL text gives the same underlying statement, so two wrappers of one text must not be
  // in use together: the first to go would reset the other.
  auto kept = statements_.find(std::string_view(sql));
  if (kept == statements_.end()) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK)
      ThrowSqliteError(db_, "preparing a statement");
    kept = statements_.emplace(sql, statement).first;
  }
  return SqliteStatement(kept->second);
}

std::int64_t SqliteConnection::QueryInt(const char* sql) {
  SqliteStatement statement = Prepare(sql);
  // Only the first row is read; no row gives 0, as NULL does. The wrapper then resets the
  // statement, so no read stays open.
  return statement.Step() ? statement.Int(0) : 0;
}

std::string SqliteConnection::QueryText(const char* sql) {
  SqliteStatement statement = Prepare(sql);
  if (!statement.Step()) return {};
  return statement.Text(0).value_or("");
}

// An insert skipped by ON CONFLICT DO NOTHING counts 0, which is how AddToStatistic notices a
// report it already applied.
std::int64_t SqliteConnection::Changes() const { return sqlite3_changes64(db_); }

bool SqliteConnection::InTransaction() const { return sqlite3_get_autocommit(db_) == 0; }

void SqliteConnection::OnCommit(std::function<void(int walFrames)> walFrames) {
  // Stored before the hook is set, since the hook calls it through this object.
  onCommit_ = std::move(walFrames);
  sqlite3_wal_hook(
      db_,
      [](void* self, sqlite3*, const char*, int frames) {
        // Nothing may leave a callback of SQLite by an exception.
        try {
          static_cast<SqliteConnection*>(self)->onCommit_(frames);
        } catch (...) {
        }
        return SQLITE_OK;
      },
      this);
}

SqliteConnection::CheckpointOutcome SqliteConnection::Checkpoint(int mode) {
  CheckpointOutcome outcome;
  const int result = sqlite3_wal_checkpoint_v2(db_, nullptr, mode, &outcome.logFrames, &outcome.copiedFrames);
  // A passive checkpoint that readers cut short is still done: 60 of 100 frames copied gives
  // SQLITE_OK, so callers compare the two counts.
  outcome.done = result == SQLITE_OK;
  if (!outcome.done) outcome.reason = sqlite3_errmsg(db_);
  return outcome;
}

void SqliteConnection::SetBusyTimeout(int milliseconds) { sqlite3_busy_timeout(db_, milliseconds); }

}  // namespace server
