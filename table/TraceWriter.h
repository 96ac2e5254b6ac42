#pragma once
// Writes what a table observer is told as JSON Lines, one object per event, in
// the order the events happen. Cards are written as suit letter and value
// ("S14", "H10"), numbers as they are held (3.2, 13, -4). Each line is flushed
// as it is written, so a killed run never leaves a line cut in the middle. A
// write that fails (a full disk) is kept as the trace's problem, and nothing
// more is written: the run that asked for the trace must end with it.

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "table/TableObserver.h"

namespace table {

class TraceWriter : public TableObserver {
 public:
  // Writes to an open file; the caller closes it.
  explicit TraceWriter(std::FILE* out) : out_(out) {}
  // Names who plays each seat ("autoplayer", "easy", "normal", "hard") in every game's start line.
  void SetSeatNames(const std::array<std::string, 4>& names) { seatNames_ = names; }

  // Why the trace could not be written (the system's reason); empty while every line was written.
  const std::string& Problem() const { return problem_; }

  void GameStarted(const std::string& game, int table, int cost, int coins, int trophies) override;
  void Dealt(int dealer, int passes, const std::array<std::vector<const Common::IndivisualCardInfo*>, 4>& hands) override;
  void BidMade(int seat, float bid) override;
  void CardLanded(int seat, const Common::IndivisualCardInfo& card) override;
  void TrickWon(int winner) override;
  void DealScored(const std::array<int, 4>& tricks, const SeatNumbers& points, const SeatNumbers& totals) override;
  void GameEnded(const SeatNumbers& totals, int leader, const std::string& place, int coins, int trophies) override;

 private:
  // Writes one line and flushes it.
  void Line(const std::string& text);
  // The game start's list of who plays each seat, when names were given.
  std::string SeatsField() const;
  int deal_ = 0;
  int trick_ = 1;
  SeatNumbers bids_{};
  std::array<std::string, 4> seatNames_{};
  std::FILE* out_;
  std::string problem_;
};

}  // namespace table
