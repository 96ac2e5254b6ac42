#include "app/SimOptions.h"

#include "app/OptionValues.h"

namespace app {
namespace {

constexpr long long kMaxGames = 100000000;

// The simulator's options, each bound to the field it fills.
void Declare(CLI::App& cli, SimOptions& options) {
  cli.description("Plays whole games headless, with an autoplayer in seat 0 that acts only by tapping.");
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
}

}  // namespace

std::string SimUsage() {
  SimOptions unused;
  CLI::App cli("", "callbreak-sim");
  Declare(cli, unused);
  return cli.help();
}

bool ParseSimOptions(int argc, char** argv, SimOptions& options, std::string& error) {
  CLI::App cli("", "callbreak-sim");
  Declare(cli, options);
  return ParseCommandLine(cli, argc, argv, error);
}

}  // namespace app
