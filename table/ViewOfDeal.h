#pragma once
// The view one seat has of a deal the rules core holds: its own hand and
// everything the table shows. The game's totals and its deal count are the
// caller's to fill in.

#include "table/DealState.h"
#include "table/Rules.h"
#include "table/SeatView.h"

namespace table {

inline SeatView ViewOfDeal(const DealState& deal, int seat) {
  SeatView view;
  view.seat = seat;
  view.hand = deal.hands[static_cast<std::size_t>(seat)];
  view.trick = deal.trick;
  view.memory = deal.memory;
  view.cannotHold = deal.cannotHold;
  view.playedBy = deal.playedBy;
  for (int s = 0; s < kSeats; ++s)
    view.handSizes[static_cast<std::size_t>(s)] = static_cast<std::int8_t>(CountOf(deal.hands[static_cast<std::size_t>(s)]));
  view.bids = deal.bids;
  view.tricksWon = deal.tricksWon;
  view.tricksDone = deal.tricksDone;
  return view;
}

}  // namespace table
