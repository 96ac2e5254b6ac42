#pragma once
// Deals the cards a seat cannot see to the other seats, consistently with
// everything the seat has seen: each seat gets as many cards as it has left,
// and no seat a card its plays have shown it lacks. The search bots decide over
// many such worlds; the sampler sees nothing but the seat's view.

#include <array>
#include <cstdint>

#include "table/BotRandom.h"
#include "table/CardSet.h"
#include "table/SeatView.h"

namespace table {

class WorldSampler {
 public:
  using Hands = std::array<CardSet, 4>;

  explicit WorldSampler(const SeatView& view);
  // A sampler of no view, which deals nothing until it is given one.
  WorldSampler() = default;

  // Whether the other seats' card counts add up to the hidden cards (a view from a real deal always does).
  bool Consistent() const { return consistent_; }
  // One world: the seat's own hand and a deal of the hidden cards to the others.
  // Draws until a deal respects what each seat cannot hold; should every try
  // run into a dead end, the last deal keeps only the card counts.
  Hands Sample(BotRandom& random) const;

 private:
  // Deals the hidden cards in the order of the most constrained first, each to
  // one of the seats it may go to with the chance of that seat's free places;
  // false on a card no seat with room may take.
  bool TryDeal(BotRandom& random, bool respectAbsent, Hands& hands) const;

  int seat_ = 0;
  CardSet hand_ = 0;
  std::array<int, 4> sizes_{};
  // The hidden cards, most constrained first, with the seats each may go to (bit per seat).
  std::array<std::int8_t, 52> cards_{};
  std::array<std::uint8_t, 52> allowed_{};
  int count_ = 0;
  bool consistent_ = false;
};

}  // namespace table
