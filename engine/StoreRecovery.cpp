#include "engine/StoreRecovery.h"

#include <sqlite3.h>
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>
#include <vector>

#include "engine/FilePaths.h"
#include "engine/KeepAside.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// What an attempt to open the file found.
enum class Outcome {
  Open,        // usable as asked
  Damaged,     // not a database, a page fails its check, empty: keep it aside
  Unwritable,  // could not be opened for writing: perhaps it still reads
  Unusable,    // cannot be used at all (a folder in its place, out of memory)
};

struct Attempt {
  SqliteDatabase db;
  Outcome outcome = Outcome::Open;
  std::string reason;
  // SQLite's primary result code of the failure.
  int code = SQLITE_OK;
};

Outcome FromCode(int code) {
  switch (code) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT: return Outcome::Damaged;
    case SQLITE_NOMEM:
    case SQLITE_MISUSE:
    case SQLITE_INTERNAL: return Outcome::Unusable;
    // Read-only, cannot open, no permission, full, I/O, busy: the file may be fine.
    default: return Outcome::Unwritable;
  }
}

Attempt Fail(SqliteDatabase db, Outcome outcome, std::string reason, int code = SQLITE_OK) {
  Attempt attempt;
  attempt.outcome = outcome;
  attempt.reason = std::move(reason);
  attempt.code = code;
  // Kept open so the caller closes it without a checkpoint.
  attempt.db = std::move(db);
  return attempt;
}

// A failure from the connection's last error.
Attempt FailOnError(SqliteDatabase db, const std::string& what) {
  const int code = db.ErrorCode();
  std::string reason = what + ": " + db.ErrorText();
  return Fail(std::move(db), FromCode(code), std::move(reason), code);
}

// The integrity check's first finding ("ok" when every page checks out);
// nullopt when the check itself could not run.
std::optional<std::string> QuickCheck(SqliteDatabase& db) {
  SqliteStatement check = db.Prepare("PRAGMA quick_check");
  if (!check.IsValid() || check.Step() != StepResult::Row) return std::nullopt;
  std::string first = check.ColumnText(0);
  // One log line: SQLite's report spans several.
  for (char& c : first)
    if (c == '\n') c = ' ';
  return first;
}

fs::path WithSuffix(const fs::path& file, const char* suffix) { return fs::path(file.string() + suffix); }

// Size of the file; 0 when it is missing or unreadable.
std::uintmax_t SizeOf(const fs::path& file) {
  std::error_code error;
  const std::uintmax_t size = fs::file_size(file, error);
  return error ? 0 : size;
}

// An empty file with no WAL holding its content: whatever it was is gone. A
// database is never empty once made, so this is damage, not a new store.
bool IsEmptyFile(const fs::path& file) {
  std::error_code error;
  return fs::is_regular_file(file, error) && SizeOf(file) == 0 && SizeOf(WithSuffix(file, "-wal")) == 0;
}

// Checks the open connection: the first read of the header comes here, so
// garbage shows up at once.
Attempt CheckOpened(SqliteDatabase db) {
  std::optional<std::string> check = QuickCheck(db);
  if (!check) return FailOnError(std::move(db), "cannot check integrity");
  if (*check != "ok") return Fail(std::move(db), Outcome::Damaged, "integrity check failed: " + *check);
  Attempt attempt;
  attempt.db = std::move(db);
  return attempt;
}

