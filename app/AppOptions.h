#pragma once
// The game's command line, checked where it enters: every value is tested here
// and a wrong one is reported in a sentence that names the option.

#include <cstdint>
#include <optional>
#include <string>

namespace app {

struct AppOptions {
  // The game of the table to open.
  bool callBreak = true;
  // The table profile to open.
  int table = 0;
  // Whether --game or --table asked for a table straight away instead of the main menu.
  bool tableChosen = false;
  // The seed of the run's random source; a fresh one each run when not given.
  std::optional<std::uint64_t> seed;
  // The data folder; empty for the user's own.
  std::string dataDir;
  // The window's first size, in points.
  int windowWidth = 1280;
  int windowHeight = 720;
  // Where the table's trace goes (JSON Lines); empty for none.
  std::string trace;
  // Where the log goes; empty for standard error.
  std::string logFile;
  // The folder of the DejaVu fonts; empty for the system's.
  std::string fontDir;
  // A headless run: the PNG to write, the virtual time of its frame, and the steps replayed first.
  std::string snapshot;
  double at = 0;
  bool atGiven = false;
  std::string script;
  // The backend server to talk to: an http:// or https:// URL, or "local" for the one run inside the game;
  // nullopt when not given.
  std::optional<std::string> backend;
  // Whether the game is kept offline (true) or may go online (false); nullopt when not given.
  std::optional<bool> offline;
  // Whether --help asked for the help instead of a run.
  bool help = false;
};

// Reads the options; false with a message when one is wrong.
bool ParseAppOptions(int argc, char** argv, AppOptions& options, std::string& error);
// How to call the game: the help generated from its options.
std::string AppUsage();

}  // namespace app
