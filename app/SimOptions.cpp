/*
 * Declares the simulator's options on a CLI11 command line and fills a SimOptions from the
 * arguments. Parsing and the help text both go through Declare, so the help lists the same options
 * that are accepted. Validators check each value by itself; a rule across values, that no seat is
 * named twice, is checked after the parse.
 */
#include "app/SimOptions.h"

#include <vector>

#include "app/OptionValues.h"

namespace app {
namespace {

// Stays below 2147483647, so the count also fits SimOptions::games where long has 32 bits.
constexpr long long kMaxGames = 100000000;

// "N=level": a seat 0 to 3 and easy, normal, hard or expert (or autoplayer for seat 0); empty when it is right.
std::string SeatProblem(const std::string& text) {
  const auto equals = text.find('=');
  // The equals sign must be the second character, so "12=hard" is refused, and so is empty text,
  // before text[0] is looked at.
  if (equals != 1 || text[0] < '0' || text[0] > '3') return "takes N=level with a seat N from 0 to 3";
  const std::string level = text.substr(2);
  if (level == "autoplayer") return text[0] == '0' ? "" : "takes autoplayer for seat 0 only (it plays by tapping)";
  return Common::ParseBotLevel(level) ? "" : "takes a level easy, normal, hard, expert or autoplayer";
}

// Adds --seat, which may be given once for each seat.
void AddSeats(CLI::App& cli, SimOptions& options) {
  cli.add_option_function<std::vector<std::string>>(
         "--seat",
         [&options](const std::vector<std::string>& seats) {
           for (const auto& text : seats) {
             // CLI11 runs the check below before this callback, so the first character is a digit
             // from 0 to 3 and the index stays within seatLevels: "2=hard" sets entry 2.
             const auto seat = static_cast<std::size_t>(text[0] - '0');
             options.seatLevels[seat] = Common::ParseBotLevel(text.substr(2));
           }
         },
         "who plays a seat, as 0=hard or 1=normal: easy, normal, hard, expert,\n"
         "or for seat 0 autoplayer (its default: random playable cards);\n"
         "seats 1-3 default to the stored bot level")
      ->type_name("N=LEVEL")
      ->check(CLI::Validator([](std::string& text) { return SeatProblem(text); }, ""))
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
}

// The simulator's options, each bound to the field it fills.
void Declare(CLI::App& cli, SimOptions& options) {
  // CLI11 keeps references to the fields of options and writes them during the parse, so options
  // must outlive cli.
  cli.description(
      "Plays whole games headless; seat 0 acts only by tapping, as an autoplayer or at a bot level.");
  StartCommandLine(cli, options.help);
  AddGame(cli, options.callBreak, "the game played");
  cli.add_option("--games", options.games, "how many whole games are played (1 when not given)")
      ->type_name("N")
      ->transform(WholeNumberIn(1, kMaxGames, "takes a whole number from 1 to " + std::to_string(kMaxGames)));
  AddSeed(cli, [&options](std::uint64_t seed) { options.seed = seed; }, "the seed of the run (1 when not given)");
  AddTable(cli, options.table, "the table played at");
  AddPath(cli, "--data-dir", options.dataDir, "DIR", "the data folder (a fresh temporary one when not given)");
  AddPath(cli, "--trace", options.trace, "FILE", "where the trace goes (JSON Lines, one object per event)");
  cli.add_flag("--verbose", options.verbose, "echo the log");
  AddBackend(cli, options.backend);
  AddOffline(cli, options.offline);
  AddSeats(cli, options);
}

}  // namespace

std::string SimUsage() {
  // Declare needs fields to bind to, but nothing is parsed here, so only the declarations matter.
  SimOptions unused;
  CLI::App cli("", "callbreak-sim");
  Declare(cli, unused);
  return cli.help();
}

bool ParseSimOptions(int argc, char** argv, SimOptions& options, std::string& error) {
  CLI::App cli("", "callbreak-sim");
  Declare(cli, options);
  if (!ParseCommandLine(cli, argc, argv, error)) return false;
  std::array<int, 4> given{};
  // With "0=hard" and "0=easy" the second brings given[0] to 2 and is refused. The callback has
  // already stored the levels by then, so options must not be used after a false return.
  for (const auto& text : cli.get_option("--seat")->results())
    if (!text.empty() && ++given[static_cast<std::size_t>(text[0] - '0')] > 1) {
      error = "--seat names seat " + text.substr(0, 1) + " more than once";
      return false;
    }
  return true;
}

}  // namespace app
