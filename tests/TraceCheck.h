#pragma once
// Checks a trace of whole games (JSON Lines, as callbreak-sim writes it)
// against the rules of its game, written here a second time on purpose, apart
// from the game's code: the deals, the bid order, every play of seat 0 by the
// legal-play rule, every trick's winner, the scores and totals, the game ends,
// the places and the coin and trophy changes.

#include <istream>
#include <string>
#include <vector>

namespace tests {

struct TraceSummary {
  long games = 0;
  long deals = 0;
  long plays = 0;
  long lines = 0;
};

class TraceCheck {
 public:
  // callBreak: which game's rules apply.
  explicit TraceCheck(bool callBreak) : callBreak_(callBreak) {}
  // Reads and checks the whole trace; false when any rule was broken.
  bool Check(std::istream& trace);
  // What was broken, one line each (the first few hundred).
  const std::vector<std::string>& Errors() const { return errors_; }
  const TraceSummary& Summary() const { return summary_; }

 private:
  bool callBreak_;
  std::vector<std::string> errors_;
  TraceSummary summary_;
};

}  // namespace tests
