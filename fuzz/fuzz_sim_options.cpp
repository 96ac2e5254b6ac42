// The simulator's command line from any arguments: accepted options keep
// their bounds, and a refusal says why.

#include <string>

#include "app/SimOptions.h"
#include "app/OptionValues.h"
#include "fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::CommandLine line("callbreak-sim", data, size);
  app::SimOptions options;
  std::string error;
  if (!app::ParseSimOptions(line.Argc(), line.Argv(), options, error)) {
    fuzz::Check(!error.empty(), "a refusal says why");
    return 0;
  }
  fuzz::Check(options.games >= 1 && options.games <= 100000000, "a game count in range");
  fuzz::Check(options.table >= 0 && options.table <= 1000, "a table id in range");
  fuzz::Check(!options.backend || app::IsBackendAddress(*options.backend), "a backend that passed its check");
  return 0;
}
