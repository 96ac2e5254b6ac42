#pragma once
// The player's progress as a store file holds it, read straight from the file
// with SQLite (not through the game), and the states a run of the game passed
// through, as the store's write log recorded them (engine/StoreWriteProbe.h).

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace reliability {

// The stored values that game events change together: coins, trophies, the
// waiting winnings and their report, the saved Call Bridge game, the daily
// bonus's day. Values are written "i:<integer>" or "s:<text>".
struct Progress {
  std::map<std::string, std::string> values;

  bool operator==(const Progress& other) const { return values == other.values; }
  // One line, key=value in key order.
  std::string Text() const;
  // Whether a saved Call Bridge game is stored with a total of 30 or more: a
  // game that had ended (it ends in the deal a total reaches 30).
  bool HoldsAnEndedGame() const;
};

// What a store file says after a run.
struct StoreReading {
  // Empty when the file opened and passed its check; otherwise what went wrong.
  std::string problem;
  Progress progress;
  // The report on its way as stored (its identifier unmasked) and its coins; empty and 0 when none.
  std::string reportId;
  long long reportAmount = 0;
  // Coins of the reports set aside for good.
  long long setAside = 0;
};

// What the game's own backend (backend.db) holds: every coin on its boards,
// and the reports it has applied.
struct BackendReading {
  std::string problem;
  long long total = 0;
  std::set<std::string> appliedReports;
};

// Copies the backend's file (and its WAL) into scratch, checks it and reads
// it; a missing file holds nothing.
BackendReading ReadBackend(const std::filesystem::path& file, const std::filesystem::path& scratch);
// Copies the analytics queue's file into scratch and checks it; "" when it is
// whole (or missing), else what is wrong.
std::string CheckAnalytics(const std::filesystem::path& file, const std::filesystem::path& scratch);

// Coins won as first prizes on the way from one stored state to the next: a
// step that raises the waiting winnings raises them by a prize.
long long WonBetween(const Progress& from, const Progress& to);

// Copies the store file and its WAL into the folder scratch (so that the
// file itself is left for the game's own restart to recover), opens the copy
// as the game would, runs PRAGMA integrity_check and reads the progress.
StoreReading ReadStore(const std::filesystem::path& file, const std::filesystem::path& scratch);

// One committed state of a logged run.
struct LoggedState {
  long long point = 0;
  Progress progress;
};

// The write log of a finished run: every committed state in order, and the
// number of write points; false (with problem) when it cannot be read.
bool ReadStateLog(const std::filesystem::path& file, std::vector<LoggedState>& states, long long& points,
                  std::string& problem);

}  // namespace reliability
