#pragma once
// The simulator's command line.

#include <cstdint>
#include <string>

namespace app {

struct SimOptions {
  bool callBreak = true;
  long games = 1;
  std::uint64_t seed = 1;
  int table = 0;
  std::string dataDir;
  std::string trace;
  bool verbose = false;
  bool help = false;
};

// Reads the options; false with a message when one is wrong.
bool ParseSimOptions(int argc, char** argv, SimOptions& options, std::string& error);
const char* SimUsage();

}  // namespace app
