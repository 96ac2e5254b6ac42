#include "engine/StoreRecovery.h"

#include <sqlite3.h>
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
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
// nullopt when the check itself could not run. The full check, not the quick
// one: that misses rows out of key order, which a key's lookup cannot find
// (nor delete), and the game's files are small enough for it.
std::optional<std::string> IntegrityCheck(SqliteDatabase& db) {
  SqliteStatement check = db.Prepare("PRAGMA integrity_check(1)");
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
  std::optional<std::string> check = IntegrityCheck(db);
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

}  // namespace engine
