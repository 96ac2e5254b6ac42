#include "engine/SqliteStore.h"

#include <sqlite3.h>

#include <climits>
#include <system_error>

#include "engine/KeepAside.h"
#include "engine/MemoryStore.h"
#include "engine/StoreMessages.h"
#include "engine/StoreRecovery.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// The value column has no declared type: no affinity, so text stays text
// ("123" is not turned into an integer) and the storage class tells the type.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS key_values (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";

// The store kept in memory when no file can be used: it says that nothing is saved.
class UnsavedStore final : public MemoryStore {
 public:
  UnsavedStore(Log& log, std::string problem) : MemoryStore(log), problem_(std::move(problem)) {}
  std::string SaveProblem() const override { return problem_; }

 private:
  std::string problem_;
};

}  // namespace

SqliteStore::SqliteStore(SqliteDatabase db, fs::path file, std::string saveProblem, Log& log)
    : db_(std::move(db)),
      file_(std::move(file)),
      readOnly_(db_.IsReadOnly()),
      openProblem_(std::move(saveProblem)),
      log_(log),
      probe_(log) {}

bool SqliteStore::PrepareStatements() {
  select_ = db_.Prepare("SELECT value FROM key_values WHERE key = ?1");
  upsert_ = db_.Prepare("INSERT OR REPLACE INTO key_values (key, value) VALUES (?1, ?2)");
  delete_ = db_.Prepare("DELETE FROM key_values WHERE key = ?1");
  // Compiled once: a game event's batch is begun and committed often enough
  // that compiling them each time showed in the profile. Without them the
  // batch runs its SQL as text.
  begin_ = db_.Prepare("BEGIN IMMEDIATE");
  commit_ = db_.Prepare("COMMIT");
  return select_.IsValid() && upsert_.IsValid() && delete_.IsValid();
}

bool SqliteStore::RunControl(SqliteStatement& statement, const char* sql) {
  if (!statement.IsValid()) return db_.Exec(sql);
  const bool ok = statement.Run();
  statement.Reset();
  return ok;
}

std::unique_ptr<SqliteStore> SqliteStore::Open(const fs::path& file, Log& log, std::string* problem) {
  CheckedDatabase checked = OpenCheckedDatabase(file, "store", log);
  const bool writable = checked.db.IsOpen() && checked.saveProblem.empty();
  // A read-only file is used only if it already holds the table.
  if (writable && !checked.db.Exec(kSchema)) {
    const int code = checked.db.ErrorCode();
    const std::string why = "cannot create the table: " + checked.db.ErrorText();
    if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB) {
      checked = ReplaceDamaged(file, "store", why, std::move(checked.db), log);
      if (checked.db.IsOpen() && !checked.db.Exec(kSchema)) checked.db.Close();
    } else {
      // Out of space or permission: nothing is wrong with the file.
      log.Error("store: cannot use " + file.string() + " (" + why + ")");
      checked.saveProblem = code == SQLITE_FULL ? "the disk is full" : why;
      checked.db.Close();
    }
  }
  if (checked.db.IsOpen()) {
    if (checked.keptAside) CopyReadableKeyValues(*checked.keptAside, checked.db, log);
    std::unique_ptr<SqliteStore> store(
        new SqliteStore(std::move(checked.db), file, std::move(checked.saveProblem), log));
    if (store->PrepareStatements()) return store;
    const std::string why = "the table does not fit: " + store->db_.ErrorText();
    if (!store->readOnly_) {
      // Something else's file: kept aside, and the store starts in its place.
      checked = ReplaceDamaged(file, "store", why, std::move(store->db_), log);
      if (checked.db.IsOpen() && checked.db.Exec(kSchema)) {
        store.reset(new SqliteStore(std::move(checked.db), file, std::move(checked.saveProblem), log));
        if (store->PrepareStatements()) return store;
      }
    } else {
      log.Error("store: cannot use " + file.string() + " (" + why + ")");
      checked.saveProblem = store->openProblem_;
    }
  }
  if (problem) *problem = checked.saveProblem.empty() ? "the store file cannot be used" : checked.saveProblem;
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
  if (RefusesWrites()) {
    log_.Error(RefusedWriteMessage(key));
    statement.Reset();
    return;
  }
  // An unbound parameter would write NULL, so a failed bind writes nothing.
  const bool written = bound && statement.Run();
  const std::string error = written ? std::string() : statement.ErrorText();
  statement.Reset();
  // A write in a batch is kept only once the batch is committed.
  if (!InTransaction()) NoteWrite(written);
  if (written && !InTransaction()) Committed();
  probe_.Wrote(db_, !InTransaction());
  if (!written) {
    log_.Error("store: cannot " + std::string(action) + " key '" + std::string(key) + "': " + error);
    // The rest of a batch must not be written without this part.
    WriteFailed("cannot " + std::string(action) + " key '" + std::string(key) + "'");
  }
}

void SqliteStore::NoteWrite(bool written) {
  if (written) {
    writeProblem_.clear();
    return;
  }
  const int code = db_.ErrorCode();
  if (code == SQLITE_FULL)
    writeProblem_ = "the disk is full";
  else if (readOnly_ || code == SQLITE_READONLY)
    writeProblem_ = "the store cannot be written";
  else
    writeProblem_ = "the store cannot be written: " + db_.ErrorText();
}

void SqliteStore::SetSync(DataSync* sync) {
  sync_ = sync;
  if (!sync_ || readOnly_) return;
  const std::optional<std::string> mode = db_.QueryText("PRAGMA journal_mode=DELETE");
  if (mode != "delete")
    log_.Error("store: cannot keep a rollback journal for " + file_.string() + " (journal mode " +
               mode.value_or(db_.ErrorText()) + ")");
}

void SqliteStore::Committed() {
  if (sync_) sync_->Changed();
}

std::string SqliteStore::SaveProblem() const {
  if (!openProblem_.empty()) return openProblem_;
  if (!writeProblem_.empty()) return writeProblem_;
  return sync_ ? sync_->Problem() : std::string();
}

void SqliteStore::SetInt(std::string_view key, int value) {
  bool bound = upsert_.BindText(1, key) && upsert_.BindInt64(2, value);
  RunWrite(upsert_, bound, key, "save");
}

bool SqliteStore::BeginBatch() {
  if (RunControl(begin_, "BEGIN IMMEDIATE")) return true;
  NoteWrite(false);
  log_.Error("store: cannot begin a batch of writes: " + db_.ErrorText());
  return false;
}

bool SqliteStore::CommitBatch() {
  const bool committed = RunControl(commit_, "COMMIT");
  NoteWrite(committed);
  if (committed) {
    probe_.Wrote(db_, true);
    Committed();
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

std::unique_ptr<KeyValueStore> OpenStore(const fs::path& dataDir, Log& log, DataSync* sync) {
  std::string problem = "there is no data folder";
  if (!dataDir.empty()) {
    std::unique_ptr<SqliteStore> store = SqliteStore::Open(dataDir / "store.db", log, &problem);
    if (store) {
      store->SetSync(sync);
      return store;
    }
  }
  log.Error("store: keeping settings in memory for this run; they will not be saved (" + problem + ")");
  return std::make_unique<UnsavedStore>(log, "settings are kept in memory only: " + problem);
}

}  // namespace engine
