#pragma once
// The hand-strength estimate that the bots bid and the hint button offers.

#include <vector>

#include "common/IndivisualCardInfo.h"

namespace table {

template <class Rules>
struct CBHelperT {
  using Number = typename Rules::Number;
  // Aces and kings, plus one for each short side suit while spare spades last; at least 2.
  static Number ReturnBidAmount(const std::vector<Common::IndivisualCardInfo*>& allCards);
};

}  // namespace table
