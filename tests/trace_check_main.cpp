// trace-check: checks a trace written by callbreak-sim against the rules.
//   trace-check --game callbreak|callbridge FILE [--games N]

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "tests/TraceCheck.h"

// Exits with 0 when the trace keeps the rules and holds the number of games asked for, 1 when
// either fails, and 2 when the command line or the file cannot be used.
int main(int argc, char** argv) {
  const char* game = "callbreak";
  const char* file = nullptr;
  // Negative means no count was asked for and skips the comparison at the end; --games 0 still
  // demands that the trace hold no game.
  long games = -1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--game") == 0 && i + 1 < argc) game = argv[++i];
    else if (std::strcmp(argv[i], "--games") == 0 && i + 1 < argc) games = std::atol(argv[++i]);
    else file = argv[i];
  }
  if (!file || (std::strcmp(game, "callbreak") != 0 && std::strcmp(game, "callbridge") != 0)) {
    std::fprintf(stderr, "usage: trace-check --game callbreak|callbridge FILE [--games N]\n");
    return 2;
  }
  std::ifstream in(file);
  if (!in) {
    std::fprintf(stderr, "trace-check: cannot read %s\n", file);
    return 2;
  }
  tests::TraceCheck check(std::strcmp(game, "callbreak") == 0);
  const bool ok = check.Check(in);
  for (const auto& error : check.Errors()) std::fprintf(stderr, "%s\n", error.c_str());
  const auto& s = check.Summary();
  std::printf("%ld lines, %ld games, %ld deals, %ld plays: %s\n", s.lines, s.games, s.deals, s.plays,
              ok ? "every rule holds" : "rules broken");
  // The count is checked apart from the rules: with --games 100, a trace of 99 games fails even
  // when ok is true.
  if (games >= 0 && s.games != games) {
    std::fprintf(stderr, "trace-check: expected %ld games\n", games);
    return 1;
  }
  return ok ? 0 : 1;
}
