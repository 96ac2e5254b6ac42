#include "app/SimOptions.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace app {
namespace {

// A whole number within the bounds, or false.
bool Number(const char* text, long long min, long long max, long long& out) {
  if (!text || !*text) return false;
  errno = 0;
  char* end = nullptr;
  const long long value = std::strtoll(text, &end, 10);
  if (errno != 0 || *end != '\0' || value < min || value > max) return false;
  out = value;
  return true;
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
    const char* value = i + 1 < argc ? argv[++i] : nullptr;
    if (!value) {
      error = flag + " needs a value";
      return false;
    }
    long long number = 0;
    if (flag == "--game") {
      if (std::strcmp(value, "callbreak") != 0 && std::strcmp(value, "callbridge") != 0) {
        error = "--game takes callbreak or callbridge";
        return false;
      }
      options.callBreak = std::strcmp(value, "callbreak") == 0;
    } else if (flag == "--games") {
      if (!Number(value, 1, 100000000, number)) {
        error = "--games takes a whole number from 1";
        return false;
      }
      options.games = static_cast<long>(number);
    } else if (flag == "--seed") {
      if (!Number(value, 0, 0x7fffffffffffffffLL, number)) {
        error = "--seed takes a whole number from 0";
        return false;
      }
      options.seed = static_cast<std::uint64_t>(number);
    } else if (flag == "--table") {
      if (!Number(value, 0, 1000, number)) {
        error = "--table takes a table id";
        return false;
      }
      options.table = static_cast<int>(number);
    } else if (flag == "--data-dir") {
      options.dataDir = value;
    } else if (flag == "--trace") {
      options.trace = value;
    } else {
      error = "unknown option " + flag;
      return false;
    }
  }
  return true;
}

}  // namespace app
