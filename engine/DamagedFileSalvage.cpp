#include "engine/DamagedFileSalvage.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <system_error>

#include "engine/KeepAside.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A statement finalised when it goes; raw, for values of any storage class.
using RawStatement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;

RawStatement PrepareRaw(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* statement = nullptr;
  if (db && sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
    sqlite3_finalize(statement);
    statement = nullptr;
  }
  return RawStatement(statement, sqlite3_finalize);
}

// A copy of a column's value, kept past the next step of its statement.
using KeptValue = std::unique_ptr<sqlite3_value, void (*)(sqlite3_value*)>;

std::string Quoted(const std::string& name) {
  std::string quoted = "\"";
  for (const char c : name) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

std::string Joined(const std::vector<std::string>& parts, const std::string& separator,
                   const std::string& each = "%") {
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    std::string part = each;
    if (const auto at = part.find('%'); at != std::string::npos) part.replace(at, 1, parts[i]);
    text += (i ? separator : "") + part;
  }
  return text;
}

// A table's columns, and its primary key's columns in key order.
struct Columns {
  std::vector<std::string> names;
  std::vector<std::string> key;
};

Columns ColumnsOf(sqlite3* db, const std::string& table) {
  Columns columns;
  std::vector<std::pair<int, std::string>> key;
  RawStatement info = PrepareRaw(db, "PRAGMA table_info(" + Quoted(table) + ")");
  while (info && sqlite3_step(info.get()) == SQLITE_ROW) {
    const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(info.get(), 1));
    columns.names.push_back(name);
    if (const int at = sqlite3_column_int(info.get(), 5); at > 0) key.emplace_back(at, name);
  }
  std::sort(key.begin(), key.end());
  for (auto& [at, name] : key) columns.key.push_back(Quoted(name));
  return columns;
}

// One pass over a damaged table, copying each row as it reads.
struct CopyPass {
  int copied = 0;
  // The primary key of the last row copied, and the text of its first column.
  std::vector<KeptValue> lastKey;
  std::optional<std::string> lastName;
  // Empty when the pass read to the end.
  std::string error;
};

