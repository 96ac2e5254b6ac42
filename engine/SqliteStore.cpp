#include "engine/SqliteStore.h"

#include <sqlite3.h>

#include <climits>
#include <system_error>

#include "engine/KeepAside.h"
#include "engine/MemoryStore.h"
#include "engine/StoreMessages.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// The value column has no declared type: no affinity, so text stays text
// ("123" is not turned into an integer) and the storage class tells the type.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS key_values (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";

// Why a file could not be used as the store.
enum class Failure {
  None,
  Unusable,   // damaged, not a database, unreadable: keep it aside, start fresh
  Transient,  // busy, out of memory or disk, I/O: the file may be fine, leave it
};

struct Attempt {
  SqliteDatabase db;
  Failure failure = Failure::None;
  std::string reason;
};

Failure Classify(int code) {
  switch (code) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_INTERRUPT: return Failure::Transient;
    default: return Failure::Unusable;
  }
}

Attempt Fail(SqliteDatabase db, Failure failure, std::string reason) {
  Attempt attempt;
  attempt.failure = failure;
  attempt.reason = std::move(reason);
  // Kept open so the caller closes it without a checkpoint.
  attempt.db = std::move(db);
  return attempt;
}

// A failure from the connection's last error.
Attempt FailOnError(SqliteDatabase db, const std::string& what) {
  const Failure failure = Classify(db.ErrorCode());
  std::string reason = what + ": " + db.ErrorText();
  return Fail(std::move(db), failure, std::move(reason));
}

// The integrity check's first finding ("ok" when every page checks out); nullopt
// when the check itself could not run.
std::optional<std::string> QuickCheck(SqliteDatabase& db) {
  SqliteStatement check = db.Prepare("PRAGMA quick_check");
  if (!check.IsValid() || check.Step() != StepResult::Row) return std::nullopt;
  std::string first = check.ColumnText(0);
  // One log line: SQLite's report spans several.
  for (char& c : first)
    if (c == '\n') c = ' ';
  return first;
}

// Opens the file and brings it to a usable state, or says why not.
Attempt TryOpen(const fs::path& file, Log& log) {
  std::error_code error;
  if (fs::is_directory(file, error))
    return Fail(SqliteDatabase(), Failure::Transient, "the path is a folder");
  SqliteDatabase db(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  if (!db.IsOpen()) return FailOnError(std::move(db), "cannot open");
  db.SetBusyTimeout(2000);
  // The first read of the header comes here, so garbage shows up at once.
  std::optional<std::string> mode = db.QueryText("PRAGMA journal_mode=WAL");
  if (!mode) return FailOnError(std::move(db), "cannot set the journal mode");
  if (*mode != "wal") log.Info("store: WAL is not available here; using journal mode " + *mode);
  if (!db.Exec("PRAGMA synchronous=FULL"))
    return FailOnError(std::move(db), "cannot set synchronous");
  std::optional<std::string> check = QuickCheck(db);
  if (!check) return FailOnError(std::move(db), "cannot check integrity");
  if (*check != "ok")
    return Fail(std::move(db), Failure::Unusable, "integrity check failed: " + *check);
  if (!db.Exec(kSchema)) return FailOnError(std::move(db), "cannot create the table");
  if (db.IsReadOnly()) return Fail(std::move(db), Failure::Unusable, "the file is read-only");
  Attempt attempt;
  attempt.db = std::move(db);
  return attempt;
}

}  // namespace

SqliteStore::SqliteStore(SqliteDatabase db, Log& log) : db_(std::move(db)), log_(log), probe_(log) {}

bool SqliteStore::PrepareStatements() {
  select_ = db_.Prepare("SELECT value FROM key_values WHERE key = ?1");
  upsert_ = db_.Prepare("INSERT OR REPLACE INTO key_values (key, value) VALUES (?1, ?2)");
  delete_ = db_.Prepare("DELETE FROM key_values WHERE key = ?1");
  return select_.IsValid() && upsert_.IsValid() && delete_.IsValid();
}

std::unique_ptr<SqliteStore> SqliteStore::Open(const fs::path& file, Log& log) {
  for (int round = 0; round < 2; ++round) {
    Attempt attempt = TryOpen(file, log);
    if (attempt.failure == Failure::None) {
      std::unique_ptr<SqliteStore> store(new SqliteStore(std::move(attempt.db), log));
      if (store->PrepareStatements()) return store;
      attempt.failure = Failure::Unusable;
      attempt.reason = "the table does not fit: " + store->db_.ErrorText();
      attempt.db = std::move(store->db_);
    }
    // Closed before moving, and without a checkpoint: that would write the WAL
    // into the damaged file and delete the WAL.
    attempt.db.SetCheckpointOnClose(false);
    attempt.db.Close();
    log.Error("store: cannot use " + file.string() + " (" + attempt.reason + ")");
    if (attempt.failure == Failure::Transient || round == 1 || !PathTaken(file)) return nullptr;
    std::optional<fs::path> aside = KeepAside(file, "damaged", {"-wal", "-shm", "-journal"}, log);
    if (!aside) return nullptr;
    log.Error("store: kept the unusable store as " + aside->string() + "; starting a fresh store");
  }
  return nullptr;
}

