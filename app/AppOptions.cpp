#include "app/AppOptions.h"

#include "app/OptionValues.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace app {
namespace {

constexpr int kMinWindow = 160;
constexpr int kMaxWindow = 16384;
constexpr double kMaxAt = 36000;  // ten hours of virtual time

// "WxH" with both sides within the bounds, or false.
bool WindowSize(const std::string& text, int& w, int& h) {
  const auto x = text.find('x');
  if (x == std::string::npos) return false;
  long long width = 0, height = 0;
  if (!WholeNumber(text.substr(0, x).c_str(), kMinWindow, kMaxWindow, width) ||
      !WholeNumber(text.substr(x + 1).c_str(), kMinWindow, kMaxWindow, height))
    return false;
  w = static_cast<int>(width);
  h = static_cast<int>(height);
  return true;
}

// Seconds, finite and within the bounds, or false.
bool Seconds(const char* text, double& out) {
  if (!text || !*text) return false;
  errno = 0;
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  if (errno != 0 || *end != '\0' || !std::isfinite(value) || value < 0 || value > kMaxAt) return false;
  out = value;
  return true;
}

// Checks the options that only make sense together.
bool CheckCombination(const AppOptions& options, std::string& error) {
  if (!options.snapshot.empty() && !options.atGiven) error = "--snapshot needs --at SECONDS";
  else if (options.snapshot.empty() && options.atGiven) error = "--at needs --snapshot FILE.png";
  else if (options.snapshot.empty() && !options.script.empty()) error = "--script needs --snapshot FILE.png";
  return error.empty();
}

// Whether the flag is one of the game's options that take a value.
bool TakesValue(const std::string& flag) {
  for (const char* known : {"--game", "--table", "--seed", "--window", "--at", "--data-dir", "--trace", "--log-file",
                            "--font-dir", "--snapshot", "--script"})
    if (flag == known) return true;
  return false;
}

}  // namespace

const char* AppUsage() {
  return "usage: callbreak [--game callbreak|callbridge] [--table ID] [--seed S] [--data-dir DIR]\n"
         "                 [--window WxH] [--trace FILE] [--log-file FILE] [--font-dir DIR]\n"
         "                 [--snapshot FILE.png --at SECONDS [--script FILE]]\n"
         "  it opens the main menu; --game or --table opens that table straight away\n"
         "  --snapshot runs headless (no display needed) and writes the frame shown at --at\n"
         "  seconds of virtual time; --script replays steps first, one per line:\n"
         "    <seconds> tap <x> <y>      a tap at a canvas point (origin at the centre, y up)\n"
         "    <seconds> tap <node path>  a tap on a node, by its path from the scene's root\n"
         "    <seconds> back             the back key\n"
         "    <seconds> autoplay         from then on the autoplayer plays the human's seat\n"
         "    <seconds> stop             the autoplayer stops\n";
}

bool ParseAppOptions(int argc, char** argv, AppOptions& options, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    if (flag == "--help" || flag == "-h") {
      options.help = true;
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
    bool ok = true;
    if (flag == "--game") {
      ok = ReadGame(value, options.callBreak, error);
      options.tableChosen = true;
    } else if (flag == "--table") {
      ok = ReadTable(value, options.table, error);
      options.tableChosen = true;
    } else if (flag == "--seed") {
      std::uint64_t seed = 0;
      ok = ReadSeed(value, seed, error);
      if (ok) options.seed = seed;
    } else if (flag == "--window") {
      if (!WindowSize(value, options.windowWidth, options.windowHeight)) {
        error = "--window takes WIDTHxHEIGHT, each from " + std::to_string(kMinWindow) + " to " +
                std::to_string(kMaxWindow) + " (for example 1280x720)";
        return false;
      }
    } else if (flag == "--at") {
      if (!Seconds(value, options.at)) {
        error = "--at takes seconds from 0 to " + std::to_string(static_cast<int>(kMaxAt));
        return false;
      }
      options.atGiven = true;
    } else {  // the options that name a file or a folder
      if (!*value) {
        error = flag + " needs a non-empty path";
        return false;
      }
      std::string& path = flag == "--data-dir"   ? options.dataDir
                          : flag == "--trace"    ? options.trace
                          : flag == "--log-file" ? options.logFile
                          : flag == "--font-dir" ? options.fontDir
                          : flag == "--snapshot" ? options.snapshot
                                                 : options.script;
      path = value;
    }
    if (!ok) return false;
  }
  return options.help || CheckCombination(options, error);
}

}  // namespace app