Attempt TryOpenForWriting(const fs::path& file, Log& log) {
  std::error_code error;
  if (fs::is_directory(file, error)) return Fail(SqliteDatabase(), Outcome::Unusable, "a folder is in its place");
  if (IsEmptyFile(file)) return Fail(SqliteDatabase(), Outcome::Damaged, "the file is empty");
  SqliteDatabase db(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  if (!db.IsOpen()) return FailOnError(std::move(db), "cannot open");
  // SQLite quietly opens a file it may not write read-only.
  if (db.IsReadOnly()) return Fail(std::move(db), Outcome::Unwritable, "cannot open for writing", SQLITE_READONLY);
  db.SetBusyTimeout(2000);
  std::optional<std::string> mode = db.QueryText("PRAGMA journal_mode=WAL");
  if (!mode) return FailOnError(std::move(db), "cannot set the journal mode");
  if (*mode != "wal") log.Info("WAL is not available for " + file.string() + "; using journal mode " + *mode);
  if (!db.Exec("PRAGMA synchronous=FULL")) return FailOnError(std::move(db), "cannot set synchronous");
  return CheckOpened(std::move(db));
}

// The file as an SQLite URI that reads it as it is, without the -shm file a
// read-only folder cannot hold (and without its WAL).
std::string ImmutableUri(const fs::path& file) {
  std::string uri = "file:";
  for (char c : file.string()) {
    if (c == '%')
      uri += "%25";
    else if (c == '?')
      uri += "%3f";
    else if (c == '#')
      uri += "%23";
    else
      uri += c;
  }
  return uri + "?immutable=1";
}

Attempt TryOpenForReading(const fs::path& file, Log& log) {
  if (!PathTaken(file)) return Fail(SqliteDatabase(), Outcome::Unusable, "there is no file");
  // Committed changes not yet in the file wait in the WAL, which SQLite reads
  // only with its -shm index beside it.
  const bool walHasChanges = SizeOf(WithSuffix(file, "-wal")) > 0;
  if (walHasChanges) {
    Attempt attempt = CheckOpened(SqliteDatabase(file, SQLITE_OPEN_READONLY));
    if (attempt.outcome != Outcome::Unwritable) return attempt;
  }
  // Without them (or where no -shm can be made, a read-only folder) the file
  // is read as it is, and nothing is made beside it.
  Attempt attempt = CheckOpened(SqliteDatabase(ImmutableUri(file), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI));
  if (attempt.outcome == Outcome::Open && walHasChanges)
    log.Error("the latest changes to " + file.string() + " wait in its -wal file and cannot be read here");
  if (attempt.outcome == Outcome::Unwritable) attempt.outcome = Outcome::Unusable;
  return attempt;
}

// Why no new file can be made in the folder, found by trying (a made file is removed at once); empty when one can.
std::string WhyNoNewFile(const fs::path& file) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return std::strerror(errno);
  ::close(fd);
  ::unlink(file.c_str());
  return {};
}

// What the player is told when writes cannot be kept.
std::string WhyUnwritable(const fs::path& file, int code, const std::string& error) {
  if (code == SQLITE_FULL) return "the disk is full";
  if (const auto missing = MissingLinkTarget(file))
    return "the file is a link to " + missing->string() + ", which cannot be made";
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  const auto readOnly = [](const char* what) { return errno == EROFS ? std::string("the disk is read-only") : what; };
  if (PathTaken(file)) {
    if (access(file.c_str(), R_OK) != 0) return "the file cannot be read (" + std::string(std::strerror(errno)) + ")";
    if (access(file.c_str(), W_OK) != 0) return readOnly("the file is read-only");
  }
  if (PathTaken(folder) && access(folder.c_str(), W_OK) != 0) return readOnly("the folder is read-only");
  // A system folder (such as /proc) has no blocks at all: it is not full, it holds no files.
  struct statvfs space {};
  if (statvfs(folder.c_str(), &space) == 0 && space.f_blocks > 0 && space.f_bavail == 0) return "the disk is full";
  if (code == SQLITE_BUSY || code == SQLITE_LOCKED) return "another program is using it";
  if (!PathTaken(file))
    if (const std::string why = WhyNoNewFile(file); !why.empty())
      return "no file can be made in " + folder.string() + " (" + why + ")";
  return error;
}

