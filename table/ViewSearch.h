#pragma once
// What the search bots share: the seed of a decision's n-th sampled deal, the
// deal a sample gives at the view's point, the cards worth trying, and a
// seat's points for a deal by the game's scoring.

#include <array>
#include <cstdint>

#include "table/BotRandom.h"
#include "table/CardSet.h"
#include "table/DealState.h"
#include "table/RulesCore.h"
#include "table/SeatView.h"
#include "table/WorldSampler.h"

namespace table {

// The seed of one world of a decision: worlds are drawn apart from each
// other, so the n-th world is the same however many come before or after it.
inline std::uint64_t WorldSeed(std::uint64_t seed, int n) {
  BotRandom mix(seed ^ (0xD1B54A32D192ED03ull * static_cast<std::uint64_t>(n + 1)));
  return mix.Next();
}

// The deal as the world has it, at the view's point.
inline DealState DealOfWorld(const SeatView& view, const WorldSampler::Hands& hands) {
  DealState deal;
  deal.hands = hands;
  deal.trick = view.trick;
  deal.memory = view.memory;
  deal.cannotHold = view.cannotHold;
  deal.playedBy = view.playedBy;
  deal.bids = view.bids;
  deal.tricksWon = view.tricksWon;
  deal.tricksDone = view.tricksDone;
  return deal;
}

// The legal cards worth trying, in rising order; returns how many. A card next
// to a lower candidate of its suit, with only the seat's own cards or cards of
// finished tricks between them, wins and loses the same tricks: only the lowest
// of such a run is tried. The board's cards still tell cards apart.
inline int CandidateCards(const SeatView& view, CardSet legal, std::array<int, 13>& candidates) {
  const CardSet known = view.hand | (view.memory.played & ~view.trick.cards);
  int k = 0;
  for (CardSet rest = legal; rest && k < 13; rest &= rest - 1) {
    const int card = LowestOf(rest);
    const int previous = k > 0 ? candidates[static_cast<std::size_t>(k - 1)] : kNoCard;
    if (previous != kNoCard && SuitOfCard(previous) == SuitOfCard(card)) {
      const CardSet between = (Bit(card) - 1) & ~((Bit(previous) << 1) - 1);
      if ((between & ~known) == 0) continue;
    }
    candidates[static_cast<std::size_t>(k++)] = card;
  }
  return k;
}

// A seat's points for the deal: its bid against its tricks, by the game's scoring.
template <class Rules>
double PointsOf(int bid, int tricks, int dealsFinished) {
  typename Rules::Number total = 0;
  auto bidCall = static_cast<typename Rules::Number>(bid);
  RulesCore<Rules>::ScoreSeat(total, bidCall, tricks, dealsFinished);
  return static_cast<double>(total);
}

// Plays one card of the Normal rules for the seat whose turn it is; false when
// that seat has no card (a world short of cards, from a contradictory view).
template <class Rules>
bool PlayNormalCard(DealState& deal, BotRandom& random) {
  const CardSet hand = deal.hands[static_cast<std::size_t>(deal.Turn())];
  if (!hand) return false;
  const BotPlay play = RulesCore<Rules>::NormalCard(hand, deal.trick, deal.memory, [&] { return random.Below(4); });
  if (play.marksLedTrumped) deal.memory.MarkTrumped(deal.trick.led);
  RulesCore<Rules>::Play(deal, play.card);
  return true;
}

}  // namespace table
