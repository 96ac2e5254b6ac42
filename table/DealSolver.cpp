/*
 * Solves a deal by depth-first search in which one seat chooses and the others each have a single
 * reply, so values are maximised and never minimised. Best sets up the limits and root trick
 * counts, then hands Search a copy of the deal; each level plays one card. Positions at the start
 * of a trick pass through the table and the bound from MostTricks, and LastTrick ends a line. The
 * table outlives a solve, but its entries are keyed by neither the objective nor the starting
 * trick counts, so they hold only while both stay the same.
 */
#include "table/DealSolver.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "table/RulesCore.h"

namespace table {
namespace {

constexpr double kNothing = -std::numeric_limits<double>::infinity();

// The card now taking the trick on the board (kNoCard before the first).
int BestOnBoard(const Trick& trick) {
  if (trick.count == 0) return kNoCard;
  const CardSet trumps = trick.cards & SuitCards(kTrumpSuit);
  // A discard from a third suit cannot win, so the trumps decide, or the led suit when no trump
  // has fallen.
  return HighestOf(trumps ? trumps : trick.cards & SuitCards(trick.led));
}

}  // namespace

// The size is rounded up to a power of two, 1000 to 1024 for example, because Search picks a slot
// by masking with the size minus one.
template <class Rules>
DealSolver<Rules>::DealSolver(std::size_t tableEntries) : entries_(std::bit_ceil(std::max<std::size_t>(tableEntries, 16))) {}

template <class Rules>
void DealSolver<Rules>::Clear() {
  std::fill(table_.begin(), table_.end(), Entry{});
}

template <class Rules>
void DealSolver<Rules>::SetLeadDraws(std::uint64_t draws) {
  // The other seats' replies depend on the draws, so values stored under different ones no longer
  // apply.
  if (draws != leadDraws_) Clear();
  leadDraws_ = draws;
}

template <class Rules>
double DealSolver<Rules>::Best(const OpenDeal& deal, const DealObjective& objective,
                               const std::array<std::int8_t, 4>& won, std::uint64_t maxNodes) {
  // The table is made with the first solve: a seat that never searches costs nothing.
  if (table_.empty()) table_.resize(entries_);
  objective_ = &objective;
  seat_ = objective.seat & 3;
  rootWon_ = won;
  // The limit saturates: with nodes_ at 5, adding the default maximum would wrap to 4 and stop the
  // search at once.
  stopAt_ = maxNodes > ~std::uint64_t{0} - nodes_ ? ~std::uint64_t{0} : nodes_ + maxNodes;
  stopped_ = false;
  OpenDeal position = deal;
  std::array<std::int8_t, 4> tricks = won;
  const double value = Search(position, tricks, kNothing);
  return stopped_ ? std::numeric_limits<double>::quiet_NaN() : value;
}

template <class Rules>
double DealSolver<Rules>::LastTrick(const OpenDeal& deal, std::array<std::int8_t, 4> won) const {
  OpenDeal last = deal;
  int winner = -1;
  while (winner < 0) winner = OpenPlays<Rules>::Play(last, LowestOf(last.hands[static_cast<std::size_t>(last.trick.Turn())]));
  ++won[static_cast<std::size_t>(winner)];
  return objective_->Value(won);
}

template <class Rules>
int DealSolver<Rules>::MostTricks(const OpenDeal& deal) const {
  const CardSet trumps = SuitCards(kTrumpSuit);
  const auto me = static_cast<std::size_t>(seat_);
  const int myTop = HighestOf(deal.hands[me] & trumps);
  const CardSet above = trumps & (myTop == kNoCard ? trumps : HigherOfSuit(myTop));
  // The largest count is taken, not the sum, since higher trumps of two seats can fall in one
  // trick but one seat's cannot. If one seat holds two and another holds one, two tricks are
  // surely lost.
  int lost = 0;
  // Such a trump takes the trick it is played to, whoever leads and whatever is played.
  for (std::size_t s = 0; s < 4; ++s)
    if (s != me) lost = std::max(lost, CountOf(deal.hands[s] & above));
  return deal.TricksLeft() - lost;
}

template <class Rules>
int DealSolver<Rules>::Ordered(const OpenDeal& deal, std::array<std::int8_t, 13>& out) const {
  const CardSet plays = OpenPlays<Rules>::Distinct(deal);
  int n = 0;
  const auto take = [&](CardSet cards) {
    for (; cards; cards &= cards - 1) out[static_cast<std::size_t>(n++)] = static_cast<std::int8_t>(LowestOf(cards));
  };
  const Trick& trick = deal.trick;
  CardSet first = 0;
  if (trick.count == 0) {
    // Leading: the masters of their suits first.
    const CardSet all = deal.Cards();
    for (int suit = 0; suit < 4; ++suit) {
      const CardSet mine = plays & SuitCards(suit);
      if (mine && HighestOf(mine) == HighestOf(all & SuitCards(suit))) first |= Bit(HighestOf(mine));
    }
  } else {
    // Following: the cheapest card that takes the trick so far first.
    const int best = BestOnBoard(trick);
    for (CardSet rest = plays; rest; rest &= rest - 1) {
      const int card = LowestOf(rest);
      const bool beats = SuitOfCard(card) == SuitOfCard(best) ? card > best : SuitOfCard(card) == kTrumpSuit;
      if (beats) {
        first = Bit(card);
        break;
      }
    }
  }
  take(first);
  take(plays & ~first);
  return n;
}

template <class Rules>
double DealSolver<Rules>::Search(OpenDeal& deal, std::array<std::int8_t, 4>& won, double alpha) {
  if (++nodes_ > stopAt_) stopped_ = true;
  if (stopped_) return 0;
  const int left = deal.TricksLeft();
  if (left == 0) return objective_->Value(won);
  if (left == 1) return LastTrick(deal, won);
  Entry* entry = nullptr;
  PositionKey key;
  std::uint32_t taken = 0;
  if (deal.trick.count == 0) {
    key = KeyOfPosition(deal);
    // Four bits hold up to 13 tricks: 2, 0, 1 and 0 taken since the root give 0x102.
    for (std::size_t s = 0; s < 4; ++s) taken |= static_cast<std::uint32_t>((won[s] - rootWon_[s]) & 0xF) << (4 * s);
    entry = &table_[(key.Hash() ^ taken * 0x9E3779B97F4A7C15ull) & (table_.size() - 1)];
    // A stored upper bound settles the position only when it is no higher than the current alpha.
    if (entry->key == key && entry->taken == taken && (entry->exact || entry->value <= alpha)) return entry->value;
    const double bound = objective_->Bound(won[static_cast<std::size_t>(seat_)] + MostTricks(deal), won);
    if (bound <= alpha) return bound;
  }
  double best = kNothing;
  std::array<std::int8_t, 13> order{};
  int moves = 1;
  if (deal.trick.Turn() == seat_) moves = Ordered(deal, order);
  else order[0] = static_cast<std::int8_t>(OpenPlays<Rules>::NormalBotCard(deal, leadDraws_));
  for (int i = 0; i < moves; ++i) {
    OpenDeal child = deal;
    const int winner = OpenPlays<Rules>::Play(child, order[static_cast<std::size_t>(i)]);
    if (winner >= 0) ++won[static_cast<std::size_t>(winner)];
    best = std::max(best, Search(child, won, std::max(alpha, best)));
    if (winner >= 0) --won[static_cast<std::size_t>(winner)];
    if (stopped_) return 0;
  }
  // A best at or below alpha is stored as a bound, since the children were cut against alpha. A
  // stopped search has already returned, so its meaningless zeros never get here.
  if (entry) *entry = Entry{key, taken, best > alpha, best};
  return best;
}

template class DealSolver<CallBreakRules>;
template class DealSolver<CallBridgeRules>;

}  // namespace table