// The whole content of a file ("" when unreadable).
std::string ReadWhole(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A finalised-on-exit statement for the raw value copy, which SqliteStatement
// does not cover (values of any storage class).
using RawStatement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;

RawStatement PrepareRaw(sqlite3* db, const char* sql) {
  sqlite3_stmt* statement = nullptr;
  if (db && sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
    sqlite3_finalize(statement);
    statement = nullptr;
  }
  return RawStatement(statement, sqlite3_finalize);
}

// One pass over the damaged table, copying each row as it reads.
struct CopyPass {
  // Rows copied, and the key of the last one.
  int copied = 0;
  std::optional<std::string> lastKey;
  // Empty when the pass read to the end.
  std::string error;
};

// Steps the select to its end or its first error, inserting each row.
CopyPass CopyRows(sqlite3_stmt* select, sqlite3_stmt* insert, std::vector<std::string>& keys) {
  CopyPass pass;
  for (;;) {
    const int step = sqlite3_step(select);
    if (step == SQLITE_DONE) break;
    if (step != SQLITE_ROW) {
      pass.error = sqlite3_errmsg(sqlite3_db_handle(select));
      break;
    }
    if (sqlite3_column_type(select, 0) != SQLITE_TEXT) continue;  // not a key the store could ever ask for
    std::string key(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)),
                    static_cast<std::size_t>(sqlite3_column_bytes(select, 0)));
    sqlite3_bind_value(insert, 1, sqlite3_column_value(select, 0));
    sqlite3_bind_value(insert, 2, sqlite3_column_value(select, 1));
    const bool inserted = sqlite3_step(insert) == SQLITE_DONE;
    sqlite3_reset(insert);
    if (!inserted) {
      pass.error = "cannot write the fresh store: " + std::string(sqlite3_errmsg(sqlite3_db_handle(insert)));
      break;
    }
    keys.push_back(key);
    pass.lastKey = std::move(key);
    ++pass.copied;
  }
  return pass;
}

// The key names for a log line, at most a few dozen of them.
std::string KeyList(const std::vector<std::string>& keys) {
  constexpr std::size_t kMaxNames = 40;
  std::string list;
  for (std::size_t i = 0; i < keys.size() && i < kMaxNames; ++i) list += (i ? ", " : "") + keys[i];
  if (keys.size() > kMaxNames) list += " and " + std::to_string(keys.size() - kMaxNames) + " more";
  return list;
}

// Copies what reads of the damaged file's table into fresh; returns how many rows.
int CopyFrom(const fs::path& damaged, SqliteDatabase& fresh, Log& log);

}  // namespace

CheckedDatabase ReplaceDamaged(const fs::path& file, std::string_view label, const std::string& why,
                               SqliteDatabase damaged, Log& log) {
  const std::string prefix = std::string(label) + ": ";
  // Without a checkpoint, the file and its WAL stay as they were.
  damaged.SetCheckpointOnClose(false);
  damaged.Close();
  log.Error(prefix + file.string() + " is damaged (" + why + ")");
  // The WAL's index holds nothing of its own, and an empty WAL nothing at all:
  // both may be left by the failed open itself.
  std::error_code error;
  fs::remove(WithSuffix(file, "-shm"), error);
  if (SizeOf(WithSuffix(file, "-wal")) == 0) fs::remove(WithSuffix(file, "-wal"), error);
  CheckedDatabase result;
  std::optional<fs::path> aside = KeepAside(file, "damaged", {"-wal", "-journal"}, log);
  if (!aside) {
    result.saveProblem = "the damaged file cannot be moved aside";
    log.Error(prefix + "cannot keep the damaged file aside; it is left as it is");
    return result;
  }
  log.Error(prefix + "kept the damaged file as " + aside->string() + "; starting a fresh one");
  Attempt fresh = TryOpenForWriting(file, log);
  if (fresh.outcome != Outcome::Open) {
    result.saveProblem = WhyUnwritable(file, fresh.code, fresh.reason);
    log.Error(prefix + "cannot make a fresh " + file.string() + " (" + fresh.reason + ")");
    return result;
  }
  result.db = std::move(fresh.db);
  result.keptAside = std::move(aside);
  return result;
}

CheckedDatabase OpenCheckedDatabase(const fs::path& file, std::string_view label, Log& log) {
  const std::string prefix = std::string(label) + ": ";
  Attempt attempt = TryOpenForWriting(file, log);
  if (attempt.outcome == Outcome::Open) {
    CheckedDatabase result;
    result.db = std::move(attempt.db);
    return result;
  }
  if (attempt.outcome == Outcome::Damaged)
    return ReplaceDamaged(file, label, attempt.reason, std::move(attempt.db), log);
  CheckedDatabase result;
  result.saveProblem = attempt.reason;
  if (attempt.outcome == Outcome::Unwritable) {
    // Nothing may change an intact file that is read only.
    attempt.db.SetCheckpointOnClose(false);
    attempt.db.Close();
    result.saveProblem = WhyUnwritable(file, attempt.code, attempt.reason);
    Attempt reading = TryOpenForReading(file, log);
    if (reading.outcome == Outcome::Damaged)
      return ReplaceDamaged(file, label, reading.reason, std::move(reading.db), log);
    if (reading.outcome == Outcome::Open) {
      log.Error(prefix + file.string() + " cannot be written (" + result.saveProblem +
                "); it is read as it is, and nothing will be saved");
      result.db = std::move(reading.db);
      return result;
    }
    attempt.reason += "; " + reading.reason;
  }
  log.Error(prefix + "cannot use " + file.string() + " (" + attempt.reason + ")");
  return result;
}

