#include "table/DealObjective.h"

#include <algorithm>

#include "table/Rules.h"
#include "table/ViewSearch.h"

namespace table {
namespace {

std::size_t Count(int tricks) { return static_cast<std::size_t>(std::clamp(tricks, 0, kCardsPerHand)); }

}  // namespace

template <class Rules>
DealObjective DealObjective::For(const SeatView& view) {
  DealObjective objective;
  objective.seat = view.seat & 3;
  for (std::size_t s = 0; s < 4; ++s) {
    objective.totals[s] = view.totals[s];
    for (int t = 0; t <= kCardsPerHand; ++t)
      objective.points[s][Count(t)] = PointsOf<Rules>(view.bids[s], t, view.dealsFinished);
  }
  objective.lastDeal = Rules::kDealsPerGame > 0 && view.dealsFinished + 1 >= Rules::kDealsPerGame;
  objective.endingTotal = Rules::kGameEndingTotal;
  return objective;
}

double DealObjective::Value(const std::array<std::int8_t, 4>& tricks) const {
  std::array<double, 4> dealPoints{};
  for (std::size_t s = 0; s < 4; ++s) dealPoints[s] = points[s][Count(tricks[s])];
  return ValueOfPoints(dealPoints);
}

double DealObjective::ValueOfPoints(const std::array<double, 4>& dealPoints) const {
  const auto me = static_cast<std::size_t>(seat & 3);
  std::array<double, 4> after{};
  bool ends = lastDeal;
  for (std::size_t s = 0; s < 4; ++s) {
    after[s] = totals[s] + dealPoints[s];
    if (endingTotal > 0 && after[s] >= endingTotal) ends = true;
  }
  double best = -1e9;
  // The table's leader: the highest total, ties to the lower seat, seat 0 when none is above 0.
  std::size_t leader = 0;
  double top = 0;
  for (std::size_t s = 0; s < 4; ++s) {
    if (s != me) best = std::max(best, after[s]);
    if (after[s] > top) {
      top = after[s];
      leader = s;
    }
  }
  double value = own * dealPoints[me] + lead * (after[me] - best);
  if (ends && leader == me) value += win;
  return value;
}

double DealObjective::Bound(int most, const std::array<std::int8_t, 4>& least) const {
  // Points grow with tricks: the seat's most and the others' least give its
  // largest own points and lead, and on the last deal its only chance of first
  // place. A deal that may end the game by a total is given first place as well.
  std::array<std::int8_t, 4> tricks = least;
  tricks[static_cast<std::size_t>(seat & 3)] = static_cast<std::int8_t>(most);
  const double value = Value(tricks);
  return !lastDeal && endingTotal > 0 ? value + win : value;
}

template DealObjective DealObjective::For<CallBreakRules>(const SeatView&);
template DealObjective DealObjective::For<CallBridgeRules>(const SeatView&);

}  // namespace table
