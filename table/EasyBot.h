#pragma once
// The Easy bot: a uniformly random legal card, and the Normal estimate as its bid.

#include <cstdint>

#include "table/CardSet.h"
#include "table/Rules.h"
#include "table/SeatView.h"

namespace table {

template <class Rules>
struct EasyBot {
  // One of the view's legal cards on its trick, chosen by the caller's 64 random bits (kNoCard for an empty hand).
  static int Card(const SeatView& view, std::uint64_t draw);
  // The hand's estimate, as the Normal bots bid it.
  static int Bid(CardSet hand);
};

}  // namespace table