int CopyReadableKeyValues(const fs::path& damaged, SqliteDatabase& fresh, Log& log) {
  const std::vector<fs::path> companions = {WithSuffix(damaged, "-wal"), WithSuffix(damaged, "-shm")};
  std::vector<bool> hadCompanion;
  for (const fs::path& companion : companions) hadCompanion.push_back(PathTaken(companion));
  const int kept = CopyFrom(damaged, fresh, log);
  // Reading makes the WAL's index (and an empty WAL) beside the kept file: not part of what was kept.
  for (std::size_t i = 0; i < companions.size(); ++i) {
    std::error_code error;
    if (!hadCompanion[i]) fs::remove(companions[i], error);
  }
  return kept;
}

namespace {

void PutBigEndian(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (24 - 8 * i));
}

std::uint32_t PageSizeOf(const std::string& bytes) {
  if (bytes.size() < 100 || bytes.compare(0, 16, std::string("SQLite format 3\0", 16)) != 0) return 0;
  const std::uint32_t size = (static_cast<unsigned char>(bytes[16]) << 8) | static_cast<unsigned char>(bytes[17]);
  const std::uint32_t pageSize = size == 1 ? 65536 : size;
  // A power of two from 512 to 65536.
  return pageSize >= 512 && pageSize <= 65536 && (pageSize & (pageSize - 1)) == 0 ? pageSize : 0;
}

// The file's bytes with a header SQLite accepts: the damaged header's page
// size when it still reads (else the given guess), a page count that fits the
// bytes, no WAL and no free list. Only for reading what is left.
std::string WithSoundHeader(std::string bytes, std::uint32_t pageSizeGuess) {
  const std::uint32_t found = PageSizeOf(bytes);
  const std::uint32_t pageSize = found ? found : pageSizeGuess;
  if (bytes.size() % pageSize) bytes.resize(bytes.size() + pageSize - bytes.size() % pageSize, '\0');
  if (!found) {
    bytes.replace(0, 100, std::string(100, '\0'));
    bytes.replace(0, 16, std::string("SQLite format 3\0", 16));
    bytes[16] = static_cast<char>(pageSize == 65536 ? 0 : pageSize >> 8);
    bytes[17] = static_cast<char>(pageSize == 65536 ? 1 : pageSize & 0xff);
    bytes[21] = 64;
    bytes[22] = 32;
    bytes[23] = 32;
    PutBigEndian(bytes, 44, 4);  // schema format
    PutBigEndian(bytes, 56, 1);  // UTF-8
  }
  bytes[18] = bytes[19] = 1;  // a rollback-journal file: read without a WAL
  bytes[20] = 0;
  PutBigEndian(bytes, 24, 1);  // change counter, matched at 92: the page count below holds
  PutBigEndian(bytes, 28, static_cast<std::uint32_t>(bytes.size() / pageSize));
  PutBigEndian(bytes, 32, 0);  // free list
  PutBigEndian(bytes, 36, 0);
  PutBigEndian(bytes, 92, 1);
  PutBigEndian(bytes, 96, static_cast<std::uint32_t>(SQLITE_VERSION_NUMBER));
  return bytes;
}