// Steps the select to its end or its first error, inserting each row; the
// first keyColumns of the select are the primary key. With names (the key
// table), a row whose key is not text is passed over: no key the store could
// ever ask for.
CopyPass CopyRows(sqlite3_stmt* select, sqlite3_stmt* insert, std::size_t keyColumns,
                  std::vector<std::string>* names) {
  CopyPass pass;
  const int columns = sqlite3_column_count(select);
  for (;;) {
    const int step = sqlite3_step(select);
    if (step == SQLITE_DONE) break;
    if (step != SQLITE_ROW) {
      pass.error = sqlite3_errmsg(sqlite3_db_handle(select));
      break;
    }
    if (names && sqlite3_column_type(select, 0) != SQLITE_TEXT) continue;
    for (int i = 0; i < columns; ++i) sqlite3_bind_value(insert, i + 1, sqlite3_column_value(select, i));
    const bool inserted = sqlite3_step(insert) == SQLITE_DONE;
    sqlite3_reset(insert);
    if (!inserted) {
      pass.error = "cannot write the fresh file: " + std::string(sqlite3_errmsg(sqlite3_db_handle(insert)));
      break;
    }
    pass.lastKey.clear();
    for (std::size_t i = 0; i < keyColumns; ++i)
      pass.lastKey.emplace_back(sqlite3_value_dup(sqlite3_column_value(select, static_cast<int>(i))), sqlite3_value_free);
    const auto* first = sqlite3_column_text(select, 0);
    pass.lastName = first ? std::string(reinterpret_cast<const char*>(first)) : std::string();
    if (names) names->push_back(*pass.lastName);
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

// The whole content of a file ("" when unreadable).
std::string ReadWhole(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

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

// A read-only in-memory copy of the damaged file with a sound header. The
// bytes must outlive the connection.
SqliteDatabase OpenRepairedCopy(const std::string& bytes) {
  SqliteDatabase copy(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY);
  if (!copy.IsOpen() || bytes.empty()) return SqliteDatabase();
  auto* data = reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.data()));
  const auto size = static_cast<sqlite3_int64>(bytes.size());
  if (sqlite3_deserialize(copy.Handle(), "main", data, size, size, SQLITE_DESERIALIZE_READONLY) != SQLITE_OK)
    return SqliteDatabase();
  return copy;
}

// Whether the schema of the connection reads at all.
bool SchemaReads(SqliteDatabase& db) {
  if (!db.IsOpen()) return false;
  // Tolerates a schema naming pages that are gone (a cut-off file): the rows of the pages still there read.
  db.Exec("PRAGMA writable_schema=ON");
  RawStatement probe = PrepareRaw(db.Handle(), "SELECT count(*) FROM sqlite_master");
  return probe && sqlite3_step(probe.get()) == SQLITE_ROW;
}

// What the salvage of one table did.
struct TableCopy {
  int copied = 0;
  bool complete = true;
  std::string lostBetween;  // "after key 'a' before key 'b'", for the key table
  std::string error;
};

TableCopy CopyTable(SqliteDatabase& from, SqliteDatabase& fresh, const std::string& table,
                    std::vector<std::string>* names, SalvageResult& result) {
  TableCopy copy;
  const Columns target = ColumnsOf(fresh.Handle(), table);
  const Columns source = ColumnsOf(from.Handle(), table);
  std::vector<std::string> columns;
  for (const std::string& name : target.names) {
    if (std::find(source.names.begin(), source.names.end(), name) != source.names.end()) columns.push_back(Quoted(name));
    else if (!source.names.empty()) result.missingColumns.push_back(table + "." + name);
  }
  // The key first in each row read, so that the pass can note it.
  std::vector<std::string> ordered = target.key;
  for (const std::string& column : columns)
    if (std::find(ordered.begin(), ordered.end(), column) == ordered.end()) ordered.push_back(column);
  const bool keyKnown = !target.key.empty() && ordered.size() == columns.size();
  if (source.names.empty() || !keyKnown) {
    copy.complete = false;
    copy.error = source.names.empty() ? "the table does not read" : "its key columns do not read";
    return copy;
  }
  const std::string list = Joined(ordered, ", ");
  const std::string key = Joined(target.key, ", ");
  RawStatement ascending = PrepareRaw(from.Handle(), "SELECT " + list + " FROM " + Quoted(table) + " ORDER BY " + key);
  RawStatement descending = PrepareRaw(from.Handle(), "SELECT " + list + " FROM " + Quoted(table) + " WHERE (" + key +
                                                          ") > (" + Joined(target.key, ", ", "?") + ") ORDER BY " +
                                                          Joined(target.key, ", ", "% DESC"));
  RawStatement everyDescending = PrepareRaw(from.Handle(), "SELECT " + list + " FROM " + Quoted(table) +
                                                               " ORDER BY " + Joined(target.key, ", ", "% DESC"));
  RawStatement insert = PrepareRaw(fresh.Handle(), "INSERT OR IGNORE INTO " + Quoted(table) + " (" + list +
                                                       ") VALUES (" + Joined(ordered, ", ", "?") + ")");
  if (!ascending || !descending || !everyDescending || !insert) {
    copy.complete = false;
    copy.error = sqlite3_errmsg(from.Handle());
    return copy;
  }
  // Up the key order until a damaged page stops the scan, then down from the end to meet it.
  const CopyPass up = CopyRows(ascending.get(), insert.get(), target.key.size(), names);
  copy.copied = up.copied;
  if (up.error.empty()) return copy;
  sqlite3_stmt* down = everyDescending.get();
  if (!up.lastKey.empty()) {
    for (std::size_t i = 0; i < up.lastKey.size(); ++i)
      sqlite3_bind_value(descending.get(), static_cast<int>(i + 1), up.lastKey[i].get());
    down = descending.get();
  }
  const CopyPass back = CopyRows(down, insert.get(), target.key.size(), names);
  copy.copied += back.copied;
  if (back.error.empty()) {
    copy.error = "the scan met a damaged page: " + up.error;
    return copy;
  }
  copy.complete = false;
  copy.error = up.error;
  copy.lostBetween = (up.lastName ? "after key '" + *up.lastName + "'" : std::string("from the first key")) + " " +
                     (back.lastName ? "before key '" + *back.lastName + "'" : std::string("to the last key"));
  return copy;
}

// Logs what the salvage of one table kept and lost.
void LogTable(const std::string& prefix, const std::string& table, bool isKeyTable, const TableCopy& copy,
              const std::vector<std::string>& names, Log& log) {
  if (isKeyTable) {
    if (copy.copied > 0) log.Info(prefix + "kept " + std::to_string(copy.copied) + " values from the damaged file: " + KeyList(names));
    if (copy.complete && copy.error.empty()) log.Info(prefix + "every value of the damaged file was read");
    else if (copy.complete) log.Info(prefix + "every value of the damaged file was read (" + copy.error + ")");
    else if (!copy.lostBetween.empty()) log.Error(prefix + "lost the values " + copy.lostBetween + " (" + copy.error + ")");
    else log.Error(prefix + "no value could be read from the damaged file (" + copy.error + ")");
    return;
  }
  const std::string rows = std::to_string(copy.copied) + " rows of " + table;
  if (copy.complete) log.Info(prefix + "kept " + rows + " from the damaged file, every one of them");
  else log.Error(prefix + "kept " + rows + " from the damaged file; the rest were lost (" + copy.error + ")");
}

// Reading makes the WAL's index (and an empty WAL) beside the kept file: not part of what was kept.
class CompanionsLeftAsFound {
 public:
  explicit CompanionsLeftAsFound(const fs::path& file) {
    for (const char* suffix : {"-wal", "-shm"}) {
      fs::path companion(file.string() + suffix);
      companions_.emplace_back(companion, PathTaken(companion));
    }
  }
  ~CompanionsLeftAsFound() {
    for (const auto& [companion, was] : companions_) {
      std::error_code error;
      if (!was) fs::remove(companion, error);
    }
  }
  CompanionsLeftAsFound(const CompanionsLeftAsFound&) = delete;
  CompanionsLeftAsFound& operator=(const CompanionsLeftAsFound&) = delete;

 private:
  std::vector<std::pair<fs::path, bool>> companions_;
};

}  // namespace