SqliteStore::Stored SqliteStore::Fetch(std::string_view key) const {
  Stored stored = Absent{};
  if (!select_.BindText(1, key)) {
    stored = ReadError{};
  } else {
    switch (select_.Step()) {
      case StepResult::Done: break;
      case StepResult::Error: stored = ReadError{}; break;
      case StepResult::Row:
        switch (select_.TypeOf(0)) {
          case ColumnType::Integer: stored = select_.ColumnInt64(0); break;
          case ColumnType::Text: stored = select_.ColumnText(0); break;
          default: stored = OtherType{}; break;
        }
    }
  }
  if (std::holds_alternative<ReadError>(stored))
    log_.Error("store: cannot read key '" + std::string(key) + "': " + select_.ErrorText());
  // Resetting ends the read transaction, which lets checkpoints finish.
  select_.Reset();
  return stored;
}

bool SqliteStore::HasKey(std::string_view key) const {
  Stored stored = Fetch(key);
  return !std::holds_alternative<Absent>(stored) && !std::holds_alternative<ReadError>(stored);
}

std::optional<int> SqliteStore::GetInt(std::string_view key) const {
  Stored stored = Fetch(key);
  if (std::holds_alternative<Absent>(stored) || std::holds_alternative<ReadError>(stored))
    return std::nullopt;
  const std::int64_t* number = std::get_if<std::int64_t>(&stored);
  if (number && *number >= INT_MIN && *number <= INT_MAX) return static_cast<int>(*number);
  log_.Error(WrongTypeMessage(key, number ? "an integer in range" : "an integer"));
  return std::nullopt;
}

std::optional<std::string> SqliteStore::GetString(std::string_view key) const {
  Stored stored = Fetch(key);
  if (std::holds_alternative<Absent>(stored) || std::holds_alternative<ReadError>(stored))
    return std::nullopt;
  if (std::string* text = std::get_if<std::string>(&stored)) return std::move(*text);
  log_.Error(WrongTypeMessage(key, "a string"));
  return std::nullopt;
}

void SqliteStore::RunWrite(SqliteStatement& statement, bool bound, std::string_view key,
                           const char* action) {
  if (BatchAbandoned()) {
    log_.Error(RefusedWriteMessage(key));
    statement.Reset();
    return;
  }
  // An unbound parameter would write NULL, so a failed bind writes nothing.
  const bool written = bound && statement.Run();
  if (!written)
    log_.Error("store: cannot " + std::string(action) + " key '" + std::string(key) +
               "': " + statement.ErrorText());
  statement.Reset();
  // The rest of the batch must not be written without this part.
  if (!written && InTransaction()) AbandonBatch("a write failed");
  probe_.Wrote(db_, !InTransaction());
}

void SqliteStore::SetInt(std::string_view key, int value) {
  bool bound = upsert_.BindText(1, key) && upsert_.BindInt64(2, value);
  RunWrite(upsert_, bound, key, "save");
}

bool SqliteStore::BeginBatch() {
  if (db_.Exec("BEGIN IMMEDIATE")) return true;
  log_.Error("store: cannot begin a batch of writes: " + db_.ErrorText());
  return false;
}

bool SqliteStore::CommitBatch() {
  if (db_.Exec("COMMIT")) {
    probe_.Wrote(db_, true);
    return true;
  }
  log_.Error("store: cannot commit a batch of writes (" + db_.ErrorText() + "); none of it is saved");
  // A failed COMMIT can leave the transaction open (a busy file, a deferred check).
  RollbackBatch();
  return false;
}

void SqliteStore::RollbackBatch() {
  if (db_.InTransaction() && !db_.Exec("ROLLBACK"))
    log_.Error("store: cannot roll back a batch of writes: " + db_.ErrorText());
}

void SqliteStore::SetString(std::string_view key, std::string_view value) {
  bool bound = upsert_.BindText(1, key) && upsert_.BindText(2, value);
  RunWrite(upsert_, bound, key, "save");
}

void SqliteStore::DeleteKey(std::string_view key) {
  RunWrite(delete_, delete_.BindText(1, key), key, "delete");
}

std::unique_ptr<KeyValueStore> OpenStore(const fs::path& dataDir, Log& log) {
  if (!dataDir.empty()) {
    std::unique_ptr<SqliteStore> store = SqliteStore::Open(dataDir / "store.db", log);
    if (store) return store;
  }
  log.Error("store: keeping settings in memory for this run; they will not be saved");
  return std::make_unique<MemoryStore>(log);
}

}  // namespace engine
