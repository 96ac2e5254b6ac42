#pragma once
// A deal as the rules see it, apart from its presentation: the hands, the
// trick on the board, what the bots remember, bids and tricks won, and what
// the plays have shown each seat cannot hold. A few cache lines, copied freely.

#include <array>
#include <cstdint>

#include "table/CardSet.h"

namespace table {

// The trick on the board.
struct Trick {
  CardSet cards = 0;
  // The card each seat put down (kNoCard: not yet).
  std::array<std::int8_t, 4> bySeat{kNoCard, kNoCard, kNoCard, kNoCard};
  std::int8_t leader = 0;
  std::int8_t count = 0;
  // The led suit, -1 before the first card.
  std::int8_t led = -1;

  void Add(int seat, int card) {
    if (count == 0) {
      leader = static_cast<std::int8_t>(seat);
      led = static_cast<std::int8_t>(SuitOfCard(card));
    }
    cards |= Bit(card);
    bySeat[static_cast<std::size_t>(seat)] = static_cast<std::int8_t>(card);
    ++count;
  }
  void Clear(int nextLeader) {
    *this = Trick{};
    leader = static_cast<std::int8_t>(nextLeader);
  }
  // The seat whose turn it is.
  int Turn() const { return (leader + count) & 3; }
};

// What the bots keep in mind during a deal: every card that has landed, and
// the suits they have seen a bot trump.
struct BotMemory {
  CardSet played = 0;
  std::uint8_t trumpedSuits = 0;

  bool Played(int card) const { return (played & Bit(card)) != 0; }
  bool Trumped(int suit) const { return (trumpedSuits >> suit) & 1; }
  void MarkTrumped(int suit) { trumpedSuits = static_cast<std::uint8_t>(trumpedSuits | (1u << (suit & 3))); }
};

struct DealState {
  std::array<CardSet, 4> hands{};
  Trick trick;
  BotMemory memory;
  // Cards each seat has shown it cannot hold by what the rules made it play.
  std::array<CardSet, 4> cannotHold{};
  // The cards each seat has played in the deal.
  std::array<CardSet, 4> playedBy{};
  std::array<std::int8_t, 4> bids{};
  std::array<std::int8_t, 4> tricksWon{};
  std::int8_t tricksDone = 0;

  int Turn() const { return trick.Turn(); }
  bool Over() const { return tricksDone == 13; }
};

}  // namespace table