SalvageResult SalvageRows(const fs::path& damaged, SqliteDatabase& fresh, const std::vector<std::string>& tables,
                          std::string_view label, Log& log, std::string_view keyTable) {
  const std::string prefix = std::string(label) + ": ";
  SalvageResult result;
  CompanionsLeftAsFound companions(damaged);
  // Read-only: the kept file stays as it was found. Its WAL went aside with
  // it under the matching name, so its last commits are read too. Nor is the
  // WAL folded in and removed on close: a file system without locks (the web
  // build's) lets even a read-only connection do that.
  SqliteDatabase from(damaged, SQLITE_OPEN_READONLY);
  from.SetCheckpointOnClose(false);
  const bool reads = SchemaReads(from);
  const std::string firstError = from.ErrorText();
  // A damaged header or a cut-off file keeps SQLite from reading any of it;
  // with a sound header most of its pages may still read.
  std::string repaired;
  if (!reads) {
    const std::string original = ReadWhole(damaged);
    for (std::uint32_t guess : {4096u, 1024u, 2048u, 8192u, 16384u, 32768u, 65536u, 512u}) {
      repaired = WithSoundHeader(original, guess);
      from = OpenRepairedCopy(repaired);
      if (SchemaReads(from) || PageSizeOf(original)) break;  // a page size that still read was not the damage
    }
    if (SchemaReads(from)) log.Info(prefix + "the damaged file reads with a repaired header");
  }
  if (!SchemaReads(from)) {
    log.Error(prefix + "no value could be read from the damaged file (" + firstError + ")");
    result.complete = false;
    return result;
  }
  if (!fresh.Exec("BEGIN IMMEDIATE")) {
    log.Error(prefix + "cannot copy what reads into the fresh file: " + fresh.ErrorText());
    result.complete = false;
    return result;
  }
  for (const std::string& table : tables) {
    const bool isKeyTable = table == keyTable;
    std::vector<std::string> names;
    const TableCopy copy = CopyTable(from, fresh, table, isKeyTable ? &names : nullptr, result);
    LogTable(prefix, table, isKeyTable, copy, names, log);
    result.kept += copy.copied;
    result.complete = result.complete && copy.complete;
  }
  if (!fresh.Exec("COMMIT")) {
    log.Error(prefix + "cannot save what was read in the fresh file: " + fresh.ErrorText());
    fresh.Exec("ROLLBACK");
    return SalvageResult{0, false, {}};
  }
  return result;
}

}  // namespace engine
