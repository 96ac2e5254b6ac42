#pragma once
// What one seat can know of a deal: its own hand and what the table has
// shown everyone (the trick, the cards played, what the plays revealed about
// the other hands, bids, tricks won and the game's totals). The bots above the
// Normal level decide from this alone, never from another seat's cards.

#include <array>
#include <cstdint>

#include "table/CardSet.h"
#include "table/DealState.h"

namespace table {

struct SeatView {
  int seat = 0;
  CardSet hand = 0;
  Trick trick;
  BotMemory memory;
  std::array<CardSet, 4> cannotHold{};
  // The cards each seat has played in the deal, as everyone saw them played.
  std::array<CardSet, 4> playedBy{};
  // Cards left in each hand.
  std::array<std::int8_t, 4> handSizes{};
  // Each seat's bid this deal (0: not bid yet, or a deal without bids).
  std::array<std::int8_t, 4> bids{};
  std::array<std::int8_t, 4> tricksWon{};
  std::int8_t tricksDone = 0;
  // The game so far: each seat's total before this deal, and deals finished in the game.
  std::array<float, 4> totals{};
  int dealsFinished = 0;
  // Whether this deal has bids (the first deal of a Call Bridge game has none).
  bool withBids = true;
  // The seats known to bid their hand's estimate (a bit per seat): bots at
  // the Easy or Normal level, as the plates by their seats show.
  std::uint8_t estimateBidders = 0;

  // The cards this seat cannot see: neither in its hand nor played.
  CardSet Hidden() const { return kWholeDeck & ~hand & ~memory.played; }
};

}  // namespace table
