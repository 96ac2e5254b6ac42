#pragma once
// A deal with every hand open, as the solvers search it: the hands, the trick
// on the board and the suits the bots have seen trumped; its plays, the
// Normal bots' card in it, and a key for positions at the start of a trick.

#include <array>
#include <cstdint>

#include "table/CardSet.h"
#include "table/DealState.h"
#include "table/Rules.h"

namespace table {

struct OpenDeal {
  std::array<CardSet, 4> hands{};
  Trick trick;
  std::uint8_t trumpedSuits = 0;

  CardSet Cards() const { return hands[0] | hands[1] | hands[2] | hands[3]; }
  // Tricks not yet finished, the one on the board included.
  int TricksLeft() const { return (CountOf(Cards()) + trick.count + 3) / 4; }
};

// A position at the start of a trick, alike for positions that differ only in
// the ranks' names: per suit the count of its cards left and the seats that
// hold them in rank order, then the leader and the trumped suits. The two top
// bits of `low` are left for the solver's own use.
struct PositionKey {
  std::uint64_t high = 0, low = 0;
  bool operator==(const PositionKey&) const = default;
  // A spread of the key's bits, for a table's index.
  std::uint64_t Hash() const {
    const std::uint64_t h = high * 0x9E3779B97F4A7C15ull ^ (low + 0x632BE59BD9B4E019ull) * 0xC2B2AE3D27D4EB4Full;
    return h ^ (h >> 29);
  }
};
PositionKey KeyOfPosition(const OpenDeal& deal);

template <class Rules>
struct OpenPlays {
  // One card of each run of the legal cards that win and lose the same tricks:
  // the lowest card of each run of neighbours within a suit with no card of
  // another hand, nor of the trick, between them.
  static CardSet Distinct(const OpenDeal& deal);
  // Plays the card of the seat whose turn it is, marking the led suit when a
  // bot's trump would; returns the winner once the trick is full, else -1.
  static int Play(OpenDeal& deal, int card);
  // The card a Normal bot plays for the seat whose turn it is, its first suit
  // when leading taken from `leadDraws` (two bits for each trick, by its number).
  static int NormalBotCard(const OpenDeal& deal, std::uint64_t leadDraws);
};

}  // namespace table
