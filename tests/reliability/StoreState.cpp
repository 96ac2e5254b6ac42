#include "tests/reliability/StoreState.h"

#include <sqlite3.h>

#include <algorithm>
#include <set>
#include <system_error>

namespace reliability {
namespace {

// The keys of the player's progress.
const std::set<std::string>& ProgressKeys() {
  static const std::set<std::string> keys = {
      "CoinKey",          "TrophyKey",  "VelmarWinningAmountKey", "VelmarWinningReportKey",
      "VelmarWinningReportCountKey", "P1CBDScore", "P2CBDScore", "P3CBDScore",
      "P4CBDScore",       "CBDRoundNoKey", "DailyBonusAmountKey"};
  return keys;
}

// A report's identifier is "<count>-<local time in hex>-<random>": the time is
// the wall clock's and differs between two runs of the same seed, so it is
// left out of the comparison; everything the game decides stays in.
std::string WithoutReportTime(std::string text) {
  const std::size_t idStart = text.find('|');
  if (idStart == std::string::npos) return text;
  const std::size_t timeStart = text.find('-', idStart);
  const std::size_t timeEnd = timeStart == std::string::npos ? timeStart : text.find('-', timeStart + 1);
  if (timeEnd == std::string::npos || timeEnd > text.find('|', idStart + 1)) return text;
  std::string masked = text.substr(0, timeStart + 1);
  masked += 'T';
  masked += text.substr(timeEnd);
  return masked;
}

// The value in column of the row as "i:..." or "s:...".
std::string ValueText(sqlite3_stmt* row, int column, const std::string& key) {
  if (sqlite3_column_type(row, column) == SQLITE_INTEGER)
    return "i:" + std::to_string(sqlite3_column_int64(row, column));
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
  std::string value = text ? text : "";
  if (key == "VelmarWinningReportKey") value = WithoutReportTime(value);
  return "s:" + value;
}

// Adds the row's key and value when the key is one of progress.
void Add(Progress& progress, sqlite3_stmt* row, int keyColumn) {
  const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(row, keyColumn));
  if (key && ProgressKeys().count(key)) progress.values[key] = ValueText(row, keyColumn + 1, key);
}

}  // namespace

std::string Progress::Text() const {
  std::string text;
  for (const auto& [key, value] : values) text += (text.empty() ? "" : " ") + key + "=" + value;
  return text.empty() ? "(nothing stored)" : text;
}

bool Progress::HoldsAnEndedGame() const {
  if (!values.count("CBDRoundNoKey")) return false;
  for (const char* key : {"P1CBDScore", "P2CBDScore", "P3CBDScore", "P4CBDScore"}) {
    const auto it = values.find(key);
    if (it != values.end() && it->second.rfind("i:", 0) == 0 && std::stoll(it->second.substr(2)) >= 30) return true;
  }
  return false;
}

namespace {

// A copy of the file and its WAL in scratch, opened as the game would, with
// the verdict of PRAGMA integrity_check ("" when whole); a missing file gives
// no connection and no problem.
struct CheckedCopy {
  sqlite3* db = nullptr;
  std::string problem;
  ~CheckedCopy() { sqlite3_close(db); }
};

void OpenCopy(const std::filesystem::path& original, const std::filesystem::path& scratch, CheckedCopy& copy) {
  namespace fs = std::filesystem;
  std::error_code error;
  if (!fs::exists(original, error)) return;
  fs::remove_all(scratch, error);
  fs::create_directories(scratch);
  const fs::path file = scratch / original.filename();
  fs::copy_file(original, file);
  fs::path wal = original;
  wal += "-wal";
  if (fs::exists(wal, error)) fs::copy_file(wal, scratch / wal.filename());
  if (sqlite3_open_v2(file.c_str(), &copy.db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    copy.problem = "cannot open " + file.string() + ": " + (copy.db ? sqlite3_errmsg(copy.db) : "no memory");
    sqlite3_close(copy.db);
    copy.db = nullptr;
    return;
  }
  sqlite3_stmt* check = nullptr;
  std::string verdict;
  if (sqlite3_prepare_v2(copy.db, "PRAGMA integrity_check", -1, &check, nullptr) == SQLITE_OK)
    while (sqlite3_step(check) == SQLITE_ROW)
      verdict += (verdict.empty() ? "" : "; ") + std::string(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)));
  sqlite3_finalize(check);
  if (verdict != "ok")
    copy.problem = original.filename().string() + ": integrity check: " + (verdict.empty() ? sqlite3_errmsg(copy.db) : verdict);
}

// Whether the file (a run killed while it made it leaves one without its tables) has the table.
bool HasTable(sqlite3* db, const char* name) {
  sqlite3_stmt* table = nullptr;
  sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1", -1, &table, nullptr);
  sqlite3_bind_text(table, 1, name, -1, SQLITE_STATIC);
  const bool made = sqlite3_step(table) == SQLITE_ROW;
  sqlite3_finalize(table);
  return made;
}

