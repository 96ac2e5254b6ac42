// The game's command line from any arguments: accepted options keep their
// bounds, and a refusal says why.

#include <cmath>
#include <string>

#include "app/AppOptions.h"
#include "app/OptionValues.h"
#include "fuzz/FuzzCheck.h"

// The fuzz bytes become an argument vector, which the parser either refuses or turns into options.
// A refusal ends the run before the checks on the options, so the parser may leave them half
// filled when it returns false.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::CommandLine line("callbreak", data, size);
  app::AppOptions options;
  std::string error;
  if (!app::ParseAppOptions(line.Argc(), line.Argv(), options, error)) {
    fuzz::Check(!error.empty(), "a refusal says why");
    return 0;
  }
  fuzz::Check(options.table >= 0 && options.table <= 1000, "a table id in range");
  fuzz::Check(!options.backend || app::IsBackendAddress(*options.backend), "a backend that passed its check");
  fuzz::Check(options.windowWidth >= 160 && options.windowWidth <= 16384 && options.windowHeight >= 160 &&
                  options.windowHeight <= 16384,
              "a window size in range");
  fuzz::Check(std::isfinite(options.at) && options.at >= 0 && options.at <= 36000, "a snapshot time in range");
  // A help request is exempt from the pairing rules below, though not from the bounds above.
  if (!options.help) {
    // With both absent the comparison is true == true; a snapshot without a time gives false ==
    // true and fails.
    fuzz::Check(options.snapshot.empty() == !options.atGiven, "--snapshot and --at together");
    fuzz::Check(options.script.empty() || !options.snapshot.empty(), "--script only with --snapshot");
  }
  return 0;
}
