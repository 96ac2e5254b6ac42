#include "app/SimOptions.h"

#include "app/OptionValues.h"

namespace app {
namespace {

// Whether the flag is one of the simulator's options that take a value.
bool TakesValue(const std::string& flag) {
  for (const char* known : {"--game", "--games", "--seed", "--table", "--data-dir", "--trace"})
    if (flag == known) return true;
  return false;
}

}  // namespace

const char* SimUsage() {
  return "usage: callbreak-sim [--game callbreak|callbridge] [--games N] [--seed S] [--table ID]\n"
         "                     [--data-dir DIR] [--trace FILE] [--verbose]\n";
}

bool ParseSimOptions(int argc, char** argv, SimOptions& options, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    if (flag == "--help" || flag == "-h") {
      options.help = true;
      continue;
    }
    if (flag == "--verbose") {
      options.verbose = true;
      continue;
    }
    // Known or not is told before any value is looked for: a misspelt last option is unknown, not short of a value.
    if (!TakesValue(flag)) {
      error = "unknown option " + flag;
      return false;
    }
    const char* value = i + 1 < argc ? argv[++i] : nullptr;
    if (!value) {
      error = flag + " needs a value";
      return false;
    }
    long long number = 0;
    bool ok = true;
    if (flag == "--game") {
      ok = ReadGame(value, options.callBreak, error);
    } else if (flag == "--games") {
      if (!WholeNumber(value, 1, 100000000, number)) {
        error = "--games takes a whole number from 1";
        return false;
      }
      options.games = static_cast<long>(number);
    } else if (flag == "--seed") {
      ok = ReadSeed(value, options.seed, error);
    } else if (flag == "--table") {
      ok = ReadTable(value, options.table, error);
    } else {
      if (!*value) {
        error = flag + " needs a non-empty path";
        return false;
      }
      (flag == "--data-dir" ? options.dataDir : options.trace) = value;
    }
    if (!ok) return false;
  }
  return true;
}

}  // namespace app