// Runs the query, giving each row to take.
template <class Take>
bool EachRow(sqlite3* db, const char* sql, Take take) {
  sqlite3_stmt* rows = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &rows, nullptr) != SQLITE_OK) {
    sqlite3_finalize(rows);
    return false;
  }
  int step = SQLITE_ROW;
  while ((step = sqlite3_step(rows)) == SQLITE_ROW) take(rows);
  sqlite3_finalize(rows);
  return step == SQLITE_DONE;
}

// "sent|id|amount|statistic": the id and the amount.
void ReadReport(const std::string& text, StoreReading& reading) {
  const auto first = text.find('|');
  const auto second = first == std::string::npos ? first : text.find('|', first + 1);
  const auto third = second == std::string::npos ? second : text.find('|', second + 1);
  if (third == std::string::npos) return;
  reading.reportId = text.substr(first + 1, second - first - 1);
  reading.reportAmount = std::stoll(text.substr(second + 1, third - second - 1));
}

// The amounts of the set-aside reports, one a line.
long long SetAsideCoins(const std::string& lines) {
  long long coins = 0;
  for (std::size_t at = 0; at < lines.size();) {
    const auto end = lines.find('\n', at);
    StoreReading one;
    ReadReport(lines.substr(at, end - at), one);
    coins += one.reportAmount;
    at = end == std::string::npos ? lines.size() : end + 1;
  }
  return coins;
}

}  // namespace

StoreReading ReadStore(const std::filesystem::path& original, const std::filesystem::path& scratch) {
  StoreReading reading;
  CheckedCopy copy;
  OpenCopy(original, scratch, copy);
  reading.problem = copy.problem;
  // A run killed before it made its store, or while it made it, has nothing stored.
  if (!copy.db || !HasTable(copy.db, "key_values")) return reading;
  const bool read = EachRow(copy.db, "SELECT key, value FROM key_values", [&](sqlite3_stmt* row) {
    Add(reading.progress, row, 0);
    const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 1));
    if (key == "VelmarWinningReportKey" && text) ReadReport(text, reading);
    if (key == "VelmarWinningSetAsideKey" && text) reading.setAside = SetAsideCoins(text);
  });
  if (!read && reading.problem.empty())
    reading.problem = std::string("cannot read the key-value table: ") + sqlite3_errmsg(copy.db);
  return reading;
}

BackendReading ReadBackend(const std::filesystem::path& file, const std::filesystem::path& scratch) {
  BackendReading reading;
  CheckedCopy copy;
  OpenCopy(file, scratch, copy);
  reading.problem = copy.problem;
  if (!copy.db || !HasTable(copy.db, "statistics")) return reading;
  const bool read =
      EachRow(copy.db, "SELECT COALESCE(SUM(value), 0) FROM statistics",
              [&](sqlite3_stmt* row) { reading.total = sqlite3_column_int64(row, 0); }) &&
      EachRow(copy.db, "SELECT report_id FROM applied_reports", [&](sqlite3_stmt* row) {
        reading.appliedReports.insert(reinterpret_cast<const char*>(sqlite3_column_text(row, 0)));
      });
  if (!read && reading.problem.empty()) reading.problem = std::string("cannot read the backend: ") + sqlite3_errmsg(copy.db);
  return reading;
}

std::string CheckAnalytics(const std::filesystem::path& file, const std::filesystem::path& scratch) {
  CheckedCopy copy;
  OpenCopy(file, scratch, copy);
  return copy.problem;
}

long long WonBetween(const Progress& from, const Progress& to) {
  const auto waiting = [](const Progress& progress) {
    const auto it = progress.values.find("VelmarWinningAmountKey");
    return it == progress.values.end() || it->second.rfind("i:", 0) != 0 ? 0LL : std::stoll(it->second.substr(2));
  };
  return std::max(0LL, waiting(to) - waiting(from));
}

bool ReadStateLog(const std::filesystem::path& file, std::vector<LoggedState>& states, long long& points,
                  std::string& problem) {
  states.clear();
  points = 0;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    problem = "cannot open the write log " + file.string();
    sqlite3_close(db);
    return false;
  }
  sqlite3_stmt* committed = nullptr;
  sqlite3_stmt* rows = nullptr;
  const bool ready =
      sqlite3_prepare_v2(db, "SELECT point, committed FROM points ORDER BY point", -1, &committed, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v2(db, "SELECT point, key, value FROM states ORDER BY point", -1, &rows, nullptr) == SQLITE_OK;
  if (ready) {
    std::map<long long, Progress> byPoint;
    while (sqlite3_step(rows) == SQLITE_ROW) Add(byPoint[sqlite3_column_int64(rows, 0)], rows, 1);
    while (sqlite3_step(committed) == SQLITE_ROW) {
      points = sqlite3_column_int64(committed, 0);
      // A committed point with no rows of progress is a state too: one with nothing stored.
      if (sqlite3_column_int(committed, 1)) states.push_back({points, byPoint[points]});
    }
  } else {
    problem = "the write log " + file.string() + " has no points";
  }
  sqlite3_finalize(committed);
  sqlite3_finalize(rows);
  sqlite3_close(db);
  return ready;
}

}  // namespace reliability
