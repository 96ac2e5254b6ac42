/*
 * Turns the command line into an AppOptions through a CLI11 parser whose options are bound to its
 * fields. Declare sets up that parser for parsing and for the help text alike, so the usage shown
 * matches the options accepted. Checks look at one value before it is stored; rules between
 * options wait until parsing has ended.
 */
#include "app/AppOptions.h"

#include "app/OptionValues.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace app {
namespace {

constexpr int kMinWindow = 160;
constexpr int kMaxWindow = 16384;
constexpr double kMaxAt = 36000;  // ten hours of virtual time

// "WxH" with both sides within the bounds, or false.
bool WindowSize(const std::string& text, int& w, int& h) {
  // The first x splits the text: "1280x720" gives "1280" and "720", while "800x600x2" leaves
  // "600x2", which is no whole number.
  const auto x = text.find('x');
  if (x == std::string::npos) return false;
  long long width = 0, height = 0;
  if (!WholeNumber(text.substr(0, x).c_str(), kMinWindow, kMaxWindow, width) ||
      !WholeNumber(text.substr(x + 1).c_str(), kMinWindow, kMaxWindow, height))
    return false;
  // Written only once both sides have passed, so a refused text leaves w and h untouched.
  w = static_cast<int>(width);
  h = static_cast<int>(height);
  return true;
}

// The window's size, WIDTHxHEIGHT.
CLI::Validator WindowSizeCheck() {
  return CLI::Validator(
      [](std::string& text) {
        int w = 0, h = 0;
        return WindowSize(text, w, h) ? std::string() : std::string("not a size");
      },
      "");
}

// A number of seconds, finite (CLI::Range lets "nan" through: it compares false both ways).
CLI::Validator FiniteSeconds() {
  return CLI::Validator(
      [](std::string& text) {
        // strtod sets errno but does not clear it, so a stale value would refuse a good number.
        errno = 0;
        char* end = nullptr;
        const double value = std::strtod(text.c_str(), &end);
        // Each test stops another case: empty text would leave end on the terminator, "1e999" sets
        // errno, "5s" stops at the s, and "inf" parses without an error.
        const bool whole = !text.empty() && errno == 0 && *end == '\0' && std::isfinite(value);
        return whole ? std::string() : std::string("not a number");
      },
      "");
}

const char* const kFooter =
    "It opens the main menu; --game or --table opens that table straight away.\n"
    "--snapshot runs headless (no display needed) and writes the frame shown at --at\n"
    "seconds of virtual time; --script replays steps first, one per line:\n"
    "  <seconds> tap <x> <y>      a tap at a canvas point (origin at the centre, y up)\n"
    "  <seconds> tap <node path>  a tap on a node, by its path from the scene's root\n"
    "  <seconds> back             the back key\n"
    "  <seconds> autoplay         from then on the autoplayer plays the human's seat\n"
    "  <seconds> stop             the autoplayer stops\n";

// The game's options, each bound to the field it fills.
void Declare(CLI::App& cli, AppOptions& options) {
  cli.footer(kFooter);
  // Comes before the options below, since they take their defaults (the last value wins) from the
  // parser when they are added.
  StartCommandLine(cli, options.help);
  AddGame(cli, options.callBreak, "the game of the table to open");
  AddTable(cli, options.table, "the table to open");
  AddSeed(cli, [&options](std::uint64_t seed) { options.seed = seed; }, "the seed of the run (a fresh one when not given)");
  AddPath(cli, "--data-dir", options.dataDir, "DIR", "the data folder (the player's own when not given)");
  cli.add_option_function<std::string>(
         "--window", [&options](const std::string& size) { WindowSize(size, options.windowWidth, options.windowHeight); },
         "the window's first size, in points")
      ->type_name("WxH")
      ->check(Refused(WindowSizeCheck(), "takes WIDTHxHEIGHT, each from " + std::to_string(kMinWindow) + " to " +
                                             std::to_string(kMaxWindow) + " (for example 1280x720)"));
  AddPath(cli, "--trace", options.trace, "FILE", "where the table's trace goes (JSON Lines)");
  AddPath(cli, "--log-file", options.logFile, "FILE", "where the log goes (standard error when not given)");
  AddPath(cli, "--font-dir", options.fontDir, "DIR", "the folder of the DejaVu fonts (the system's when not given)");
  AddPath(cli, "--snapshot", options.snapshot, "FILE.png", "run headless and write the frame shown at --at");
  cli.add_option_function<double>(
         "--at",
         [&options](double at) {
           options.at = at;
           // Zero is both the default and a valid time, so only this flag tells --at 0 from no
           // --at.
           options.atGiven = true;
         },
         "the virtual time of the snapshot's frame")
      ->type_name("SECONDS")
      ->check(Refused(FiniteSeconds() & CLI::Range(0.0, kMaxAt),
                      "takes seconds from 0 to " + std::to_string(static_cast<int>(kMaxAt))));
  AddPath(cli, "--script", options.script, "FILE", "the steps replayed before the snapshot");
  AddBackend(cli, options.backend);
  AddOffline(cli, options.offline);
}

// Checks the options that only make sense together.
bool CheckCombination(const AppOptions& options, std::string& error) {
  if (!options.snapshot.empty() && !options.atGiven) error = "--snapshot needs --at SECONDS";
  else if (options.snapshot.empty() && options.atGiven) error = "--at needs --snapshot FILE.png";
  else if (options.snapshot.empty() && !options.script.empty()) error = "--script needs --snapshot FILE.png";
  // The result is read from error, so it must come in empty.
  return error.empty();
}

}  // namespace

std::string AppUsage() {
  AppOptions unused;
  CLI::App cli("", "callbreak");
  Declare(cli, unused);
  return cli.help();
}

bool ParseAppOptions(int argc, char** argv, AppOptions& options, std::string& error) {
  CLI::App cli("", "callbreak");
  Declare(cli, options);
  // A false return can leave options partly filled, as values are stored before unknown options
  // are looked for.
  if (!ParseCommandLine(cli, argc, argv, error)) return false;
  // Counts are used because --table 0 stores the default value and would look like no option at
  // all.
  options.tableChosen = cli.count("--game") + cli.count("--table") > 0;
  // --help skips the combination test, so --help with --snapshot and no --at still succeeds.
  return options.help || CheckCombination(options, error);
}

}  // namespace app
