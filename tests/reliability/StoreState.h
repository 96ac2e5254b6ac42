#pragma once
// The player's progress as a store file holds it, read straight from the file
// with SQLite (not through the game), and the states a run of the game passed
// through, as the store's write log recorded them (engine/StoreWriteProbe.h).

#include <filesystem>
#include <map>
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
};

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
