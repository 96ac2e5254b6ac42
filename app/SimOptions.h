#pragma once
// The simulator's command line.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "common/BotLevel.h"

namespace app {

struct SimOptions {
  // The game played.
  bool callBreak = true;
  // How many whole games are played.
  long games = 1;
  // The seed of the run's random source.
  std::uint64_t seed = 1;
  // The table profile played at.
  int table = 0;
  // The data folder; empty for a fresh temporary one.
  std::string dataDir;
  // Where the trace goes (JSON Lines); empty for none.
  std::string trace;
  // Whether the log is echoed.
  bool verbose = false;
  // The backend server: an http:// or https:// URL, or "local" for the one run inside; nullopt when not given.
  std::optional<std::string> backend;
  // Whether the run is kept offline (true) or may go online (false); nullopt when not given.
  std::optional<bool> offline;
  // Who plays each seat (--seat N=level): a bot level, or nullopt for seat 0's
  // autoplayer (random playable cards and the hint's bid) and for the bots' stored level.
  std::array<std::optional<Common::BotLevel>, 4> seatLevels{};
  // Whether --help asked for the help instead of a run.
  bool help = false;
};

// Reads the options; false with a message when one is wrong.
bool ParseSimOptions(int argc, char** argv, SimOptions& options, std::string& error);
// How to call the simulator: the help generated from its options.
std::string SimUsage();

}  // namespace app
