#pragma once
// What a seat makes of how a deal ends, as the game scores it: its own points
// for the deal, its lead over the best of the others after it, and, when the
// deal may end the game, first place. The search bots value every outcome they
// look at by this.

#include <array>
#include <cstdint>

#include "table/SeatView.h"

namespace table {

struct DealObjective {
  int seat = 0;
  // Each seat's points for each count of tricks taken in the deal, and its total before it.
  std::array<std::array<double, 14>, 4> points{};
  std::array<double, 4> totals{};
  // Weights of the seat's own points, of its lead, and of first place.
  double own = 1, lead = 1, win = 10;
  // First place after this deal wins the game: it is the game's last deal, or
  // a total reaching endingTotal ends it (0: no total does).
  bool lastDeal = false;
  double endingTotal = 0;

  // The objective for the view's seat by the game's rules, each seat scored by its bid.
  template <class Rules>
  static DealObjective For(const SeatView& view);

  // The value of a deal that ends with these tricks.
  double Value(const std::array<std::int8_t, 4>& tricks) const;
  // The value of a deal that ends with these points for the seats.
  double ValueOfPoints(const std::array<double, 4>& dealPoints) const;
  // A value no deal can beat in which the seat takes at most `most` tricks and
  // every other seat at least as many as `least` gives it.
  double Bound(int most, const std::array<std::int8_t, 4>& least) const;
};

}  // namespace table