// A read-only in-memory copy of the damaged file with a sound header, for when
// the file itself does not open: a damaged header or a cut-off file. The bytes
// must outlive the connection.
SqliteDatabase OpenRepairedCopy(const std::string& bytes) {
  SqliteDatabase copy(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY);
  if (!copy.IsOpen() || bytes.empty()) return SqliteDatabase();
  auto* data = reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.data()));
  const auto size = static_cast<sqlite3_int64>(bytes.size());
  if (sqlite3_deserialize(copy.Handle(), "main", data, size, size, SQLITE_DESERIALIZE_READONLY) != SQLITE_OK)
    return SqliteDatabase();
  return copy;
}

int CopyFrom(const fs::path& damaged, SqliteDatabase& fresh, Log& log) {
  // Read-only: the kept file stays as it was found. Its WAL went aside with
  // it under the matching name, so its last commits are read too.
  SqliteDatabase from(damaged, SQLITE_OPEN_READONLY);
  // Nor is the WAL folded in and removed on close: a file system without
  // locks (the web build's) lets even a read-only connection do that.
  from.SetCheckpointOnClose(false);
  // Tolerates a schema naming pages that are gone (a cut-off file): the rows
  // of the pages still there read.
  from.Exec("PRAGMA writable_schema=ON");
  RawStatement ascending = PrepareRaw(from.Handle(), "SELECT key, value FROM key_values ORDER BY key");
  std::string repaired;
  const std::string firstError = from.ErrorText();
  // A damaged header or a cut-off file keeps SQLite from reading any of it;
  // with a sound header most of its pages may still read.
  const std::string original = ascending ? std::string() : ReadWhole(damaged);
  for (std::uint32_t guess : {4096u, 1024u, 2048u, 8192u, 16384u, 32768u, 65536u, 512u}) {
    if (ascending) break;
    repaired = WithSoundHeader(original, guess);
    from = OpenRepairedCopy(repaired);
    from.Exec("PRAGMA writable_schema=ON");
    ascending = PrepareRaw(from.Handle(), "SELECT key, value FROM key_values ORDER BY key");
    if (PageSizeOf(original)) break;  // the page size was not the damage
  }
  if (!repaired.empty() && ascending) log.Info("store: the damaged file reads with a repaired header");
  RawStatement descending =
      PrepareRaw(from.Handle(), "SELECT key, value FROM key_values WHERE key > ?1 ORDER BY key DESC");
  RawStatement insert = PrepareRaw(fresh.Handle(), "INSERT OR REPLACE INTO key_values (key, value) VALUES (?1, ?2)");
  if (!ascending || !descending) {
    log.Error("store: no value could be read from the damaged file (" + firstError + ")");
    return 0;
  }
  if (!insert || !fresh.Exec("BEGIN IMMEDIATE")) {
    log.Error("store: cannot copy the readable values into the fresh store: " + fresh.ErrorText());
    return 0;
  }
  std::vector<std::string> keys;
  // Up the key order until a damaged page stops the scan, then down from the
  // end to meet it: only the rows between the two are lost.
  const CopyPass up = CopyRows(ascending.get(), insert.get(), keys);
  CopyPass down;
  if (!up.error.empty()) {
    if (up.lastKey) sqlite3_bind_text(descending.get(), 1, up.lastKey->data(), static_cast<int>(up.lastKey->size()), SQLITE_TRANSIENT);
    else sqlite3_bind_text(descending.get(), 1, "", 0, SQLITE_STATIC);
    down = CopyRows(descending.get(), insert.get(), keys);
  }
  if (!fresh.Exec("COMMIT")) {
    log.Error("store: cannot save the readable values in the fresh store: " + fresh.ErrorText());
    fresh.Exec("ROLLBACK");
    return 0;
  }
  const int kept = up.copied + down.copied;
  if (kept > 0) log.Info("store: kept " + std::to_string(kept) + " values from the damaged file: " + KeyList(keys));
  if (up.error.empty()) {
    log.Info("store: every value of the damaged file was read");
  } else if (down.error.empty()) {
    log.Info("store: every value of the damaged file was read (the scan met a damaged page: " + up.error + ")");
  } else {
    const std::string after = up.lastKey ? "after key '" + *up.lastKey + "'" : "from the first key";
    const std::string before = down.lastKey ? "before key '" + *down.lastKey + "'" : "to the last key";
    log.Error("store: lost the values " + after + " " + before + " (" + up.error + ")");
  }
  return kept;
}

}  // namespace
}  // namespace engine
