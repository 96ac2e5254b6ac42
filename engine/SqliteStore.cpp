#include "engine/SqliteStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <system_error>

#include "engine/DamagedFileSalvage.h"
#include "engine/KeepAside.h"
#include "engine/MemoryStore.h"
#include "engine/StoreMessages.h"
#include "engine/StoreRecovery.h"
#include "engine/StoredValueCheck.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// The value column has no declared type: no affinity, so text stays text
// ("123" is not turned into an integer) and the storage class tells the type.
// The check (StoredValueCheck) is written with each value.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS key_values (key TEXT PRIMARY KEY NOT NULL, value, checksum INTEGER) WITHOUT ROWID";
// Values whose check failed, moved here when the store opens: kept for a look, never read by the game.
constexpr const char* kDamagedSchema =
    "CREATE TABLE IF NOT EXISTS damaged_values (key TEXT, value, checksum INTEGER, found INTEGER)";

// The check a row should carry, for the value in column 1 of the statement; nullopt for a value of another type.
std::optional<std::int64_t> ExpectedCheck(std::string_view key, SqliteStatement& row, int column) {
  switch (row.TypeOf(column)) {
    case ColumnType::Integer: return StoredValueCheck(key, row.ColumnInt64(column));
    case ColumnType::Text: return StoredValueCheck(key, row.ColumnText(column));
    default: return std::nullopt;
  }
}

// Whether the table has the check column (a file of an older version has not).
bool HasCheckColumn(SqliteDatabase& db) {
  SqliteStatement info = db.Prepare("PRAGMA table_info(key_values)");
  while (info.IsValid() && info.Step() == StepResult::Row)
    if (info.ColumnText(1) == "checksum") return true;
  return false;
}

// The store kept in memory when no file can be used: it says that nothing is saved.
class UnsavedStore final : public MemoryStore {
 public:
  UnsavedStore(Log& log, std::string problem) : MemoryStore(log), problem_(std::move(problem)) {}
  std::string SaveProblem() const override { return problem_; }

 private:
  std::string problem_;
};

}  // namespace

// The read-only state is asked of the db_ member because the parameter has been moved from by
// then; this needs db_ to be declared before readOnly_.
SqliteStore::SqliteStore(SqliteDatabase db, fs::path file, std::string saveProblem, Log& log)
    : db_(std::move(db)),
      file_(std::move(file)),
      readOnly_(db_.IsReadOnly()),
      openProblem_(std::move(saveProblem)),
      log_(log),
      probe_(log) {}

bool SqliteStore::PrepareStatements() {
  checked_ = HasCheckColumn(db_);
  select_ = db_.Prepare(checked_ ? "SELECT value, checksum FROM key_values WHERE key = ?1"
                                 : "SELECT value, NULL FROM key_values WHERE key = ?1");
  upsert_ = db_.Prepare(checked_ ? "INSERT OR REPLACE INTO key_values (key, value, checksum) VALUES (?1, ?2, ?3)"
                                 : "INSERT OR REPLACE INTO key_values (key, value) VALUES (?1, ?2)");
  delete_ = db_.Prepare("DELETE FROM key_values WHERE key = ?1");
  // Compiled once: a game event's batch is begun and committed often enough
  // that compiling them each time showed in the profile. Without them the
  // batch runs its SQL as text.
  begin_ = db_.Prepare("BEGIN IMMEDIATE");
  commit_ = db_.Prepare("COMMIT");
  return select_.IsValid() && upsert_.IsValid() && delete_.IsValid();
}

// The text must be the command the statement was compiled from, as it runs in its place when
// compiling failed.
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
    // A file of an older version has no checks: its values are taken as they are, once.
    const bool writableNow = checked.saveProblem.empty();
    bool fillChecks = writableNow && !HasCheckColumn(checked.db) &&
                      checked.db.Exec("ALTER TABLE key_values ADD COLUMN checksum INTEGER");
    bool lostOnOpen = false;
    if (checked.keptAside) fillChecks = Salvage(*checked.keptAside, checked.db, lostOnOpen, log) || fillChecks;
    std::unique_ptr<SqliteStore> store(
        new SqliteStore(std::move(checked.db), file, std::move(checked.saveProblem), log));
    store->damagedOnOpen_ = lostOnOpen;
    if (store->PrepareStatements()) {
      if (fillChecks) store->FillMissingChecks();
      store->SetAsideFailedValues();
      return store;
    }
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

bool SqliteStore::Salvage(const fs::path& damaged, SqliteDatabase& fresh, bool& lost, Log& log) {
  const SalvageResult salvage = SalvageRows(damaged, fresh, {"key_values"}, "store", log, "key_values");
  if (salvage.kept == 0) fresh.Exec(kSchema);  // nothing of the old file: not even its table
  // The player is told once: the damage cost progress (a value lost and read as new is a reset of it).
  if (!salvage.complete)
    log.Error("store: saved progress was damaged: " +
              std::string(salvage.kept ? "the values that still read were kept and the rest start again"
                                       : "nothing in it could be read, and progress starts again"));
  lost = !salvage.complete;
  return std::find(salvage.missingColumns.begin(), salvage.missingColumns.end(), "key_values.checksum") !=
         salvage.missingColumns.end();
}

void SqliteStore::FillMissingChecks() {
  // One batch: the file has checks for every value, or for none.
  if (!db_.Exec("BEGIN IMMEDIATE")) return;
  SqliteStatement rows = db_.Prepare("SELECT key, value FROM key_values WHERE checksum IS NULL");
  SqliteStatement fill = db_.Prepare("UPDATE key_values SET checksum = ?2 WHERE key = ?1");
  int filled = 0;
  while (rows.IsValid() && fill.IsValid() && rows.Step() == StepResult::Row) {
    const std::string key = rows.ColumnText(0);
    const auto check = ExpectedCheck(key, rows, 1);
    if (!check) continue;
    filled += fill.BindText(1, key) && fill.BindInt64(2, *check) && fill.Run();
    fill.Reset();
  }
  rows.Reset();
  if (db_.Exec("COMMIT")) log_.Info("store: " + std::to_string(filled) + " values of an older version were given their checks");
  else db_.Exec("ROLLBACK");
}

void SqliteStore::SetAsideFailedValues() {
  if (!checked_) return;
  if (damagedOnOpen_) NoteDamage("the store file was damaged and only what still read was kept");
  // The failing rows' keys, and whether each is text (a key another program made may not be).
  std::vector<std::pair<std::string, bool>> failed;
  SqliteStatement rows = db_.Prepare("SELECT key, value, checksum FROM key_values");
  while (rows.IsValid() && rows.Step() == StepResult::Row) {
    const std::string key = rows.ColumnText(0);
    const bool text = rows.TypeOf(0) == ColumnType::Text;
    const auto check = ExpectedCheck(key, rows, 1);
    if (text && check && rows.TypeOf(2) == ColumnType::Integer && rows.ColumnInt64(2) == *check) continue;
    failed.emplace_back(key, text);
  }
  rows.Reset();
  if (failed.empty()) return;
  for (const auto& [key, text] : failed) ReportDamaged(key);
  if (readOnly_ || !openProblem_.empty()) return;  // read as absent, and left on the disk as they are
  // Moved aside together, so that the values read as absent from now on and stay in the file for a look.
  bool moved = db_.Exec("BEGIN IMMEDIATE") && db_.Exec(kDamagedSchema);
  // The row itself, its key matched as the kind it is.
  const char* match = "(CASE WHEN ?2 THEN key = ?1 ELSE typeof(key) <> 'text' AND CAST(key AS TEXT) = ?1 END)";
  SqliteStatement keep = db_.Prepare(std::string("INSERT INTO damaged_values (key, value, checksum, found) "
                                                 "SELECT key, value, checksum, strftime('%s','now') FROM key_values WHERE ") +
                                     match);
  SqliteStatement drop = db_.Prepare(std::string("DELETE FROM key_values WHERE ") + match);
  for (const auto& [key, text] : failed) {
    moved = moved && keep.BindText(1, key) && keep.BindInt64(2, text) && keep.Run() && drop.BindText(1, key) &&
            drop.BindInt64(2, text) && drop.Run();
    keep.Reset();
    drop.Reset();
  }
  moved = moved && db_.Exec("COMMIT");
  if (!moved) {
    log_.Error("store: cannot set the damaged values aside: " + db_.ErrorText());
    if (db_.InTransaction()) db_.Exec("ROLLBACK");
    return;
  }
  log_.Info("store: the damaged values were moved to the table damaged_values");
}

void SqliteStore::ReportDamaged(std::string_view key) const {
  if (!reportedDamage_.emplace(key).second) return;
  log_.Error("store: the value under key '" + std::string(key) +
             "' fails its check (it was changed on the disk); it is read as absent");
  NoteDamage("the value under key '" + std::string(key) + "' was damaged");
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
        // A value whose check fails is damage of that value: read as absent, the
        // rest stays. A kind the store never writes has no right check at all.
        if (checked_) {
          const auto check = ExpectedCheck(key, select_, 0);
          if (!check || select_.TypeOf(1) != ColumnType::Integer || select_.ColumnInt64(1) != *check) stored = Damaged{};
        }
    }
  }
  if (std::holds_alternative<ReadError>(stored))
    log_.Error("store: cannot read key '" + std::string(key) + "': " + select_.ErrorText());
  // Resetting ends the read transaction, which lets checkpoints finish.
  select_.Reset();
  if (std::holds_alternative<Damaged>(stored)) ReportDamaged(key);
  return stored;
}

bool SqliteStore::Unreadable(const Stored& stored) {
  return std::holds_alternative<Absent>(stored) || std::holds_alternative<ReadError>(stored) ||
         std::holds_alternative<Damaged>(stored);
}

bool SqliteStore::HasKey(std::string_view key) const { return !Unreadable(Fetch(key)); }

std::optional<int> SqliteStore::GetInt(std::string_view key) const {
  Stored stored = Fetch(key);
  if (Unreadable(stored)) return std::nullopt;
  const std::int64_t* number = std::get_if<std::int64_t>(&stored);
  if (number && *number >= INT_MIN && *number <= INT_MAX) return static_cast<int>(*number);
  log_.Error(WrongTypeMessage(key, number ? "an integer in range" : "an integer"));
  return std::nullopt;
}

std::optional<std::string> SqliteStore::GetString(std::string_view key) const {
  Stored stored = Fetch(key);
  if (Unreadable(stored)) return std::nullopt;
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

// With a sync attached, a rollback journal keeps committed data in the main file and not in a WAL
// beside it.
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
  bool bound = upsert_.BindText(1, key) && upsert_.BindInt64(2, value) &&
               (!checked_ || upsert_.BindInt64(3, StoredValueCheck(key, std::int64_t{value})));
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
  bool bound = upsert_.BindText(1, key) && upsert_.BindText(2, value) &&
               (!checked_ || upsert_.BindInt64(3, StoredValueCheck(key, value)));
  RunWrite(upsert_, bound, key, "save");
}

void SqliteStore::DeleteKey(std::string_view key) {
  // Deleting an absent key succeeds as well: the statement finishes without removing a row.
  RunWrite(delete_, delete_.BindText(1, key), key, "delete");
}

// Does not return null: without a folder or a usable file, the caller gets a memory store whose
// SaveProblem says why. The sync is attached to a file store only.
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
